/*
 * Styles a wrapping, centred label in its constructor; plain text format keeps any markup in the
 * message from being interpreted.
 */
#include "kit/feedback/Empty.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

Empty::Empty(const QString& text, QWidget* parent) : Label(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setFont(PGFont::system(12));
    Theme::setTextColor(this, Theme::faint());
    setContentsMargins(0, 14, 0, 14);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setText(text);
}
