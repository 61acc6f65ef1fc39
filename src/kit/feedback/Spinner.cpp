#include "kit/feedback/Spinner.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kTicks = 8;
}

Spinner::Spinner(int size, QWidget* parent) : Spinner(Look::Ticks, size, parent) {}

Spinner::Spinner(Look look, int size, QWidget* parent)
    : QWidget(parent), m_look(look), m_size(std::max(8, size)), m_color(Theme::muted())
{
    setFixedSize(m_size, m_size);
    if (look == Look::Spokes)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(tr("Loading"));
    m_timer = new QTimer(this);
    m_timer->setInterval(90);
    connect(m_timer, &QTimer::timeout, this, [this] {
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
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool spokes = m_look == Look::Spokes;
    const qreal side = std::min(width(), height());
    const qreal outer = side / 2 - 0.5;
    const qreal inner = outer * (spokes ? 0.45 : 0.5);
    const qreal pen = spokes ? 1.6 : std::max<qreal>(1.5, side / 9);
    // Ticks stop half a pen short of the edge; spokes reach it.
    const qreal end = spokes ? outer : outer - pen / 2;
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kTicks; ++i) {
        // The tick at the current step is brightest; the ones behind it fade.
        const int age = (m_step - i + kTicks) % kTicks;
        const double fade = spokes ? 0.8 * age / double(kTicks - 1) : age * (0.8 / kTicks);
        QColor tone = m_color;
        tone.setAlphaF(float(m_color.alphaF() * (1.0 - fade)));
        p.setPen(QPen(tone, pen, Qt::SolidLine, Qt::RoundCap));
        p.save();
        p.rotate(i * 360.0 / kTicks);
        p.drawLine(QPointF(0, -inner), QPointF(0, -end));
        p.restore();
    }
}
