#include "user/tabs/serviceconfig/SFSpinner.h"

#include "kit/feedback/Spinner.h"

#include <QHBoxLayout>

SFSpinner::SFSpinner(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 24, 0, 24);
    row->addStretch(1);
    row->addWidget(new Spinner(16, this));
    row->addStretch(1);
}
