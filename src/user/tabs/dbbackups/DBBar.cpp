/*
 * Paints a capsule track and over it a fill whose width fillWidth() works out from the stored
 * fraction.
 */
#include "user/tabs/dbbackups/DBBar.h"

#include "kit/Theme.h"

#include <QPainter>

#include <cmath>

DBBar::DBBar(std::optional<double> fraction, QWidget* parent) : QWidget(parent), m_fraction(fraction)
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DBBar::setFraction(std::optional<double> fraction)
{
    m_fraction = fraction;
    update();
}

double DBBar::fillWidth(std::optional<double> fraction, double width)
{
    // On a bar 240 wide, no fraction gives 79.2, 0.5 gives 120, and 0 gives 0, which the final max
    // raises to 2.
    double w = 0.33 * width;
    if (fraction) {
        const double f = *fraction;
        // NaN needs its own test: its comparisons are all false, so it would otherwise reach the
        // multiplication.
        if (std::isnan(f) || f <= 0)
            w = 0;
        else if (f > 1)
            w = width;
        else
            w = width * f;
    }
    return std::max(w, 2.0);
}

void DBBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    const QRectF track(rect());
    const qreal r = track.height() / 2;
    p.setBrush(Theme::raised());
    p.drawRoundedRect(track, r, r);
    const QColor fill = m_fraction ? Theme::info() : Theme::alpha(Theme::info(), 0.5);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, fillWidth(m_fraction, track.width()), track.height()), r, r);
}
