/*
 * Keeps the current row, the scroll position and the items for assistive technology steady while a
 * list of keyed rows changes or scrolls. setKeys() matches the old keys with the new ones and
 * moves the current row and the view along. Keys, mouse and focus change the position through
 * PaintedRows, after which announceCurrent() reports it. Item numbers come from one walk over
 * exposedRows(), which itemAt(), itemIndex() and paintedCount() share, so they hold only until the
 * view, the current row or the rows change.
 */
#include "user/people/PeopleRowsView.h"

#include "core/KeptRows.h"

#include <QAccessibleActionInterface>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <utility>

#include <algorithm>

PeopleRowsView::PeopleRowsView(QWidget* parent) : PaintedRows(parent) {}

QString PeopleRowsView::keyOf(int row) const { return m_keys.value(row); }

// Gives -1 for an unknown key and the first row when a key occurs twice.
int PeopleRowsView::rowOfKey(const QString& key) const { return int(m_keys.indexOf(key)); }

QScrollArea* PeopleRowsView::scroller() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    return nullptr;
}

// The view's top edge in this widget's coordinates. It is negative while something above the rows
// is in view: rows that start 100 px below the viewport's top give -100.
int PeopleRowsView::viewTop() const
{
    if (QScrollArea* area = scroller())
        return mapFrom(area->viewport(), QPoint(0, 0)).y();
    return visibleRegion().boundingRect().top();
}

int PeopleRowsView::viewHeight() const
{
    if (QScrollArea* area = scroller())
        return area->viewport()->height();
    return visibleRegion().boundingRect().height();
}

// First and last row in view, both included, or -1 twice when none is.
std::pair<int, int> PeopleRowsView::rowsInView() const
{
    const int n = rows();
    if (n == 0 || height() <= 0)
        return {-1, -1};
    const int top = viewTop();
    const int bottom = top + viewHeight() - 1;
    if (bottom < 0 || top >= height())
        return {-1, -1};
    const int first = rowAt(std::max(0, top));
    const int last = rowAt(std::min(height() - 1, bottom));
    // A bottom pixel that hits no row counts as the last row, so the range stays closed at the
    // end.
    return {first, last < 0 ? n - 1 : last};
}

void PeopleRowsView::revealCurrent()
{
    // Each call from outside gets a fresh allowance of three further looks; reveal() itself must
    // not reset it, or it would repeat without end.
    m_retries = 0;
    reveal();
}

void PeopleRowsView::reveal()
{
    QScrollArea* area = scroller();
    const QRect r = rowRect(currentRow());
    if (!area || !area->widget() || r.isEmpty() || !area->widget()->isAncestorOf(this))
        return;
    const QPoint centre = mapTo(area->widget(), r.center());
    // The margin reaches from the row's centre just past its edges, so the whole row is asked for:
    // 41 px each way for a row of 80.
    area->ensureVisible(centre.x(), centre.y(), 0, r.height() / 2 + 1);
    // The layouts around the rows may still move them (rows just laid out,
    // a section above made again): look again once they have caught up.
    if (m_retries < 3 && !m_revealPending) {
        ++m_retries;
        m_revealPending = true;
        QTimer::singleShot(0, this, [this] {
            m_revealPending = false;
            reveal();
        });
    }
}

