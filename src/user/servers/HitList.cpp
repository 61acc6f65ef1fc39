/*
 * Turns the rectangles that a subclass registers in layoutRows into a list that mouse, keyboard
 * and assistive technology can all operate. relayout rebuilds the hits and the widget's height,
 * and runs on each resize as well as after data changes. Pointer events find a hit through hitAt,
 * arrow keys move m_current, and all three kinds of input end in press, which alone runs an
 * action. Since an index is valid only until the next relayout, m_current is clamped there and
 * bounds are checked again before use.
 */
#include "user/servers/HitList.h"

#include "kit/Icons.h"
#include "kit/Theme.h"
#include "kit/feedback/PlainTip.h"
#include "kit/controls/PGButtonBody.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

HitList::HitList(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor shape would not
    // follow the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PaintedItems::expose(this, this, QAccessible::List);
}

int HitList::heightForWidth(int width) const { return layoutRows(width, nullptr); }

// Before the widget has a width, the rows are measured at 480, so the hint still has a real
// height.
QSize HitList::sizeHint() const { return {480, layoutRows(width() > 0 ? width() : 480, nullptr)}; }

void HitList::relayout()
{
    m_hits.clear();
    const int h = layoutRows(width(), &m_hits);
    // setFixedHeight can cause a resize that calls relayout again; the nested call finds the
    // height already right, which ends the recursion.
    if (height() != h)
        setFixedHeight(h);
    // Keeps the current hit inside the new list: index 5 becomes 2 when three hits remain, and -1
    // when none do.
    if (m_current >= m_hits.size())
        m_current = m_hits.isEmpty() ? -1 : int(m_hits.size()) - 1;
    placeChildren();
    updateGeometry();
    PaintedItems::itemsChanged(this);
    update();
}

void HitList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// The start is a hit index, with negatives read as 0. To find the next of several hits with one
// name, pass the last result plus one; -1 means no match.
int HitList::hitIndex(const QString& name, int from) const
{
    for (int i = std::max(0, from); i < m_hits.size(); ++i)
        if (m_hits.at(i).name == name)
            return i;
    return -1;
}

void HitList::press(int index)
{
    if (index < 0 || index >= m_hits.size())
        return;
    // A copy, because the action may change the data and call relayout, which clears m_hits and
    // would destroy the function while it runs.
    const Hit hit = m_hits.at(index);
    if (hit.enabled && hit.action)
        hit.action();
}

// Searches from the end, so a button registered after the row it lies on wins over that row. Hits
// without an action are passed over, but disabled ones are found, which lets them show a tooltip.
int HitList::hitAt(const QPoint& pos) const
{
    for (int i = int(m_hits.size()) - 1; i >= 0; --i)
        if (m_hits.at(i).action && m_hits.at(i).rect.contains(pos))
            return i;
    return -1;
}

void HitList::mousePressEvent(QMouseEvent* event)
{
    const int i = hitAt(event->position().toPoint());
    if (i < 0 || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Set before press, since the action may rebuild the hits and make this index stale.
    m_current = i;
    PaintedItems::focusMoved(this, i);
    press(i);
}

void HitList::mouseMoveEvent(QMouseEvent* event)
{
    const int i = hitAt(event->position().toPoint());
    setCursor(i >= 0 && m_hits.at(i).enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

// Walks at most once round the list and stops at the first hit with an action; if there is none,
// nothing changes.
void HitList::moveCurrent(int step)
{
    const int n = int(m_hits.size());
    for (int k = 1; k <= n; ++k) {
        // With no current hit, a forward step starts at 0 and a backward one at n - 1. Otherwise
        // the index wraps, and adding n repairs C++'s negative remainder: from 0 of 4 hits, a step
        // of -1 gives -1, then 3.
        const int i = m_current < 0 ? (step > 0 ? k - 1 : n - k) : ((m_current + step * k) % n + n) % n;
        if (m_hits.at(i).action) {
            m_current = i;
            PaintedItems::focusMoved(this, i);
            update();
            return;
        }
    }
}

void HitList::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        return moveCurrent(-1);
    case Qt::Key_Down:
    case Qt::Key_Right:
        return moveCurrent(1);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return press(m_current);
    default:
        QWidget::keyPressEvent(event);
    }
}

void HitList::focusInEvent(QFocusEvent* event)
{
    if (m_current < 0)
        moveCurrent(1);
    QWidget::focusInEvent(event);
    update();
}

void HitList::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool HitList::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = hitAt(help->pos());
        const QString tip = i >= 0 ? (m_hits.at(i).tip.isEmpty() ? QString() : m_hits.at(i).tip) : QString();
        // The hit's rectangle is passed along so the tip closes once the pointer leaves it.
        if (!tip.isEmpty())
            QToolTip::showText(help->globalPos(), plainTip(tip), this, m_hits.at(i).rect);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void HitList::paintFocus(QPainter& p) const
{
    if (!hasFocus() || m_current < 0 || m_current >= m_hits.size())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(m_hits.at(m_current).rect).adjusted(0.5, 0.5, -0.5, -0.5), 5, QColor(),
                       Theme::borderStrong());
}

