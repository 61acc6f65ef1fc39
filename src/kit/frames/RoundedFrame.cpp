#include "kit/frames/RoundedFrame.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

RoundedFrame::RoundedFrame(QWidget* parent) : RoundedFrame(8, Theme::surface(), Theme::border(), parent) {}

RoundedFrame::RoundedFrame(qreal radius, const QColor& fill, const QColor& stroke, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_fill(fill), m_stroke(stroke)
{
}

void RoundedFrame::setRadius(qreal radius)
{
    m_radius = radius;
    updateMask();
    update();
}

void RoundedFrame::setFill(const QColor& fill)
{
    m_fill = fill;
    update();
}

void RoundedFrame::setStroke(const QColor& stroke)
{
    m_stroke = stroke;
    update();
}

void RoundedFrame::setClipped(bool clipped, qreal outset)
{
    m_clipped = clipped;
    m_outset = outset;
    updateMask();
}

void RoundedFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), m_radius, m_fill, m_stroke);
}

void RoundedFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void RoundedFrame::updateMask()
{
    if (!m_clipped) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(-m_outset, -m_outset, m_outset, m_outset), m_radius + m_outset,
                        m_radius + m_outset);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}
