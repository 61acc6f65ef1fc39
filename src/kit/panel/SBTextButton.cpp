/*
 * Paints a flat text button that gains a faint rounded fill and another text colour while the
 * pointer is over it. The enter and leave handlers flip one flag and ask for a repaint, and
 * paintEvent() picks the look from that flag.
 */
#include "kit/panel/SBTextButton.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

SBTextButton::SBTextButton(const QString& title, QWidget* parent) : HeldButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setFont(PGFont::system(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTitle(title);
}

void SBTextButton::setTitle(const QString& title)
{
    m_title = title;
    // A lone & would mark a shortcut letter, so the base class gets "A&&B" for "A&B". The copy
    // keeps m_title unescaped for measuring and painting.
    setText(QString(title).replace(QLatin1Char('&'), QLatin1String("&&")));
    updateGeometry();
    update();
}

QSize SBTextButton::sizeHint() const { return {12 * 2 + fontMetrics().horizontalAdvance(m_title), 30}; }

void SBTextButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hover = true;
    update();
}

void SBTextButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}

void SBTextButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hover) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(shape, Theme::alpha(Theme::white(), 0.06));
    }
    p.setPen(m_hover ? Theme::text() : Theme::muted());
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_title);
}
