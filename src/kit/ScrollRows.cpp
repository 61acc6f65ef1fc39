/*
 * Paints a scrolling list of rows of unequal height, found by binary search in running sums of
 * their heights. A model change only marks the layout dirty; the next getter, paint or queued call
 * runs layOut(), which rebuilds m_tops, mends the current row and button and sets the scroll
 * range. The scroll place is kept as an anchor row and an offset, which the model's signals shift
 * before the new layout. Mouse, keys and assistive actions end in press(), which checks the button
 * before pressed() runs. Read m_tops only after layOut(), which rows() calls too.
 */
#include "kit/ScrollRows.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGAnyButtonStyle.h"
#include "kit/controls/PGButtonBody.h"
#include "kit/feedback/Spinner.h"

#include <QAbstractItemModel>
#include <QAccessibleActionInterface>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

ScrollRows::ScrollRows(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The height is held to sizeHint(), which follows the content, so layOut() has to call
    // updateGeometry().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent() could not
    // change the cursor on hover.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // Exposed before a subclass names it: naming makes Qt build and keep a
    // plain interface for the widget, which would hide the painted rows.
    PaintedItems::expose(this, this, QAccessible::List);
}

void ScrollRows::follow(QAbstractItemModel* model)
{
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        const int n = last - first + 1;
        // Three rows put in at 2 take a current row 5 to 8. With none chosen m_row is -1, below
        // any `first`, and stays so.
        if (m_row >= first)
            m_row += n;
        // A list resting at its very top (row 0, offset 0) stays there, so rows put in at 0 come
        // into view. Scrolled by even one pixel, the anchor moves down with its row and the view
        // holds still.
        if (m_anchorRow > first || (m_anchorRow == first && (m_anchorRow > 0 || m_anchorOffset > 0)))
            m_anchorRow += n;
        dirty();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        const int n = last - first + 1;
        // With rows 2 to 4 removed, row 7 becomes 4 and row 3 becomes 2. If that is past the new
        // end, layOut() clamps it.
        if (m_row > last)
            m_row -= n;
        else if (m_row >= first)
            m_row = first; // the chosen row went: the one now in its place
        if (m_anchorRow > last) {
            m_anchorRow -= n;
        } else if (m_anchorRow >= first) {
            // The old offset belonged to a row that is gone, so the row now in its place is shown
            // from its top.
            m_anchorRow = first;
            m_anchorOffset = 0;
        }
        dirty();
    });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { dirty(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { dirty(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { dirty(); });
}

// m_tops keeps its old values until the next layOut(). If a getter lays the rows out before the
// queued call comes, that call finds m_dirty false and returns.
void ScrollRows::dirty()
{
    const bool was = m_dirty;
    m_dirty = true;
    m_startsValid = false;
    viewport()->update();
    // One lay-out for a burst of changes (a reload signals each run of rows).
    if (!was)
        QMetaObject::invokeMethod(this, [this] { layOut(); }, Qt::QueuedConnection);
}

// Lays out at once, so the caller can use the new rows right after. The current row and the anchor
// keep their numbers, clamped to the new count.
void ScrollRows::reset()
{
    m_dirty = true;
    layOut();
    viewport()->update();
}

void ScrollRows::layOut() const
{
    if (!m_dirty)
        return;
    auto* self = const_cast<ScrollRows*>(this);
    // Cleared before the work: the steps below and the listeners of rowsMoved() may ask rows() or
    // contentHeight(), which call layOut() again and must return at once instead of recursing.
    m_dirty = false;
    const int n = rowCount();
    // Heights 40, 60 and 30 give tops 0, 40, 100, 130: the last entry is the content's height. An
    // empty list keeps the single 0, so m_tops.last() still holds.
    m_tops.resize(n + 1);
    m_tops[0] = 0;
    for (int i = 0; i < n; ++i)
        m_tops[i + 1] = m_tops.at(i) + rowHeight(i);
    self->m_row = n == 0 ? -1 : std::min(m_row, n - 1);
    if (m_row >= 0) {
        const QList<Part> all = partsOf(m_row, viewport()->width());
        // The keyboard keeps its part index while a button still stands there; otherwise it goes
        // to the row's first button, or to -1 when there is none.
        if (m_part < 0 || m_part >= all.size() || !all.at(m_part).pressable)
            self->m_part = firstPressable(m_row);
    } else {
        self->m_part = -1;
    }
    // A mouse press begun before this layout is dropped, since its row and part numbers may now
    // name another button.
    self->m_downRow = self->m_downPart = -1;
    self->m_anchorRow = std::clamp(m_anchorRow, 0, std::max(0, n - 1));
    m_startsValid = false;
    self->updateGeometry();
    // Needs the new tops and the clamped anchor, from which it sets the scroll value.
    self->updateRanges();
    self->viewport()->update();
    PaintedItems::itemsChanged(self);
    emit self->rowsMoved();
}

void ScrollRows::updateRanges()
{
    QScrollBar* v = verticalScrollBar();
    const int total = m_tops.last();
    const int page = viewport()->height();
    // setRange() may clamp the value and so reach scrollContentsBy(); the flag stops that from
    // overwriting the anchor before setValue() has used it.
    m_settingScroll = true;
    v->setPageStep(std::max(1, page));
    // Content of 1000 in a viewport of 300 scrolls from 0 to 700; content that fits gives the
    // range 0 to 0.
    v->setRange(0, std::max(0, total - page));
    if (!m_tops.isEmpty() && m_anchorRow < m_tops.size() - 1)
        v->setValue(std::clamp(m_tops.at(m_anchorRow) + m_anchorOffset, 0, v->maximum()));
    else
        v->setValue(0);
    m_settingScroll = false;
    // Near the end of the list the clamp may stop short of the anchor, so it is taken again from
    // the value reached.
    rememberAnchor();
}

void ScrollRows::rememberAnchor()
{
    const int y = verticalScrollBar()->value();
    // With tops 0, 40, 100, 130 and a value of 50, the first top beyond 50 is 100, so the row is 1
    // and the offset 10. The clamp keeps the closing entry from being taken for a row.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    const int row = std::clamp(int(it - m_tops.begin()) - 1, 0, std::max(0, int(m_tops.size()) - 2));
    m_anchorRow = row;
    m_anchorOffset = m_tops.size() > 1 ? y - m_tops.at(row) : 0;
}

void ScrollRows::updateRow(int row)
{
    // An index out of range is ignored, so moveTo() may pass m_row while it is still -1.
    if (row >= 0 && row < rows())
        viewport()->update(rowRect(row));
}

int ScrollRows::rows() const
{
    layOut();
    return int(m_tops.size()) - 1;
}

int ScrollRows::contentHeight() const
{
    layOut();
    return m_tops.last();
}

QRect ScrollRows::rowRect(int row) const
{
    if (row < 0 || row >= rows())
        return {};
    const int y = m_tops.at(row) - verticalScrollBar()->value();
    return {0, y, viewport()->width(), m_tops.at(row + 1) - m_tops.at(row)};
}

int ScrollRows::rowAt(int y) const
{
    layOut();
    const int abs = y + verticalScrollBar()->value();
    if (abs < 0 || abs >= m_tops.last())
        return -1;
    // The last top not beyond the place wins, so a row of height 0 is passed over: with tops 0,
    // 40, 40, 100, place 40 is row 2, not row 1.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), abs);
    return int(it - m_tops.begin()) - 1;
}

std::pair<int, int> ScrollRows::rowsInView() const
{
    const int n = rows();
    if (n == 0)
        return {0, -1};
    const int first = std::max(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    // No row at the bottom edge: the rows end above it, so the last one is in view.
    if (last < 0)
        last = n - 1;
    return {first, last};
}

QList<ScrollRows::Part> ScrollRows::parts(int row) const
{
    if (row < 0 || row >= rows())
        return {};
    QList<Part> out = partsOf(row, viewport()->width());
    const int y = m_tops.at(row) - verticalScrollBar()->value();
    for (Part& part : out)
        part.rect.translate(0, y);
    return out;
}

void ScrollRows::scrollToRow(int row)
{
    if (row < 0 || row >= rows())
        return;
    QScrollBar* v = verticalScrollBar();
    const int top = m_tops.at(row);
    const int bottom = m_tops.at(row + 1);
    const int page = viewport()->height();
    int to = v->value();
    // A row taller than the viewport is shown from its top. With a page of 300 and a value of 0, a
    // row from 280 to 340 scrolls to 40.
    if (top < to || bottom - top > page)
        to = top;
    else if (bottom > to + page)
        to = bottom - page;
    v->setValue(std::clamp(to, 0, v->maximum()));
}

int ScrollRows::partNamed(int row, const QString& name) const
{
    const QList<Part> all = parts(row);
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).name == name)
            return i;
    return -1;
}

void ScrollRows::press(int row, int part)
{
    if (row < 0 || row >= rows())
        return;
    const QList<Part> all = partsOf(row, viewport()->width());
    // The caller may bring -1, an index the row no longer has or a button that is off; all of
    // these end here, before the subclass is asked.
    if (part < 0 || part >= all.size() || !all.at(part).pressable || !all.at(part).enabled)
        return;
    pressed(row, part);
}

int ScrollRows::partAt(int row, const QPoint& p, bool pressableOnly) const
{
    const QList<Part> all = parts(row);
    // From the last part to the first, so that where parts overlap the later one wins, such as a
    // button on a part that spans the row.
    for (int i = int(all.size()) - 1; i >= 0; --i)
        if ((!pressableOnly || all.at(i).pressable) && all.at(i).rect.contains(p))
            return i;
    return -1;
}

int ScrollRows::firstPressable(int row) const
{
    const QList<Part> all = partsOf(row, viewport()->width());
    // A button that is off counts too: the keyboard can stand on it, and press() then does
    // nothing.
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).pressable)
            return i;
    return -1;
}

