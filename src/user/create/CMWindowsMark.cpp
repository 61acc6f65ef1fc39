/*
 * Paints four equal rounded squares in one colour, with geometry computed from the widget's size
 * on a 24-unit grid. Mouse events pass through to whatever lies beneath.
 */
#include "user/create/CMWindowsMark.h"

#include "user/create/CMColor.h"

#include <QPainter>
#include <QPainterPath>

CMWindowsMark::CMWindowsMark(int size, QWidget* parent) : QWidget(parent), m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QList<QRectF> CMWindowsMark::panes(double size)
{
    const double side = size * 9 / 24;
    const double gap = size * 2 / 24;
    // For size 24 the side is 9, the gap 2 and the origin 2, so panes start at 2 and 13 and end at
    // 22.
    const double origin = (size - (2 * side + gap)) / 2;
    QList<QRectF> out;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            out << QRectF(origin + col * (side + gap), origin + row * (side + gap), side, side);
    return out;
}

void CMWindowsMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(CMColor::sky());
    const double radius = m_size * 0.6 / 24;
    for (const QRectF& r : panes(m_size))
        p.drawRoundedRect(r, radius, radius);
}
