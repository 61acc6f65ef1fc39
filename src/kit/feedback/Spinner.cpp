#include "kit/feedback/Spinner.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kTicks = 8;
}

Spinner::Spinner(int size, QWidget* parent) : QWidget(parent), m_size(std::max(8, size))
{
    setFixedSize(m_size, m_size);
    setAccessibleName(tr("Loading"));
    m_timer = new QTimer(this);
    m_timer->setInterval(90);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kTicks;
        update();
    });
}

bool Spinner::isSpinning() const { return m_timer->isActive(); }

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
    const qreal side = std::min(width(), height());
    const qreal outer = side / 2 - 0.5;
    const qreal inner = outer * 0.5;
    const qreal pen = std::max<qreal>(1.5, side / 9);
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kTicks; ++i) {
        // The tick at the current step is brightest; the ones behind it fade.
        const int age = (m_step - i + kTicks) % kTicks;
        QPen tick(Theme::alpha(Theme::muted(), 1.0 - age * (0.8 / kTicks)), pen, Qt::SolidLine, Qt::RoundCap);
        p.setPen(tick);
        p.save();
        p.rotate(i * 360.0 / kTicks);
        p.drawLine(QPointF(0, -inner), QPointF(0, -outer + pen / 2));
        p.restore();
    }
}
