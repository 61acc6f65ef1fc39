/*
 * Paints a two-layer capsule meter: the setters store a value and schedule a repaint, and
 * paintEvent turns the percentage into pixels through fillWidth.
 */
#include "user/tabs/servicecore/SCBar.h"

#include "kit/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

SCBar::SCBar(double pct, const QColor& color, int height, QWidget* parent)
    : QWidget(parent), m_pct(pct), m_color(color), m_height(height)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SCBar::setPct(double pct)
{
    m_pct = pct;
    update();
}

void SCBar::setColor(const QColor& color)
{
    m_color = color;
    update();
}

double SCBar::fillWidth(double pct, double width)
{
    // NaN would pass through std::clamp unchanged, so it is answered first. Otherwise 25 on a 200
    // px track gives 50, and 150 is held at 100 and gives 200.
    if (std::isnan(pct))
        return 0;
    return std::max(0.0, width * std::clamp(pct, 0.0, 100.0) / 100.0);
}

void SCBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r = rect();
    const qreal radius = r.height() / 2;
    p.setBrush(Theme::raised());
    p.drawRoundedRect(r, radius, radius);
    const double w = fillWidth(m_pct, r.width());
    if (w > 0) {
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(r.left(), r.top(), w, r.height()), radius, radius);
    }
}
