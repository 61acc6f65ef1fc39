/*
 * Draws a push button for a dollar amount whose selection is a separate flag: a click emits
 * QAbstractButton's signals but leaves the flag alone, and setSelected changes it and repaints
 * without emitting anything.
 */
#include "user/billing/TopupChip.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QPainter>

TopupChip::TopupChip(int dollars, QWidget* parent) : QAbstractButton(parent), m_dollars(dollars)
{
    setText(QStringLiteral("$") + QString::number(dollars));
    setFont(PGFont::mono(11));
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TopupChip::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

// The label's width plus 8 px on each side; the Expanding policy lets a layout stretch it.
QSize TopupChip::sizeHint() const { return {QFontMetrics(font()).horizontalAdvance(text()) + 16, 24}; }

void TopupChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor white(255, 255, 255);
    // Focus outranks selection for the outline.
    const QColor stroke = hasFocus() ? Theme::borderStrong() : (m_selected ? Theme::alpha(white, 0.2) : Theme::border());
    Theme::drawRounded(p, QRectF(rect()), 5, m_selected ? Theme::alpha(white, 0.08) : QColor(), stroke);
    p.setPen(m_selected ? Theme::text() : Theme::muted());
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}