void ScrollRows::setCurrent(int row, int part)
{
    if (row < 0 || row >= rows())
        return;
    const QList<Part> all = partsOf(row, viewport()->width());
    moveTo(row, part >= 0 && part < all.size() && all.at(part).pressable ? part : firstPressable(row));
}

void ScrollRows::moveTo(int row, int part)
{
    const int before = m_row;
    // The old row is marked for repainting before m_row changes, the new one after the scroll,
    // when its place is final.
    updateRow(m_row);
    m_row = row;
    m_part = part;
    scrollToRow(row);
    updateRow(m_row);
    if (row != before)
        emit currentRowChanged(row);
    // Asked after scrollToRow(), because items are numbered from the first row in view and a
    // scroll renumbers them. A row without buttons is told by its first part.
    const int start = itemStart(row);
    if (start >= 0)
        PaintedItems::focusMoved(this, start + std::max(0, part));
}

void ScrollRows::setMaxVisibleHeight(int px)
{
    m_maxVisible = px;
    updateGeometry();
}

QSize ScrollRows::sizeHint() const
{
    const int all = contentHeight();
    // With the default limit of 480, content of 700 asks for 480 and content of 200 for 200.
    const int h = m_maxVisible > 0 ? std::min(all, m_maxVisible) : all;
    return {400, h + 2 * frameWidth()};
}

