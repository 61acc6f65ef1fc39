#include "kit/Tip.h"
// Text added after the helper's result is read as markup again.
void concat(QWidget* w, const QString& a, const QString& b) { w->setToolTip(plainTip(a) + b); }
