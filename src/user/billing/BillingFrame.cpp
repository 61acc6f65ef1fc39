/*
 * Lines cells up in a row or column over a fill of the border colour, which shows through the 1 px
 * gaps.
 */
#include "user/billing/BillingFrame.h"

#include "kit/Theme.h"

#include <QBoxLayout>

namespace {
constexpr qreal kRadius = 10;
}

BillingFrame::BillingFrame(Qt::Orientation orientation, QWidget* parent)
    : RoundedFrame(kRadius, Theme::border(), Theme::border(), parent),
      m_cells(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this))
{
    m_cells->setContentsMargins(1, 1, 1, 1);
    m_cells->setSpacing(1);
    // Cells paint square backgrounds, which would cover the rounded corners without the clip.
    setClipped(true);
}

void BillingFrame::addCell(QWidget* cell, int stretch)
{
    Theme::setBackground(cell, Theme::surface());
    m_cells->addWidget(cell, stretch);
}
