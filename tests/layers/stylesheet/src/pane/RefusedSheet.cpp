/*
 * Gives a label a literal, non-empty style sheet directly.
 */
#include "kit/Look.h"
void tint(Label* label) { label->setStyleSheet(QStringLiteral("QLabel { color: red; }")); }
