#include "kit/Look.h"
// The allow-list once granted this file one sheet (the splitter's handle);
// the kit's Splitter draws it now and the list is empty: both are refused.
void handles(QSplitter* splitter, QWidget* w)
{
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: #222; }"));
    w->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
}
