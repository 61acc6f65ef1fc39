#pragma once

#include <QRectF>

class QPainter;

// The frame of the tabs' text fields: the canvas colour in a rounded
// rectangle (radius 6) with a 1 px border inside it. Fields are 28 px high.
namespace SFFieldFrame {
constexpr int height = 28;
constexpr int margin = 8;
void paint(QPainter& p, const QRectF& rect);
} // namespace SFFieldFrame
