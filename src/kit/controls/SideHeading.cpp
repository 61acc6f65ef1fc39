/*
 * Styles a label once, in its constructor; upper-casing is applied there to the given text and to
 * no text set later.
 */
#include "kit/controls/SideHeading.h"

#include "kit/Theme.h"
#include "kit/PGFont.h"


SideHeading::SideHeading(const QString& text, QWidget* parent) : Label(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text.toUpper());
    QFont f = PGFont::system(10, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    setFont(f);
    Theme::setTextColor(this, Theme::faint());
    setContentsMargins(8, 16, 8, 4);
}
