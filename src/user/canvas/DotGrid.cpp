#include "user/canvas/DotGrid.h"

#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Sub-pixel steps of a row's vertical position: a row of dots is drawn once
// per step it is needed at, and every grid row at that step is a copy of it.
constexpr int Phases = 8;

// One dot of the grid (white at 0.15, 1.2 points across, antialiased) in a
// square of device pixels, its centre `fx` and `fy` eighths of a pixel right
// of and below the square's middle pixel edge. Kept for the last device
// pixel ratio.
const QImage& dotImage(double dpr, int fx, int fy)
{
    static double cachedDpr = 0;
    static std::array<QImage, (Phases + 1) * (Phases + 1)> dots;
    if (cachedDpr != dpr) {
        cachedDpr = dpr;
        for (QImage& d : dots)
            d = QImage();
    }
    QImage& d = dots[std::size_t(fy * (Phases + 1) + fx)];
    if (d.isNull()) {
        const double rd = DotGrid::Diameter / 2 * dpr;
        const int pad = int(std::ceil(rd)) + 1;
        d = QImage(2 * pad + 1, 2 * pad + 1, QImage::Format_ARGB32_Premultiplied);
        d.fill(Qt::transparent);
        QPainter p(&d);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::alpha(Theme::white(), qRound(0.15 * 255) / 255.0));
        const double cx = pad + double(fx) / Phases, cy = pad + double(fy) / Phases;
        p.drawEllipse(QRectF(cx - rd, cy - rd, 2 * rd, 2 * rd));
    }
    return d;
}

} // namespace

DotGrid::Layout DotGrid::layout(QPointF offset, double scale)
{
    Layout l;
    const double s = Spacing * scale;
    if (!std::isfinite(s) || s <= 4 || !std::isfinite(offset.x()) || !std::isfinite(offset.y()))
        return l;
    l.spacing = s;
    l.x0 = std::fmod(offset.x(), s) - s; // truncating remainder, sign of the offset
    l.y0 = std::fmod(offset.y(), s) - s;
    return l;
}

void DotGrid::paint(QPainter& p, QSizeF size, QPointF offset, double scale, const QRectF& area)
{
    const Layout l = layout(offset, scale);
    const double w = size.width(), h = size.height();
    if (l.spacing <= 0 || !(w > 0) || !(h > 0))
        return;
    const double s = l.spacing;
    const double r = Diameter / 2;

    // The columns and rows that reach into the painted area (all of them when
    // no area is given): x0, x0 + s, ... while x < w + s; likewise for y.
    const QRectF want = area.isValid() ? area.adjusted(-r - 1, -r - 1, r + 1, r + 1)
                                       : QRectF(-s - r, -s - r, w + 3 * s, h + 3 * s);
    const auto range = [s](double first, double end, double lo, double hi) {
        // Indices k with first + k*s < end and lo <= first + k*s <= hi.
        const double count = std::ceil((end - first) / s);
        const double a = std::max(0.0, std::ceil((lo - first) / s));
        const double b = std::min(count - 1, std::floor((hi - first) / s));
        return std::pair<int, int>(int(a), int(b));
    };
    const auto [c0, c1] = range(l.x0, w + s, want.left(), want.right());
    const auto [r0, r1] = range(l.y0, h + s, want.top(), want.bottom());
    if (c1 < c0 || r1 < r0)
        return;

    // Work in device pixels so that copies land exactly on the pixel grid.
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const double rd = r * dpr;
    const int pad = int(std::ceil(rd)) + 1;
    const int stripH = 2 * pad + 1;
    const double left = (l.x0 + c0 * s) * dpr - rd;
    const int X0 = int(std::floor(left)) - 1;
    const int X1 = int(std::ceil((l.x0 + c1 * s) * dpr + rd)) + 1;

    std::array<std::optional<QImage>, Phases + 1> strips;
    const auto strip = [&](int phase) -> const QImage& {
        std::optional<QImage>& img = strips[std::size_t(phase)];
        if (!img) {
            // One row of dots, each `phase` eighths of a pixel below the
            // strip's middle pixel edge, each a copy of the dot drawn at its
            // sub-pixel position. Dots never touch (they are at least 7
            // pixels apart), so a copy is exact.
            img = QImage(X1 - X0, stripH, QImage::Format_ARGB32_Premultiplied);
            img->fill(Qt::transparent);
            const int width = img->width();
            for (int k = c0; k <= c1; ++k) {
                const double cx = (l.x0 + k * s) * dpr - X0;
                double bx = std::floor(cx);
                int fx = int(std::lround((cx - bx) * Phases));
                if (fx == Phases) {
                    bx += 1;
                    fx = 0;
                }
                const QImage& dot = dotImage(dpr, fx, phase);
                const int left = int(bx) - pad;
                for (int y = 0; y < stripH; ++y) {
                    const QRgb* src = reinterpret_cast<const QRgb*>(dot.constScanLine(y));
                    QRgb* dst = reinterpret_cast<QRgb*>(img->scanLine(y));
                    for (int x = 0; x < stripH; ++x)
                        if (src[x] && left + x >= 0 && left + x < width)
                            dst[left + x] = src[x];
                }
            }
            img->setDevicePixelRatio(dpr);
        }
        return *img;
    };

    p.save();
    for (int k = r0; k <= r1; ++k) {
        const double y = (l.y0 + k * s) * dpr;
        double base = std::floor(y);
        int phase = int(std::lround((y - base) * Phases));
        if (phase == Phases) {
            base += 1;
            phase = 0;
        }
        p.drawImage(QPointF(X0 / dpr, (base - pad) / dpr), strip(phase));
    }
    p.restore();
}
