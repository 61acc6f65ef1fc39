/*
 * Passes text and tone to Tag, fixing the chip look.
 */
#include "kit/controls/PGChip.h"

PGChip::PGChip(const QString& text, const QColor& tone, bool mono, QWidget* parent)
    : Tag(text, tone, Tag::chip(mono), parent)
{
}
