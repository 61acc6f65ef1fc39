#include "user/tabs/serviceops/SOSpinner.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/feedback/Spinner.h"

#include <QHBoxLayout>
#include <QLabel>

SOSpinner::SOSpinner(const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 30, 0, 30);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(new Spinner(14, this));
    m_label = new QLabel(text, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(PGFont::system(12));
    Theme::setTextColor(m_label, Theme::muted());
    row->addWidget(m_label);
    row->addStretch(1);
}

QString SOSpinner::text() const { return m_label->text(); }
