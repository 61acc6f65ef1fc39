/*
 * Draws two thin bars, each a faint capsule as the track with a second capsule over it for the
 * percentage. PGUsageBar colours its fill by how much is used and keeps a minimum width; PeriodBar
 * is grey throughout and may be empty.
 */
#include "user/billing/PGUsageBar.h"

#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

void capsule(QPainter& p, const QRectF& r, const QColor& c)
{
    if (r.width() <= 0)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Half the shorter side keeps the ends round: a fill 2 wide and 4 high gets a radius of 1.
    const qreal radius = std::min(r.height(), r.width()) / 2;
    p.drawRoundedRect(r, radius, radius);
}

} // namespace

PGUsageBar::PGUsageBar(double pct, QWidget* parent) : QWidget(parent), m_pct(pct)
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The raw percentage is judged: 79.9 keeps the brand colour, 80 warns, and 100 or more is bad.
QColor PGUsageBar::tone(double pct)
{
    if (pct >= 100)
        return Theme::bad();
    if (pct >= 80)
        return Theme::warn();
    return Theme::brand(); // NaN compares false both times
}

double PGUsageBar::fillWidth(double pct, double width)
{
    // std::clamp passes NaN through, so it is caught first. On a width of 200, 0.5 percent gives 1
    // and is raised to 2, while 250 percent stops at 200.
    const double p = std::isnan(pct) ? 0.0 : std::clamp(pct, 0.0, 100.0);
    return std::max(2.0, width * p / 100.0);
}

void PGUsageBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    capsule(p, track, Theme::alpha(Theme::white(), 0.06));
    capsule(p, QRectF(0, 0, fillWidth(m_pct, track.width()), track.height()), tone(m_pct));
}

PeriodBar::PeriodBar(double pct, QWidget* parent) : QWidget(parent), m_pct(pct)
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PeriodBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    capsule(p, track, Theme::alpha(Theme::white(), 0.06));
    // There is no minimum here: at 0 percent the width is 0 and capsule draws nothing.
    const double p01 = std::isnan(m_pct) ? 0.0 : std::clamp(m_pct, 0.0, 100.0) / 100.0;
    capsule(p, QRectF(0, 0, track.width() * p01, track.height()), Theme::grey(Theme::Grey::zinc400));
}
