/*
 * Turns a scroll offset in pixels into a range of equal-height rows and paints, hit-tests and
 * exposes only that range. The vertical scroll bar's value is the one source of position:
 * painting, rowAt() and the accessible items all divide it by m_rowHeight. A subclass supplies the
 * rows and calls rowsChanged() after a change, which drops a stale selection, resets the scroll
 * ranges and keeps the place. Mouse and keyboard selection both end in selectRows(), which orders
 * and clamps the range, and copySelection() reads it back. Unless setWidest() was called, the
 * sideways range grows as wider rows get painted.
 */
#include "kit/LineView.h"

#include "core/API.h"
#include "kit/Clipboard.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

LineView::LineView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(m_rowHeight);
    horizontalScrollBar()->setSingleStep(20);
    m_advance = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M'));
    PaintedItems::expose(this, this, QAccessible::List);
    // Accessible items are numbered from the first row in view, so scrolling gives the same index
    // another row and has to be announced.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PaintedItems::itemsChanged(this); });
}

std::pair<qsizetype, qsizetype> LineView::rowsInView() const
{
    const int y0 = verticalScrollBar()->value();
    const qsizetype first = y0 / m_rowHeight;
    // The last pixel in view is y0 + height - 1: with 16 px rows, scroll 40 and height 100, the
    // rows are 40 / 16 = 2 to 139 / 16 = 8. With no rows, last is -1 and so below first.
    const qsizetype last = std::min<qsizetype>(rowCount() - 1, (qint64(y0) + viewport()->height() - 1) / m_rowHeight);
    return {first, last};
}

int LineView::paintedCount() const
{
    if (showsLine())
        return (m_busy.isEmpty() ? m_placeholder : m_busy).isEmpty() ? 0 : 1;
    const auto [first, last] = rowsInView();
    return int(std::max<qsizetype>(0, last - first + 1));
}

PaintedItems::Item LineView::paintedItem(int index) const
{
    Item it;
    // Rows are measured in the viewport, but an item's rectangle is in the coordinates of the
    // whole widget, hence the offset.
    const QPoint origin = viewport()->geometry().topLeft();
    if (showsLine()) {
        it.role = QAccessible::StaticText;
        it.name = m_busy.isEmpty() ? m_placeholder : m_busy;
        it.rect = viewport()->geometry();
        return it;
    }
    const qsizetype row = rowsInView().first + index;
    it.role = QAccessible::ListItem;
    it.name = rowSpoken(row);
    it.rect = QRect(origin + QPoint(0, int(qint64(row) * m_rowHeight - verticalScrollBar()->value())),
                    QSize(viewport()->width(), m_rowHeight));
    it.focused = row == m_selLast;
    it.actions = {QAccessibleActionInterface::pressAction()};
    return it;
}

// Press selects the row, as a click does.
void LineView::paintedAction(int index, const QString& action)
{
    if (action != QAccessibleActionInterface::pressAction() || showsLine() || !m_selectable)
        return;
    const qsizetype row = rowsInView().first + index;
    selectRows(row, row);
}

void LineView::setRowHeight(int h)
{
    // Kept at 1 or more, because the row arithmetic divides by it.
    m_rowHeight = std::max(1, h);
    verticalScrollBar()->setSingleStep(m_rowHeight);
    updateRanges();
}

int LineView::scrollX() const { return horizontalScrollBar()->value(); }

void LineView::setPlaceholder(const QString& text)
{
    m_placeholder = text;
    viewport()->update();
    PaintedItems::itemsChanged(this);
}

void LineView::setBusy(const QString& text)
{
    m_busy = text;
    viewport()->update();
    PaintedItems::itemsChanged(this);
}

void LineView::updateRanges()
{
    const qint64 total = qint64(rowCount()) * m_rowHeight;
    const int page = viewport()->height();
    // Computed in 64 bits and clamped before the cast, since a scroll bar holds an int. 1000 rows
    // of 16 px in a 400 px page give 16000 - 400 = 15600; rows that fit the page give 0.
    const qint64 maxV = std::clamp<qint64>(total - page, 0, std::numeric_limits<int>::max());
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setRange(0, int(maxV));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, m_widest - viewport()->width()));
}

void LineView::rowsChanged(qsizetype insertedAtTop)
{
    QScrollBar* v = verticalScrollBar();
    const int before = v->value();
    const qsizetype n = rowCount();
    // Rows inserted at the top shift the row numbers, so a kept selection would cover other rows
    // than the ones chosen.
    if (m_selLast >= n || insertedAtTop)
        clearSelection();
    if (n == 0 && !m_widestKnown)
        m_widest = 0;
    // The new range must be in place first, or setValue() below would be held to the old maximum.
    // At scroll 160 with 5 rows of 16 px inserted, the view moves to 240; at 0 it stays put and
    // shows the new rows.
    updateRanges();
    if (insertedAtTop > 0 && before > 0) {
        const qint64 to = qint64(before) + qint64(insertedAtTop) * m_rowHeight;
        v->setValue(int(std::min<qint64>(to, v->maximum())));
    }
    viewport()->update();
    PaintedItems::itemsChanged(this);
}

