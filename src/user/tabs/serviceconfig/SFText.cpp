/*
 * Chooses the monospaced or the system font by the mono flag and leaves the rest to Label::plain.
 */
#include "user/tabs/serviceconfig/SFText.h"

#include "kit/PGFont.h"
#include "kit/controls/Label.h"

QLabel* SFText::label(const QString& text, qreal px, const QColor& color, QFont::Weight weight, bool mono,
                      QWidget* parent)
{
    return Label::plain(text, mono ? PGFont::mono(px, weight) : PGFont::system(px, weight), color, parent);
}
