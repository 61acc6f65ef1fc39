#include "kit/Look.h"
// A sheet built elsewhere is refused all the same.
void whole(const QString& sheet) { qApp->setStyleSheet(sheet); }
