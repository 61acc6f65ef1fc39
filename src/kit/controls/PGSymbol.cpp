/*
 * Draws one icon in a fixed square, fetching its pixmap at paint time from the stored name and
 * colour.
 */
#include "kit/controls/PGSymbol.h"

#include "kit/Icons.h"

#include <QPainter>

PGSymbol::PGSymbol(const QString& name, const QColor& color, int px, QWidget* parent)
    : QWidget(parent), m_name(name), m_color(color), m_px(px)
{
    setFixedSize(px, px);
}

void PGSymbol::setSymbol(const QString& name, const QColor& color)
{
    m_name = name;
    m_color = color;
    update();
}

void PGSymbol::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Asked for at the current device pixel ratio; a null pixmap leaves the widget empty.
    const QPixmap pm = Icons::pixmap(m_name, m_color, m_px, devicePixelRatioF());
    if (!pm.isNull())
        p.drawPixmap(QRect(0, 0, m_px, m_px), pm);
}
