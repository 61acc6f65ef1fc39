#include "user/tabs/database/DBSpinner.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/feedback/Spinner.h"

#include <QHBoxLayout>

DBSpinner::DBSpinner(const std::optional<QString>& text, QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 24, 0, 24);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(new Spinner(16, this));
    if (text)
        row->addWidget(Label::plain(*text, PGFont::system(12), Theme::faint(), this));
    row->addStretch(1);
}
