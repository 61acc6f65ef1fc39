#include "kit/feedback/PGBusy.h"

#include "kit/Theme.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kSpokes = 8;
}

PGBusy::PGBusy(QWidget* parent) : QWidget(parent), m_color(Theme::muted())
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tick.setInterval(90);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void PGBusy::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void PGBusy::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_tick.start();
}

void PGBusy::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_tick.stop();
}

void PGBusy::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const qreal outer = std::min(width(), height()) / 2.0 - 0.5;
    const qreal inner = outer * 0.45;
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at m_step is the brightest; the ones behind it fade out.
        const int age = (m_step - i + kSpokes) % kSpokes;
        QColor col = m_color;
        col.setAlphaF(float(m_color.alphaF() * (1.0 - 0.8 * age / double(kSpokes - 1))));
        const qreal a = 2 * M_PI * i / kSpokes - M_PI / 2;
        const QPointF dir(std::cos(a), std::sin(a));
        p.setPen(QPen(col, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + dir * inner, c + dir * outer);
    }
}
