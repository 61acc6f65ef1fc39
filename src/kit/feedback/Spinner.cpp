/*
 * Draws a ring of eight strokes whose brightest one moves on with each timer tick. Show and hide
 * events start and stop the timer, so a hidden spinner causes no repaints. The drawing itself is
 * static and takes the step as an argument, so it works without a widget.
 */
#include "kit/feedback/Spinner.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kTicks = Spinner::Ticks;
}

Spinner::Spinner(int size, QWidget* parent) : Spinner(Look::Ticks, size, parent) {}

// Sizes below 8 px are raised to 8.
Spinner::Spinner(Look look, int size, QWidget* parent)
    : QWidget(parent), m_look(look), m_size(std::max(8, size)), m_color(Theme::muted())
{
    setFixedSize(m_size, m_size);
    if (look == Look::Spokes)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(tr("Loading"));
    m_timer = new QTimer(this);
    m_timer->setInterval(StepMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Wraps from 7 to 0; a full turn takes 8 × 90 = 720 ms.
        m_step = (m_step + 1) % kTicks;
        update();
    });
}

bool Spinner::isSpinning() const { return m_timer->isActive(); }

void Spinner::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void Spinner::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // m_step is not reset, so the ring resumes where it stopped.
    m_timer->start();
}

void Spinner::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    m_timer->stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_step, m_color, m_look);
}

void Spinner::paint(QPainter& p, const QRectF& rect, int step, const QColor& color, Look look)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool spokes = look == Look::Spokes;
    const qreal side = std::min(rect.width(), rect.height());
    const qreal outer = side / 2 - 0.5;
    const qreal inner = outer * (spokes ? 0.45 : 0.5);
    const qreal pen = spokes ? 1.6 : std::max<qreal>(1.5, side / 9);
    // Ticks stop half a pen short of the edge; spokes reach it.
    const qreal end = spokes ? outer : outer - pen / 2;
    p.translate(rect.center());
    for (int i = 0; i < kTicks; ++i) {
        // The tick at the current step is brightest; the ones behind it fade.
        const int age = ((step - i) % kTicks + kTicks) % kTicks;
        // The oldest stroke, age 7, fades by 0.8 as a spoke but by 0.7 as a tick.
        const double fade = spokes ? 0.8 * age / double(kTicks - 1) : age * (0.8 / kTicks);
        QColor tone = color;
        tone.setAlphaF(float(color.alphaF() * (1.0 - fade)));
        p.setPen(QPen(tone, pen, Qt::SolidLine, Qt::RoundCap));
        p.save();
        p.rotate(i * 360.0 / kTicks);
        p.drawLine(QPointF(0, -inner), QPointF(0, -end));
        p.restore();
    }
    p.restore();
}
