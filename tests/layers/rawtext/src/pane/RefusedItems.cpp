/*
 * Puts bare names into combo box entries, a list widget item and a standard item, through methods
 * and constructors.
 */
#include "kit/Held.h"
void refused(QComboBox* box, QListWidget* list, const QString& name, const QStringList& names)
{
    box->addItem(name, 1);
    box->addItems(names);
    box->insertItem(0, name);
    box->setItemText(1, name);
    auto* item = new QListWidgetItem(name, list);
    auto* std = new QStandardItem(name);
    (void)item;
    (void)std;
}
