#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QStaticText;

// Country flags drawn as regional-indicator emoji, with the stand-in used
// where no installed font has those glyphs: the country letters on a small
// tag. The canvas cards and the create menu's location badges share it.
namespace FlagMark {
// Whether some installed font draws the regional indicators of `font`'s family.
bool canDraw(const QFont& font);

// The letters a flag stands for: every regional indicator of `flag` mapped
// back to its capital letter; other characters are left out.
QString letters(const QString& flag);

// The stand-in tag of text `size` (the letters' own size): 3 px of room on
// each side, as high as the text.
QSizeF tagSize(QSizeF textSize);
// Paints the tag whose top-left corner is `topLeft`: a faint rounded plate
// with the letters in the muted text colour.
void paintTag(QPainter& p, QPointF topLeft, const QStaticText& letters, const QFont& font);
void paintTag(QPainter& p, QPointF topLeft, const QString& letters, const QFont& font);
} // namespace FlagMark
