#include "kit/Look.h"
void tint(QLabel* label) { label->setStyleSheet(QStringLiteral("QLabel { color: red; }")); }