QSize ScrollRows::minimumSizeHint() const { return {100, sizeHint().height()}; }

void ScrollRows::paintEvent(QPaintEvent* event)
{
    layOut();
    const int n = rows();
    if (n == 0)
        return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const int first = std::max(0, rowAt(std::max(0, event->rect().top())));
    int last = rowAt(event->rect().bottom());
    if (last < 0)
        last = n - 1;
    for (int i = first; i <= last; ++i) {
        const QRect r = rowRect(i);
        if (i == m_row && hasFocus())
            p.fillRect(r, Theme::alpha(Theme::info(), 0.08));
        // A pen, font or clip that paintRow() sets must not reach the next row or the ring.
        p.save();
        paintRow(p, i, r);
        p.restore();
    }
    // The keyboard's place: a ring around the button it is on.
    if (hasFocus() && m_row >= first && m_row <= last && m_part >= 0) {
        const QList<Part> all = parts(m_row);
        if (m_part < all.size())
            Theme::drawRounded(p, QRectF(all.at(m_part).rect).adjusted(1, 1, -1, -1), 4, QColor(),
                               Theme::alpha(Theme::brand(), 0.5));
    }
}

void ScrollRows::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Heights may follow the width.
    m_dirty = true;
    layOut();
}

void ScrollRows::scrollContentsBy(int, int)
{
    // Scrolling by the user or by scrollToRow() sets a new anchor; updateRanges() only applies the
    // one it has.
    if (!m_settingScroll)
        rememberAnchor();
    m_startsValid = false;
    viewport()->update();
    PaintedItems::itemsChanged(this);
    emit rowsMoved();
}

