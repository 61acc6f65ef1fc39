#include "user/canvas/CanvasSymbols.h"

#include "kit/Icons.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

void CanvasSymbols::paint(QPainter& p, const QString& name, const QRectF& rect, double px, const QColor& color)
{
    // The painter may be scaled (the canvas zoom): render for the scale the
    // symbol ends up at, in quarter steps so zooming reuses renders.
    const QTransform& t = p.worldTransform();
    const double scale = std::sqrt(std::abs(t.determinant()));
    const double deviceRatio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    double ratio = std::ceil(scale * deviceRatio * 4) / 4;
    if (!std::isfinite(ratio) || ratio <= 0)
        return;
    ratio = std::min(ratio, 8.0);
    const int size = std::max(1, int(std::lround(px)));
    // "pc" (a Windows virtual machine) is drawn with the desktop's symbol.
    const QString symbol = name == QLatin1String("pc") && !Icons::has(name) ? QStringLiteral("desktopcomputer") : name;
    const QPixmap pm = Icons::pixmap(symbol, color, size, ratio);
    if (pm.isNull())
        return;
    const QRectF target(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0, size, size);
    p.drawPixmap(target, pm, QRectF(0, 0, pm.width(), pm.height()));
}
