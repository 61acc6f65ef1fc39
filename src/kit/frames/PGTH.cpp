/*
 * Styles a label as a table header cell, of fixed width when one is passed and expanding
 * otherwise.
 */
#include "kit/frames/PGTH.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

PGTH::PGTH(const QString& text, std::optional<int> width, bool trailing, QWidget* parent) : Label(parent)
{
    setTextFormat(Qt::PlainText);
    QFont f = PGFont::system(9.5, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    setFont(f);
    Theme::setTextColor(this, Theme::faint());
    setAlignment((trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (width) {
        // A negative width is held to 0, so -5 gives a cell 0 px wide rather than a negative size.
        setFixedWidth(std::max(0, *width));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    setHeaderText(text);
}

void PGTH::setHeaderText(const QString& text) { setText(text.toUpper()); }
