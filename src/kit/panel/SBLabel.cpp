/*
 * Shows a text in capitals and keeps the given one in m_label, since upper-casing cannot be
 * undone.
 */
#include "kit/panel/SBLabel.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

SBLabel::SBLabel(const QString& text, QWidget* parent) : Label(parent)
{
    // Keeps markup in the text from being rendered.
    setTextFormat(Qt::PlainText);
    setFont(labelFont());
    Theme::setTextColor(this, Theme::faint());
    setLabel(text);
}

void SBLabel::setLabel(const QString& text)
{
    m_label = text;
    setText(text.toUpper());
}

QFont SBLabel::labelFont()
{
    QFont f = PGFont::system(9.5, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return f;
}