int HitList::paintedCount() const { return int(m_hits.size()); }

PaintedItems::Item HitList::paintedItem(int index) const
{
    Item item;
    if (index < 0 || index >= m_hits.size())
        return item;
    const Hit& h = m_hits.at(index);
    item.role = h.role;
    item.name = h.name;
    item.description = h.description;
    item.rect = h.rect;
    item.focused = hasFocus() && index == m_current;
    item.checkable = h.checkable;
    item.checked = h.checked;
    // A disabled hit stays listed but offers no action; paintedAction still goes through press,
    // which tests this again.
    if (h.action && h.enabled)
        item.actions = {h.checkable ? QAccessibleActionInterface::toggleAction() : QAccessibleActionInterface::pressAction()};
    return item;
}

void HitList::paintedAction(int index, const QString& action)
{
    if (action == QAccessibleActionInterface::pressAction() || action == QAccessibleActionInterface::toggleAction())
        press(index);
}

QSize HitList::buttonSize(PGButton::Kind kind, const QString& symbol, const QString& text)
{
    const QFontMetrics fm(PGButtonBody::font(kind));
    // The 11 px symbol and 5 px gap must match the 16 px that paintButton advances, or the text
    // would not fit its button.
    const int w = fm.horizontalAdvance(text) + (symbol.isEmpty() ? 0 : 11 + 5);
    return PGButtonBody::size(kind, QSize(w, fm.height()));
}

void HitList::paintButton(QPainter& p, const QRect& rect, PGButton::Kind kind, const QString& symbol,
                          const QString& text, bool enabled) const
{
    const qreal dpr = devicePixelRatioF();
    PGButtonBody::paint(p, QRectF(rect), kind, false, enabled,
                        [&](QPainter& painter, const QRectF& content, const QColor& fg) {
                            painter.setFont(PGButtonBody::font(kind));
                            painter.setPen(fg);
                            qreal x = content.left();
                            if (!symbol.isEmpty()) {
                                const QRectF r(x, content.center().y() - 5.5, 11, 11);
                                painter.drawPixmap(r.toRect(), Icons::pixmap(symbol, fg, 11, dpr));
                                x += 16;
                            }
                            painter.drawText(QRectF(x, content.top(), content.right() - x, content.height()),
                                             Qt::AlignVCenter | Qt::AlignLeft, text);
                        });
}

void HitList::paintSymbol(QPainter& p, const QRect& rect, const QString& symbol, const QColor& color, int px) const
{
    // QRect::center rounds down for even sizes, hence the added 1: a 12 px symbol in a 26 px box
    // at 0 has centre 12 and starts at 7, leaving 7 px on both sides.
    const QRect r(rect.center().x() - px / 2 + 1, rect.center().y() - px / 2 + 1, px, px);
    p.drawPixmap(r, Icons::pixmap(symbol, color, px, devicePixelRatioF()));
}
