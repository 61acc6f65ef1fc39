/*
 * Paints a percentage as a rounded bar over a rounded track. Whether m_tone is set picks both the
 * colour and the width rule at paint time. The setters only store their value and schedule a
 * repaint.
 */
#include "kit/feedback/Meter.h"

#include "kit/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

Meter::Meter(double value, QWidget* parent) : QWidget(parent), m_value(value)
{
    setFixedHeight(m_height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

Meter::Meter(double value, const QColor& tone, int height, QWidget* parent)
    : QWidget(parent), m_value(value), m_tone(tone), m_height(height)
{
    setFixedHeight(m_height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// On a meter built without a tone this also switches painting to the exact width rule.
void Meter::setTone(const QColor& tone)
{
    m_tone = tone;
    update();
}

void Meter::setValue(double value)
{
    m_value = value;
    update();
}

QColor Meter::colorFor(double value)
{
    if (std::isnan(value))
        return Theme::brand();
    if (value >= 90)
        return Theme::bad();
    if (value >= 75)
        return Theme::warn();
    return Theme::brand();
}

double Meter::fillWidth(double value, double fullWidth)
{
    // The negated test also catches a NaN width, which `fullWidth <= 0` would let through.
    if (!(fullWidth > 0))
        return 0;
    const double v = std::isnan(value) ? 0.0 : std::min(value, 100.0);
    // On a 200 px track 50 gives 100 px, and 0 or a negative value gives 2 px. The outer min keeps
    // a 1 px track from getting a 2 px fill.
    return std::min(fullWidth, std::max(2.0, v * fullWidth / 100.0));
}

double Meter::exactFillWidth(double value, double fullWidth)
{
    if (std::isnan(value))
        return 0;
    return std::max(0.0, fullWidth * std::clamp(value, 0.0, 100.0) / 100.0);
}

void Meter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    const QRectF track(rect());
    const qreal r = track.height() / 2;
    p.setBrush(Theme::raised());
    p.drawRoundedRect(track, r, r);
    const double width = m_tone ? exactFillWidth(m_value, track.width()) : fillWidth(m_value, track.width());
    if (!(width > 0))
        return;
    const QRectF fill(track.left(), track.top(), width, track.height());
    p.setBrush(color());
    p.drawRoundedRect(fill, std::min(r, fill.width() / 2), r);
}