void PeopleRowsView::setKeys(QStringList keys)
{
    // The old keys are kept aside because the matching below needs both lists.
    const QStringList before = std::exchange(m_keys, std::move(keys));
    const int oldRow = currentRow();
    const int oldPart = currentPart();

    // The row at the top of the view and how far the view is into it.
    QScrollArea* area = scroller();
    int anchor = -1;
    int into = 0;
    int top = 0;
    // The offset comes from the row positions before reset(), the scroll target further down from
    // those after it.
    if (area && rows() > 0 && area->widget() && area->widget()->isAncestorOf(this)) {
        top = viewTop();
        anchor = rowAt(std::max(0, top));
        if (anchor >= 0)
            into = top - rowRect(anchor).top();
    }

    // Where each row of before went (-1: gone).
    const QList<int> from = KeptRows::match(
        int(before.size()), int(m_keys.size()), [&before](int i) -> const QString& { return before.at(i); },
        [this](int i) -> const QString& { return m_keys.at(i); });
    // Turns the match round. from gives the old row of each new one, to the new row of each old
    // one: with A B C becoming B C D, from is 1, 2, -1 and to is -1, 0, 1.
    QList<int> to(before.size(), -1);
    for (int i = 0; i < from.size(); ++i)
        if (from.at(i) >= 0)
            to[from.at(i)] = i;
    // A row of before, or the nearest kept row after it (before it at the end).
    auto follow = [&](int row) {
        if (row < 0 || row >= to.size())
            return -1;
        for (int i = row; i < to.size(); ++i)
            if (to.at(i) >= 0)
                return to.at(i);
        for (int i = row - 1; i >= 0; --i)
            if (to.at(i) >= 0)
                return to.at(i);
        return -1;
    };

    reset();
    const int n = rows();
    if (n == 0)
        return;

    // The number belonged to the old list; the next mouse move finds the row again.
    m_hover = -1;
    const bool same = oldRow >= 0 && oldRow < to.size() && to.at(oldRow) >= 0;
    // When no old row is left to follow, the old number is kept within the new range: row 5 in a
    // list of 3 becomes row 2.
    int row = follow(oldRow);
    if (row < 0)
        row = std::clamp(oldRow, 0, n - 1);
    // The button is kept only if the row itself survived. On a neighbour the position falls back
    // to the whole row, so the next Return isn't aimed at another entry's button.
    const int part = same ? oldPart : -1;
    if (row != currentRow() || (same && part != currentPart())) {
        setCurrent(row, part);
        announceCurrent();
    }

    const int kept = follow(anchor);
    if (area && kept >= 0) {
        const int wanted = rowRect(kept).top() + (anchor >= 0 && to.value(anchor, -1) == kept ? into : 0);
        const int delta = wanted - top;
        if (delta != 0) {
            QScrollBar* bar = area->verticalScrollBar();
            const int value = bar->value() + delta;
            // The bar cuts the value to its present range, which can still be that of the old
            // content.
            bar->setValue(value);
            if (bar->value() != value) // the new length is not laid out yet
                QTimer::singleShot(0, bar, [bar, value] { bar->setValue(value); });
        }
    }
}

void PeopleRowsView::keyPressEvent(QKeyEvent* event)
{
    const int n = rows();
    if (n == 0)
        return PaintedRows::keyPressEvent(event);
    const int row = currentRow();
    const int page = std::max(1, viewHeight());
    int to = -1;
    switch (event->key()) {
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = n - 1; break;
    case Qt::Key_PageDown: {
        // With gapless rows of 80 px and a view of 300, row 2 goes to the row at 160 + 300 = 460,
        // row 5. std::max moves at least one row on when a row is taller than the view, and past
        // the end the last row is taken.
        const int at = rowAt(rowRect(row).top() + page);
        to = at < 0 ? n - 1 : std::max(at, std::min(row + 1, n - 1));
        break;
    }
    case Qt::Key_PageUp: {
        // The same upwards: from row 5, 400 - 300 = 100 lies in row 1. std::min moves up at least
        // one row until the first is reached.
        const int at = rowAt(std::max(0, rowRect(row).top() - page));
        to = std::min(at < 0 ? 0 : at, std::max(row - 1, 0));
        break;
    }
    default:
        // The base class may have moved the row or the part, so both are revealed and announced
        // whatever the key was.
        PaintedRows::keyPressEvent(event);
        revealCurrent();
        announceCurrent();
        return;
    }
    if (to != row)
        setCurrentRow(to);
    revealCurrent();
    announceCurrent();
    // Accepted even if the row stayed the same, so Home on the first row doesn't travel on to the
    // scroll area.
    event->accept();
}

void PeopleRowsView::mousePressEvent(QMouseEvent* event)
{
    PaintedRows::mousePressEvent(event);
    announceCurrent();
}

