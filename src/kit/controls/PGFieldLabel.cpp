#include "kit/controls/PGFieldLabel.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

PGFieldLabel::PGFieldLabel(const QString& label, QWidget* content, const std::optional<QString>& hint,
                           const QColor& hintTone, QWidget* parent)
    : QWidget(parent), m_content(content)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(5);

    m_caption = new QLabel(this);
    m_caption->setTextFormat(Qt::PlainText);
    QFont f = PGFont::system(9.5, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    m_caption->setFont(f);
    Theme::setTextColor(m_caption, Theme::faint());
    col->addWidget(m_caption);

    if (content)
        col->addWidget(content);

    m_hint = new QLabel(this);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setFont(PGFont::system(11));
    // An empty hint still takes its line.
    m_hint->setMinimumHeight(QFontMetrics(m_hint->font()).height());
    col->addWidget(m_hint);

    // Colours before visibility: a label shown (and so polished) before its
    // palette is set loses that palette when it is later reparented.
    setHintTone(hintTone);
    setLabel(label);
    setHint(hint);
}

void PGFieldLabel::setLabel(const QString& label) { m_caption->setText(label.toUpper()); }

void PGFieldLabel::setHint(const std::optional<QString>& hint)
{
    m_hint->setText(hint.value_or(QString()));
    m_hint->setVisible(hint.has_value());
}

void PGFieldLabel::setHintTone(const QColor& tone)
{
    Theme::setTextColor(m_hint, tone);
}
