/*
 * Paints a rounded, bordered panel, inset by half a pixel to keep its outline inside the widget.
 */
#include "user/mesh/MeshBox.h"

#include "kit/Theme.h"

#include <QPainter>

MeshBox::MeshBox(QWidget* parent) : QWidget(parent) {}

void MeshBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, Theme::surface(), Theme::border());
}
