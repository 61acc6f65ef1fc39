#include "kit/Tip.h"
// A name from the server, straight into a tooltip.
void direct(QWidget* w, const QString& name) { w->setToolTip(name); }
