/*
 * Draws a compact button in colours its owner can change at run time. sizeHint() and paintEvent()
 * must agree on the 10 px inset and on how "&&" is shown, or the label would no longer fit its
 * box. New colours only need a repaint, as they do not affect the size.
 */
#include "user/tabs/dbsettings/DBTintButton.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QPainter>

DBTintButton::DBTintButton(const QString& text, QWidget* parent)
    : HeldButton(parent), m_text(Theme::bad()), m_fill(Theme::alpha(Theme::bad(), 0.10)),
      m_stroke(Theme::alpha(Theme::bad(), 0.25))
{
    setText(text);
    setFont(PGFont::system(12, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DBTintButton::setColors(const QColor& text, const QColor& fill, const QColor& stroke)
{
    m_text = text;
    m_fill = fill;
    m_stroke = stroke;
    update();
}

QSize DBTintButton::sizeHint() const
{
    // The title as shown: "&&" is one "&".
    QString shown = text();
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    // The 20 is the 10 px inset on both sides, so a 40 px label asks for 60 by 26.
    return {fontMetrics().horizontalAdvance(shown) + 20, 26};
}

void DBTintButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_fill;
    // Pressing thins the fill: an alpha of 0.10 becomes 0.06.
    if (isDown())
        fill.setAlphaF(fill.alphaF() * 0.6f);
    // Keyboard focus shows only in the border, which changes to the theme's text colour.
    Theme::drawRounded(p, QRectF(rect()), 6, fill, hasFocus() ? Theme::text() : m_stroke);
    QString shown = text();
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    p.setPen(m_text);
    p.setFont(font());
    p.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignCenter, shown);
}
