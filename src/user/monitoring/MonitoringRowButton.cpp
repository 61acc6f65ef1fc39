/*
 * Makes a button out of a ready-made row layout: the layout gives the size, its widgets let the
 * mouse through to the button, and only a focus ring is painted.
 */
#include "user/monitoring/MonitoringRowButton.h"

#include "kit/Theme.h"

#include <QBoxLayout>
#include <QChildEvent>
#include <QPainter>

MonitoringRowButton::MonitoringRowButton(QBoxLayout* body, QWidget* parent) : QAbstractButton(parent), m_body(body)
{
    setLayout(body);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize MonitoringRowButton::sizeHint() const { return m_body->sizeHint(); }

QSize MonitoringRowButton::minimumSizeHint() const { return m_body->minimumSize(); }

// Catches each widget as it becomes a child, including those setLayout() moves here in the
// constructor; otherwise a click on a label would reach the label first.
void MonitoringRowButton::childEvent(QChildEvent* e)
{
    QAbstractButton::childEvent(e);
    if (e->added() && e->child()->isWidgetType())
        static_cast<QWidget*>(e->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MonitoringRowButton::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()).adjusted(1, 1, -1, -1), 4, QColor(), Theme::alpha(Theme::brand(), 0.5));
}