void ScrollRows::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    if (row < 0 || event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // Found before moveTo(), which may scroll the row from under the pointer. A press beside the
    // buttons gives -1: the row is chosen, but the release presses nothing.
    const int part = partAt(row, at, true);
    m_downRow = row;
    m_downPart = part;
    moveTo(row, part >= 0 ? part : firstPressable(row));
}

void ScrollRows::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    const int downRow = m_downRow;
    const int downPart = m_downPart;
    // Cleared on any release and before press(), since pressed() may change the rows.
    m_downRow = m_downPart = -1;
    if (event->button() != Qt::LeftButton || row < 0 || row != downRow || downPart < 0)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    if (partAt(row, at, true) == downPart)
        press(row, downPart);
}

void ScrollRows::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    const int part = row >= 0 ? partAt(row, at, true) : -1;
    viewport()->setCursor(part >= 0 && parts(row).at(part).enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ScrollRows::keyPressEvent(QKeyEvent* event)
{
    const int n = rows();
    // Callers check n > 0 first, as std::clamp() needs a lower bound not above the upper one.
    const auto go = [&](int row) {
        row = std::clamp(row, 0, n - 1);
        moveTo(row, firstPressable(row));
    };
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (n > 0)
            go(m_row < 0 ? 0 : m_row + (event->key() == Qt::Key_Up ? -1 : 1));
        // Returning without the base call keeps QAbstractScrollArea from scrolling on the same
        // key.
        return;
    case Qt::Key_Home:
        if (n > 0)
            go(0);
        return;
    case Qt::Key_End:
        if (n > 0)
            go(n - 1);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (n > 0) {
            // A viewport's height up or down: down to the row under that
            // place, up to the first row whose top is at or below it, so
            // Page Up then Page Down come back to the same row.
            const int from = std::max(0, m_row);
            const int page = viewport()->height();
            if (event->key() == Qt::Key_PageUp) {
                const int y = m_tops.at(from) - page;
                // With rows of 50 and a page of 200, Page Up from row 6 (top 300) looks for 100
                // and finds row 2.
                go(y <= 0 ? 0 : int(std::lower_bound(m_tops.begin(), m_tops.end(), y) - m_tops.begin()));
            } else {
                // From row 2 (top 100) the place is 300, which is row 6 again. Staying one below
                // the content's height keeps the search on the last row at the end of the list.
                const int y = std::min(m_tops.at(from) + page, m_tops.last() - 1);
                go(int(std::upper_bound(m_tops.begin(), m_tops.end(), y) - m_tops.begin()) - 1);
            }
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (n > 0 && m_row >= 0) {
            const QList<Part> all = partsOf(m_row, viewport()->width());
            const int step = event->key() == Qt::Key_Left ? -1 : 1;
            // Parts that are no buttons are stepped over, and the ends do not wrap. From -1, Right
            // starts at part 0 and Left finds nothing.
            for (int i = m_part + step; i >= 0 && i < all.size(); i += step)
                if (all.at(i).pressable) {
                    moveTo(m_row, i);
                    break;
                }
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_row >= 0)
            press(m_row, m_part);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void ScrollRows::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Set directly and not through moveTo(), so taking the focus neither scrolls nor emits
    // currentRowChanged().
    if (m_row < 0 && rows() > 0) {
        const auto [first, last] = rowsInView();
        if (first <= last)
            m_row = first, m_part = firstPressable(first);
    }
    viewport()->update();
    const int start = itemStart(m_row);
    if (start >= 0)
        PaintedItems::focusMoved(this, start + std::max(0, m_part));
}

void ScrollRows::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool ScrollRows::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tipAt(rowAt(help->pos().y()), help->pos());
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, viewport());
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

QString ScrollRows::tipAt(int row, const QPoint& at) const
{
    // The topmost part that has a tip answers; one without lets the part under it speak.
    const QList<Part> all = parts(row);
    for (int i = int(all.size()) - 1; i >= 0; --i)
        if (all.at(i).rect.contains(at) && !all.at(i).tip.isEmpty())
            return all.at(i).tip;
    return {};
}

// --- assistive technology: the parts of the rows in view ---

void ScrollRows::partsChanged()
{
    // itemStarts() compares only the first row and the number of rows in view, so a changed number
    // of parts would go unseen with the flag still set.
    m_startsValid = false;
    PaintedItems::itemsChanged(this);
}

const QList<int>& ScrollRows::itemStarts() const
{
    const auto [first, last] = rowsInView();
    if (m_startsValid && m_startsFirst == first && m_starts.size() == std::max(0, last - first + 1) + 1)
        return m_starts;
    m_starts.clear();
    m_starts << 0;
    // Rows 3 to 5 with 2, 1 and 3 parts give 0, 2, 3, 6: row 4 begins at item 2, and the last
    // entry is the count of items.
    for (int r = first; r <= last; ++r)
        m_starts << m_starts.last() + int(partsOf(r, viewport()->width()).size());
    m_startsFirst = first;
    m_startsValid = true;
    return m_starts;
}

int ScrollRows::itemStart(int row) const
{
    const QList<int>& starts = itemStarts();
    const int i = row - m_startsFirst;
    return i < 0 || i + 1 >= starts.size() ? -1 : starts.at(i);
}

int ScrollRows::paintedCount() const { return itemStarts().last(); }

PaintedItems::Item ScrollRows::paintedItem(int index) const
{
    Item item;
    const QList<int>& starts = itemStarts();
    if (index < 0 || index >= starts.last())
        return item;
    const QPoint origin = viewport()->geometry().topLeft();
    // With starts 0, 2, 3, 6 from row 3 on, item 4 is part 1 of row 5. A row without parts shares
    // its start with the next one and is skipped.
    const int i = int(std::upper_bound(starts.begin(), starts.end(), index) - starts.begin()) - 1;
    const int r = m_startsFirst + i;
    index -= starts.at(i);
    {
        const QList<Part> all = parts(r);
        if (index >= all.size())
            return item;
        const Part& p = all.at(index);
        item.role = p.role;
        item.name = p.name;
        item.description = p.description;
        item.rect = p.rect.translated(origin);
        // Agrees with focusMoved() in moveTo(): when m_part is -1, the row's first part stands for
        // it.
        item.focused = r == m_row && index == std::max(0, m_part);
        item.checkable = p.checkable;
        item.checked = p.checked;
        item.enabled = p.enabled;
        if (p.pressable && p.enabled)
            item.actions = {p.checkable ? QAccessibleActionInterface::toggleAction()
                                        : QAccessibleActionInterface::pressAction()};
        return item;
    }
    return item;
}

void ScrollRows::paintedAction(int index, const QString& action)
{
    if (action != QAccessibleActionInterface::pressAction() && action != QAccessibleActionInterface::toggleAction())
        return;
    const QList<int>& starts = itemStarts();
    if (index < 0 || index >= starts.last())
        return;
    const int i = int(std::upper_bound(starts.begin(), starts.end(), index) - starts.begin()) - 1;
    // Goes through the same checks as a click, but leaves the current row where it is.
    press(m_startsFirst + i, index - starts.at(i));
}

// --- painted controls ---

void ScrollRows::paintButton(QPainter& p, const QRect& rect, PGButton::Kind kind, const QString& symbol,
                             const QString& text, bool enabled, bool busy) const
{
    const qreal dpr = devicePixelRatioF();
    const int step = m_spinStep;
    PGButtonBody::paint(p, QRectF(rect), kind, false, enabled,
                        [&](QPainter& painter, const QRectF& content, const QColor& fg) {
                            painter.setFont(PGButtonBody::font(kind));
                            painter.setPen(fg);
                            qreal x = content.left();
                            // A busy button has the spinner in the symbol's place, even when it
                            // has no symbol. The text then starts 16 further on: 11 for the icon
                            // and a gap of 5.
                            if (!symbol.isEmpty() || busy) {
                                const QRectF r(x, content.center().y() - 5.5, 11, 11);
                                if (busy)
                                    Spinner::paint(painter, r, step, fg);
                                else
                                    painter.drawPixmap(r.toRect(), Icons::pixmap(symbol, fg, 11, dpr));
                                x += 16;
                            }
                            painter.drawText(QRectF(x, content.top(), content.right() - x, content.height()),
                                             Qt::AlignVCenter | Qt::AlignLeft, text);
                        });
}

void ScrollRows::paintIconButton(QPainter& p, const QRect& rect, const QString& symbol, const QColor& tone, int px,
                                 bool enabled) const
{
    const qreal dpr = devicePixelRatioF();
    PGAnyButtonStyle::Configuration c;
    c.rect = QRectF(rect);
    c.enabled = enabled;
    // Captures by reference, so `c` must be drawn before this method returns. It paints in `tone`,
    // not in the colour handed to it, and so has to fade that itself when the button is off.
    c.label = [&](QPainter& painter, const QRectF& box, const QColor&) {
        QColor t = tone;
        if (!enabled)
            t.setAlphaF(float(t.alphaF() * PGButtonBody::disabledOpacity));
        painter.drawPixmap(QPointF(box.center().x() - px / 2.0, box.center().y() - px / 2.0),
                           Icons::pixmap(symbol, t, px, dpr));
    };
    PGAnyButtonStyle::plain().draw(p, c);
}

void ScrollRows::paintSpinner(QPainter& p, const QRect& rect, const QColor& color) const
{
    Spinner::paint(p, QRectF(rect), m_spinStep, color);
}

void ScrollRows::setSpinning(bool on)
{
    // Turning off a list that never spun ends here, so the timer is made only at the first start.
    if (on == isSpinning())
        return;
    if (!m_spin) {
        m_spin = new QTimer(this);
        m_spin->setInterval(Spinner::StepMs);
        connect(m_spin, &QTimer::timeout, this, [this] {
            // The painted spinners share this step and turn together. It is kept over a stop, and
            // the next start goes on from it.
            m_spinStep = (m_spinStep + 1) % Spinner::Ticks;
            viewport()->update();
        });
    }
    if (on)
        m_spin->start();
    else
        m_spin->stop();
}

bool ScrollRows::isSpinning() const { return m_spin && m_spin->isActive(); }
