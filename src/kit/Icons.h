#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The app's symbols, named the way the screens name them ("shippingbox",
// "arrow.clockwise", "person.crop.circle", ...), drawn from a bundled set of
// line icons and coloured when they are painted. An unknown name gives an
// empty icon (and a null pixmap), never an error.
class Icons {
public:
    // An icon in `color` that renders sharply at any size and device pixel
    // ratio; the disabled mode draws at 40 % opacity.
    static QIcon get(const QString& symbol, const QColor& color);

    // The symbol in `color`, `px` logical pixels square, rendered for `dpr`.
    // Rendered pixmaps are cached by name, colour, size and ratio.
    static QPixmap pixmap(const QString& symbol, const QColor& color, int px, qreal dpr = 1.0);

    // Whether the name maps to a bundled drawing.
    static bool has(const QString& symbol);

    // Every symbol name that has a drawing, sorted.
    static QStringList names();
};
