#include "user/tabs/servicecore/SCSpinner.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/feedback/Spinner.h"

#include <QHBoxLayout>
#include <QLabel>

SCSpinner::SCSpinner(const std::optional<QString>& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(30, 30, 30, 30);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(new Spinner(16, this), 0, Qt::AlignVCenter);
    if (text) {
        auto* l = new QLabel(*text, this);
        l->setTextFormat(Qt::PlainText);
        l->setFont(PGFont::system(12));
        Theme::setTextColor(l, Theme::muted());
        row->addWidget(l, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
}
