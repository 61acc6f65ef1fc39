/*
 * Renders a named icon into a pixmap once at construction and again when setColor gets a different
 * colour. The label's fixed size is the pixel size derived from the points, so recolouring never
 * moves its neighbours.
 */
#include "user/create/CMSymbol.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"

CMSymbol::CMSymbol(const QString& symbol, const QColor& color, double points, QWidget* parent)
    : Label(parent), m_symbol(symbol), m_color(color), m_points(points)
{
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    render();
}

void CMSymbol::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    render();
}

void CMSymbol::render()
{
    const int px = PGFont::symbolPx(m_points);
    QPixmap pm = Icons::pixmap(m_symbol, m_color, px, devicePixelRatioF());
    setPixmap(pm);
    setFixedSize(px, px);
}
