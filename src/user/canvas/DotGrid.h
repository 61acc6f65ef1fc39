#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The canvas background: faint dots on the canvas positions that are
// multiples of 24 units, moving with the pan and spreading with the zoom.
class DotGrid {
public:
    static constexpr double Spacing = 24;  // canvas units between dots
    static constexpr double Diameter = 1.2; // view points, whatever the zoom

    struct Layout {
        double spacing = 0; // view points between dots; 0 = nothing drawn
        double x0 = 0;      // first column
        double y0 = 0;      // first row
    };

    // Where the dots go for a pan offset and a zoom.
    static Layout layout(QPointF offset, double scale);

    // Paints the dots of a canvas of `size` (view points); with a valid
    // `area`, only those that reach into it. The dots of one row are filled
    // as one path and every other row at the same sub-pixel position is a
    // copy of it, so a dense grid costs a few dozen rows, not a path of tens
    // of thousands of dots.
    static void paint(QPainter& p, QSizeF size, QPointF offset, double scale, const QRectF& area = QRectF());
};