qsizetype LineView::rowAt(int y) const
{
    const qint64 abs = qint64(verticalScrollBar()->value()) + y;
    // Tested before dividing, because integer division rounds towards zero: -5 / 16 is 0 and would
    // name row 0.
    if (abs < 0)
        return -1;
    const qsizetype row = qsizetype(abs / m_rowHeight);
    return row < rowCount() ? row : -1;
}

// A row cut by the top edge counts: at scroll 40 with 16 px rows this is row 2, which starts at
// 32.
qsizetype LineView::firstVisibleRow() const { return verticalScrollBar()->value() / m_rowHeight; }

void LineView::scrollToRow(qsizetype row, bool centre)
{
    if (row < 0 || row >= rowCount())
        return;
    const qint64 top = qint64(row) * m_rowHeight;
    const int page = viewport()->height();
    QScrollBar* v = verticalScrollBar();
    // Without centring the view moves as little as it can, and not at all for a row fully in view.
    // For row 50 of 16 px in a 100 px page at scroll 0: centred 800 - 42 = 758, otherwise 816 -
    // 100 = 716.
    qint64 to = v->value();
    if (centre)
        to = top - (page - m_rowHeight) / 2;
    else if (top < v->value())
        to = top;
    else if (top + m_rowHeight > v->value() + page)
        to = top + m_rowHeight - page;
    v->setValue(int(std::clamp<qint64>(to, 0, v->maximum())));
}

void LineView::scrollToTop() { verticalScrollBar()->setValue(0); }
bool LineView::isAtTop() const { return verticalScrollBar()->value() == 0; }

void LineView::setWidest(int px)
{
    m_widestKnown = true;
    m_widest = std::max(0, px);
    updateRanges();
}

void LineView::setSelectable(bool selectable)
{
    m_selectable = selectable;
    if (!selectable)
        clearSelection();
}

void LineView::selectAll()
{
    // Anchoring at row 0 makes a later Shift+click select from the top down to the clicked row.
    // With no rows, selectRows() clears the anchor again.
    m_anchor = 0;
    selectRows(0, rowCount() - 1);
}

void LineView::selectRows(qsizetype first, qsizetype last)
{
    const qsizetype n = rowCount();
    if (n == 0 || first < 0 || !m_selectable) {
        clearSelection();
        return;
    }
    // Either order is accepted, so dragging upwards from the anchor works: 5 and 2 select rows 2
    // to 5. The anchor itself is left to the callers.
    m_selFirst = std::clamp<qsizetype>(std::min(first, last), 0, n - 1);
    m_selLast = std::clamp<qsizetype>(std::max(first, last), 0, n - 1);
    viewport()->update();
}

void LineView::clearSelection()
{
    // The anchor goes too, so the next Shift+click starts a new selection instead of extending one
    // that is gone.
    m_selFirst = m_selLast = m_anchor = -1;
    viewport()->update();
}

QString LineView::rowsText(qsizetype first, qsizetype last) const
{
    QStringList out;
    for (qsizetype r = first; r <= last && r < rowCount(); ++r)
        out.append(rowText(r));
    return out.join(QLatin1Char('\n'));
}

QString LineView::selectedText() const
{
    // The row count can drop before rowsChanged() is called, so both ends of the selection are
    // checked against it here.
    if (m_selFirst < 0 || m_selFirst >= rowCount())
        return {};
    return rowsText(m_selFirst, std::min(m_selLast, rowCount() - 1));
}

void LineView::copySelection()
{
    if (m_selFirst < 0 || m_selFirst >= rowCount())
        return;
    if (std::function<QString()> source = rowsTextSource(m_selFirst, std::min(m_selLast, rowCount() - 1))) {
        // Ten megabytes of rows take a good part of a second to decode and
        // join: the window answers meanwhile.
        API::aside(this, std::move(source), [](const QString& text) { Clipboard::setText(text); });
        return;
    }
    Clipboard::setText(selectedText());
}

