#include "kit/feedback/PGTag.h"

PGTag::PGTag(const QString& text, const QColor& tone, QWidget* parent)
    : Tag(text.toUpper(), tone, Tag::label(), parent)
{
    setAccessibleName(text);
}
