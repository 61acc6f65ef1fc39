#include "kit/PGFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

void PGFont::setSize(QFont& font, qreal px)
{
    if (!std::isfinite(px) || px <= 0)
        px = 12;
    px = std::min<qreal>(px, 1024); // keeps the conversions below in range
    if (std::abs(px - std::round(px)) < 0.01) {
        font.setPixelSize(int(std::lround(px)));
        return;
    }
    // QFont takes whole pixels only; a point size lands on the exact pixel
    // size through the screen's logical resolution.
    qreal dpi = 96;
    if (auto* screen = QGuiApplication::primaryScreen(); screen && screen->logicalDotsPerInchY() > 0)
        dpi = screen->logicalDotsPerInchY();
    font.setPointSizeF(px * 72.0 / dpi);
}

QFont PGFont::system(qreal px, QFont::Weight weight)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    setSize(f, px);
    f.setWeight(weight);
    return f;
}

QFont PGFont::mono(qreal px, QFont::Weight weight)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    setSize(f, px);
    f.setWeight(weight);
    return f;
}

int PGFont::symbolPx(qreal px)
{
    if (!std::isfinite(px) || px <= 0)
        return 12;
    px = std::min<qreal>(px, 1024);
    return int(std::lround(px * 1.1));
}
