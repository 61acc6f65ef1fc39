#include "user/create/CMSpinnerRow.h"

#include "kit/feedback/Spinner.h"

#include <QHBoxLayout>

CMSpinnerRow::CMSpinnerRow(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 22, 0, 22);
    row->addStretch(1);
    row->addWidget(new Spinner(14, this));
    row->addStretch(1);
}