void LineView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setFont(font());
    const QRect area = viewport()->rect();
    if (!m_busy.isEmpty() || rowCount() == 0) {
        m_paintedRows = 0;
        m_paintedChars = 0;
        const QString text = m_busy.isEmpty() ? m_placeholder : m_busy;
        p.setPen(m_busy.isEmpty() ? Theme::faint() : Theme::muted());
        p.drawText(area.adjusted(14, 14, -14, -14), Qt::AlignLeft | Qt::AlignTop, text);
        return;
    }
    const int y0 = verticalScrollBar()->value();
    const qsizetype first = y0 / m_rowHeight;
    const qsizetype last = std::min<qsizetype>(rowCount() - 1, (qint64(y0) + area.height()) / m_rowHeight);
    int widest = m_widest;
    m_paintedRows = int(std::max<qsizetype>(0, last - first + 1));
    m_paintedChars = 0;
    for (qsizetype r = first; r <= last; ++r) {
        const QRect rect(0, int(qint64(r) * m_rowHeight - y0), area.width(), m_rowHeight);
        if (r >= m_selFirst && r <= m_selLast && m_selFirst >= 0)
            p.fillRect(rect, Theme::alpha(Theme::info(), 0.22));
        paintRow(p, r, rect);
        if (!m_widestKnown)
            widest = std::max(widest, rowWidth(r));
    }
    // The local width starts at m_widest, so here it can only grow, and the range is touched only
    // when it did.
    if (widest != m_widest) {
        m_widest = widest;
        horizontalScrollBar()->setRange(0, std::max(0, m_widest - viewport()->width()));
    }
}

void LineView::paintColumns(QPainter& p, const QRect& rect, int left, qsizetype length,
                            const std::function<QString(qsizetype, qsizetype)>& part)
{
    const qreal adv = std::max<qreal>(1, m_advance);
    const qreal x0 = qreal(left) - scrollX(); // where column 0 falls in the viewport
    const qreal width = viewport()->width();
    // With 8 px characters, sideways scroll 800, left 0 and a 400 px viewport, from = 100 - 8 = 92
    // and to = 150 + 8 = 158, so 66 characters are fetched. Both ends are held to the row, and a
    // row that ends well left of the view gives to <= from and draws nothing.
    qsizetype from = std::max<qsizetype>(0, qsizetype(std::floor(-x0 / adv)) - ColumnMargin);
    const qsizetype to = std::min<qsizetype>(length, qsizetype(std::ceil((width - x0) / adv)) + ColumnMargin);
    if (to <= from)
        return;
    QString s = part(from, to - from);
    // A character of two halves cut at either end of the slice is left out
    // (it lies in the margin, out of view).
    if (!s.isEmpty() && s.front().isLowSurrogate()) {
        s.remove(0, 1);
        // Keeps the remaining characters on their columns, since the drawing position is computed
        // from this index.
        ++from;
    }
    if (!s.isEmpty() && s.back().isHighSurrogate())
        s.chop(1);
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    m_paintedChars = std::max(m_paintedChars, s.size());
    const QFontMetricsF fm(p.font());
    // Centres the line of text in the row: an 18 px row with font height 14 and ascent 11 puts the
    // baseline 2 + 11 = 13 px down.
    const qreal baseline = rect.y() + (rect.height() - fm.height()) / 2 + fm.ascent();
    p.drawText(QPointF(x0 + qreal(from) * adv, baseline), s);
}

void LineView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateRanges();
}

void LineView::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    if (!m_selectable)
        return;
    const qsizetype row = rowAt(e->position().toPoint().y());
    if (row < 0) {
        clearSelection();
        return;
    }
    if ((e->modifiers() & Qt::ShiftModifier) && m_anchor >= 0) {
        selectRows(m_anchor, row);
    } else {
        m_anchor = row;
        selectRows(row, row);
    }
}

void LineView::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton) || m_anchor < 0)
        return;
    // Each move event beyond an edge scrolls by one row, and the clamped y then picks the row at
    // that edge, so the selection follows the scrolling.
    const int y = e->position().toPoint().y();
    if (y < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - m_rowHeight);
    else if (y > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + m_rowHeight);
    const qsizetype row = rowAt(std::clamp(y, 0, viewport()->height() - 1));
    if (row >= 0)
        selectRows(m_anchor, row);
}

void LineView::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (e->key() == Qt::Key_Home && !(e->modifiers() & Qt::ShiftModifier)) {
        verticalScrollBar()->setValue(0);
        return;
    }
    if (e->key() == Qt::Key_End && !(e->modifiers() & Qt::ShiftModifier)) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        return;
    }
    // With a selection, an arrow collapses it to the row just outside its edge; at the first or
    // last row the key is swallowed. Without one, the base class handles the key.
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && m_selFirst >= 0) {
        const qsizetype at = e->key() == Qt::Key_Up ? m_selFirst - 1 : m_selLast + 1;
        if (at >= 0 && at < rowCount()) {
            m_anchor = at;
            selectRows(at, at);
            scrollToRow(at, false);
        }
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void LineView::changeEvent(QEvent* e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // The advance is renewed before fontChanged(), so a subclass can compute widths from
        // charAdvance() there. Widths measured in the old font are dropped, while one given
        // through setWidest() stays until it is set again.
        m_advance = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M'));
        if (!m_widestKnown)
            m_widest = 0;
        setRowHeight(fontMetrics().height() + 2);
        fontChanged();
    }
}
