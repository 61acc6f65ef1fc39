#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// Draws a named symbol centred in a rectangle at a glyph size, in a colour.
// The canvas paints hundreds of small symbols per frame, so each rendered
// (name, size, colour, device scale) is kept.
namespace CanvasSymbols {
void paint(QPainter& p, const QString& name, const QRectF& rect, double px, const QColor& color);
} // namespace CanvasSymbols
