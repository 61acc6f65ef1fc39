#include "kit/Look.h"
// This file is on the allow-list for one sheet (the splitter's handle): the
// first is allowed, a second is refused.
void handles(QSplitter* splitter, QWidget* w)
{
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: #222; }"));
    w->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
}
