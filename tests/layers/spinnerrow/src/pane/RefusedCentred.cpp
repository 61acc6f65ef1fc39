#include "kit/Row.h"
// A spinner centred by hand between two stretches.
QWidget* waiting(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(20, 20, 20, 20);
    row->addStretch(1);
    row->addWidget(new PGBusy(box));
    row->addStretch(1);
    return box;
}
