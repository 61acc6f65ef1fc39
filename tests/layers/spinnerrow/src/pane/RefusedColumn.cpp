#include "kit/Row.h"
// A spinner alone in a column, centred by its alignment.
void column(QVBoxLayout* page)
{
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(40, 40, 40, 40);
    auto* busy = new PGBusy;
    busy->setObjectName(QStringLiteral("busy"));
    col->addWidget(busy, 0, Qt::AlignCenter);
    page->addWidget(box);
}
