/*
 * Shows upper-cased text but derives the accessible name from the original.
 */
#include "kit/feedback/PGTag.h"
#include "kit/ShownText.h"

PGTag::PGTag(const QString& text, const QColor& tone, QWidget* parent)
    : Tag(text.toUpper(), tone, Tag::label(), parent)
{
    setAccessibleName(ShownText::spoken(text));
}
