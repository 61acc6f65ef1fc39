/*
 * Styles a label as a section heading; the plain text format makes any tags in the text show as
 * typed.
 */
#include "user/tabs/database/DBHeader.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

DBHeader::DBHeader(const QString& text, const QColor& tone, QWidget* parent) : Label(parent)
{
    setTextFormat(Qt::PlainText);
    QFont f = PGFont::system(10, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    setFont(f);
    Theme::setTextColor(this, tone);
    setText(text.toUpper());
}
