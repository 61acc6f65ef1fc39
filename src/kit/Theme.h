#pragma once

#include <QColor>
#include <QPalette>
#include <QRectF>

class QApplication;
class QPainter;
class QWidget;

// The fixed dark palette. Every colour of the interface is one of these,
// sometimes with an opacity applied where it is used.
namespace Theme {
inline QColor canvas() { return QColor(10, 10, 10); }
inline QColor surface() { return QColor(17, 17, 17); }
inline QColor raised() { return QColor(23, 23, 23); }
inline QColor border() { return QColor(41, 41, 41); }
inline QColor borderStrong() { return QColor(63, 63, 63); }
inline QColor brand() { return QColor(195, 243, 29); }
inline QColor text() { return QColor(237, 237, 237); }
inline QColor muted() { return QColor(161, 161, 161); }
inline QColor faint() { return QColor(107, 107, 107); }
inline QColor ok() { return QColor(61, 214, 140); }
inline QColor warn() { return QColor(245, 184, 61); }
inline QColor bad() { return QColor(242, 85, 90); }
inline QColor info() { return QColor(82, 168, 255); }

// The colour at an opacity (0..1).
inline QColor alpha(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

// The colour as a style sheet writes it: #rrggbb, or #aarrggbb when not opaque.
inline QString cssColor(const QColor& c) { return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb); }

// Fusion style with a dark palette built from the colours above.
void apply(QApplication& app);

// Fills a rounded rectangle and strokes a 1 px border inside the same shape
// (the stroke never spills outside `rect`). An invalid colour skips that part.
void drawRounded(QPainter& p, const QRectF& rect, qreal radius, const QColor& fill, const QColor& stroke);

// A tinted panel: `tone` at `fillOpacity` behind a `tone` stroke at `strokeOpacity`.
void drawTinted(QPainter& p, const QRectF& rect, qreal radius, const QColor& tone, double fillOpacity = 0.10,
                double strokeOpacity = 0.28);

// The one way to colour a widget: never edit a palette by hand. Each setter
// covers every palette group, so colours do not change when the window loses
// focus.

// The colour a label (or any text widget) draws its text in.
void setTextColor(QWidget* w, const QColor& c);
// A filled background: the Window colour, painted by the widget itself.
void setBackground(QWidget* w, const QColor& c);
// One palette role (Base of a text field or list, PlaceholderText...).
void setRole(QWidget* w, QPalette::ColorRole role, const QColor& c);
} // namespace Theme
