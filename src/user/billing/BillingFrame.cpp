#include "user/billing/BillingFrame.h"

#include "kit/Theme.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRadius = 10;
}

BillingFrame::BillingFrame(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent),
      m_cells(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this))
{
    m_cells->setContentsMargins(1, 1, 1, 1);
    m_cells->setSpacing(1);
}

void BillingFrame::addCell(QWidget* cell, int stretch)
{
    Theme::setBackground(cell, Theme::surface());
    m_cells->addWidget(cell, stretch);
}

void BillingFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), kRadius, Theme::border(), Theme::border());
}

void BillingFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The cells' square corners must not cover the rounded ones.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}
