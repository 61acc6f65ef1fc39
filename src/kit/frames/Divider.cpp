/*
 * Fills its whole rectangle with one colour. The orientation only decides which side is fixed at 1
 * px and which one expands; it is not kept after construction.
 */
#include "kit/frames/Divider.h"

#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QPainter>

QColor Divider::faintLine() { return Theme::alpha(Theme::white(), 0.06); }

Divider::Divider(const QColor& color, QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent), m_color(color)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_color);
}
