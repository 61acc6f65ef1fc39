/*
 * Shows an unwrapped name as a tooltip at a fixed point.
 */
#include "kit/Tip.h"
void show(QWidget* w, const QString& name) { QToolTip::showText(QPoint(), name, w); }