void PeopleRowsView::showEvent(QShowEvent* event)
{
    PaintedRows::showEvent(event);
    // Scrolling changes which rows are items.
    QScrollArea* area = scroller();
    QScrollBar* bar = area ? area->verticalScrollBar() : nullptr;
    // Looked up at each show, as the parents may have changed. The comparison keeps repeated shows
    // from connecting the same bar twice.
    if (bar && bar != m_watchedBar) {
        if (m_watchedBar)
            disconnect(m_watchedBar, nullptr, this, nullptr);
        m_watchedBar = bar;
        connect(bar, &QScrollBar::valueChanged, this, [this] { PaintedItems::itemsChanged(this); });
    }
}

// Rows in view plus the current row, in ascending order, so the focused item exists even when
// scrolled away: with 4 to 6 in view and 1 current, the result is 1, 4, 5, 6.
QList<int> PeopleRowsView::exposedRows() const
{
    QList<int> out;
    const auto [first, last] = rowsInView();
    const int current = rows() > 0 ? currentRow() : -1;
    if (current >= 0 && (first < 0 || current < first))
        out << current;
    if (first >= 0)
        for (int r = first; r <= last; ++r)
            out << r;
    if (current >= 0 && first >= 0 && current > last)
        out << current;
    return out;
}

// Counts through the parts of the exposed rows. With rows 4 to 6 of three parts each, index 4 is
// past row 4's three and gives row 5, part 1.
std::pair<int, int> PeopleRowsView::itemAt(int index) const
{
    if (index < 0)
        return {-1, -1};
    for (int row : exposedRows()) {
        const int n = partCount(row);
        if (index < n)
            return {row, index};
        index -= n;
    }
    return {-1, -1};
}

// The inverse of itemAt(): row 5, part 1 gives 3 + 1 = 4. A row that isn't exposed or a part out
// of range gives -1.
int PeopleRowsView::itemIndex(int row, int part) const
{
    int index = 0;
    for (int r : exposedRows()) {
        if (r == row)
            return part >= 0 && part < partCount(r) ? index + part : -1;
        index += partCount(r);
    }
    return -1;
}

int PeopleRowsView::paintedCount() const
{
    int n = 0;
    for (int row : exposedRows())
        n += partCount(row);
    return n;
}

PaintedItems::Item PeopleRowsView::paintedItem(int index) const
{
    Item item;
    const auto [row, part] = itemAt(index);
    const QList<Part> all = parts(row);
    // An index without an item arrives here as part -1 and gets an empty item.
    if (part < 0 || part >= all.size())
        return item;
    const Part& p = all.at(part);
    item.role = p.role;
    item.name = p.name;
    item.description = p.description;
    item.rect = p.rect;
    // Part -1, the row as a whole, counts as part 0, the same reading as in announceCurrent().
    item.focused = row == currentRow() && part == std::max(0, currentPart());
    item.checkable = p.checkable;
    item.checked = p.checked;
    item.enabled = p.enabled;
    if (p.pressable && p.enabled)
        item.actions = {p.checkable ? QAccessibleActionInterface::toggleAction() : QAccessibleActionInterface::pressAction()};
    return item;
}

void PeopleRowsView::paintedAction(int index, const QString& action)
{
    if (action != QAccessibleActionInterface::pressAction() && action != QAccessibleActionInterface::toggleAction())
        return;
    // The index is resolved against the rows exposed now, and the press takes the row and part
    // found.
    const auto [row, part] = itemAt(index);
    if (row >= 0)
        press(row, part);
}

void PeopleRowsView::announceCurrent()
{
    if (rows() > 0)
        PaintedItems::focusMoved(this, itemIndex(currentRow(), std::max(0, currentPart())));
}

void PeopleRowsView::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint().y());
    if (row != m_hover) {
        // Both the row left and the row entered are repainted, and only when the mouse crosses
        // from one to the other.
        updateRow(m_hover);
        m_hover = row;
        updateRow(m_hover);
    }
    PaintedRows::mouseMoveEvent(event);
}

void PeopleRowsView::leaveEvent(QEvent* event)
{
    updateRow(m_hover);
    m_hover = -1;
    PaintedRows::leaveEvent(event);
}

void PeopleRowsView::focusInEvent(QFocusEvent* event)
{
    PaintedRows::focusInEvent(event);
    // Tabbing into rows that are scrolled away brings the current one into view before it is
    // announced.
    revealCurrent();
    announceCurrent();
}
