/*
 * Draws a tinted symbol centred on a rounded tile, in two ways that share the same proportions. As
 * a widget it gets its shadow from a graphics effect; the static paint() serves lists without a
 * widget per row and draws the shadow itself.
 */
#include "user/create/CMIconBox.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <cmath>

CMIconBox::CMIconBox(const QString& symbol, const QColor& tint, int size, const QColor& fill, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_tint(tint), m_size(size), m_fill(fill)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(Theme::alpha(Theme::black(), 0.2));
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
}

void CMIconBox::setOutline(const QColor& color)
{
    m_outline = color;
    update();
}

// An invalid colour means that no fill was given, so the tint at a tenth of its opacity stands in.
QColor CMIconBox::background() const { return m_fill.isValid() ? m_fill : Theme::alpha(m_tint, 0.1); }

void CMIconBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    Theme::drawRounded(p, QRectF(rect()), 8, background(), m_outline);
    // A 40 px tile asks for a 16.8 point symbol; the floor of 6 px keeps the symbol of a tiny tile
    // from vanishing.
    const int px = std::max(6, int(std::lround(PGFont::symbolPx(symbolSize()))));
    const QPixmap pm = Icons::pixmap(m_symbol, m_tint, px, devicePixelRatioF());
    p.drawPixmap(QRect((width() - px) / 2, (height() - px) / 2, px, px), pm);
}

// The rings reach outside `rect`: the widest goes 3 px beyond each side and 6 px below, so the
// caller must leave that room or the shadow is cut.
void CMIconBox::paint(QPainter& p, const QRect& rect, const QString& symbol, const QColor& tint, const QColor& fill,
                      const QColor& outline, qreal dpr)
{
    // The drop shadow (black at 20 %, 12 px blur, 3 px down) as a few
    // widening rings of faint black under the tile.
    for (int i = 3; i >= 1; --i)
        Theme::drawRounded(p, QRectF(rect).adjusted(-i, 3 - i, i, 3 + i), 8 + i,
                           Theme::alpha(Theme::black(), 0.05), QColor());
    Theme::drawRounded(p, QRectF(rect), 8, fill.isValid() ? fill : Theme::alpha(tint, 0.1), outline);
    const int px = std::max(6, int(std::lround(PGFont::symbolPx(rect.width() * 0.42))));
    const QPixmap pm = Icons::pixmap(symbol, tint, px, dpr);
    p.drawPixmap(QRect(rect.left() + (rect.width() - px) / 2, rect.top() + (rect.height() - px) / 2, px, px), pm);
}
