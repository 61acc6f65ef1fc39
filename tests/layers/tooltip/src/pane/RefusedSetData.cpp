/*
 * Stores an unwrapped name under the tooltip role through setData.
 */
#include "kit/Tip.h"
void setData(QStandardItem* item, const QString& name) { item->setData(name, Qt::ToolTipRole); }
