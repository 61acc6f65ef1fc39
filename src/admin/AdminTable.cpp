/*
 * Shows a list of records in one table and keeps its column widths, its single row height and its
 * text-selection label in step with the rows. setRows replaces the model's rows, notes through
 * take what they ask of the height, sets the widths, then measures; the order matters because
 * wrapped text can only be measured at a known width. Measuring runs in slices on the event loop,
 * and the pass number tells a queued slice that it is out of date. The label covers one line at a
 * time and is hidden before a scroll, a press or a new set of rows.
 */
#include "admin/AdminTable.h"

#include "admin/AdminCellDelegate.h"
#include "kit/Theme.h"

#include <QHeaderView>
#include "kit/controls/Label.h"
#include <QMouseEvent>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

namespace {
// Column widths come from this many rows at most, so a long list is laid
// out without measuring every row.
constexpr int MeasuredRows = 200;
// Row heights are measured this many rows per turn of the event loop.
constexpr int RowsPerSlice = 100;
} // namespace

AdminTable::AdminTable(QWidget* parent) : ActionTable(parent), m_rows(new Admin::Rows(this))
{
    setItemDelegate(new AdminCellDelegate(this));
    setModel(m_rows);
    setSelectionMode(QAbstractItemView::NoSelection);
    horizontalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    Theme::setBackground(this, Qt::transparent);
    Theme::setRole(viewport(), QPalette::Base, Qt::transparent);
    viewport()->setAutoFillBackground(false);
    setBaseRowHeight(34);
    m_selectable = new Label(viewport());
    m_selectable->setObjectName(QStringLiteral("selectableLine"));
    m_selectable->setTextFormat(Qt::PlainText);
    m_selectable->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_selectable->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_selectable->setMouseTracking(true);
    m_selectable->hide();

    // A press comes from a button cell or from a clickable row, and the same test as in actionOf
    // tells them apart. A button cell with no lines counts as a plain cell of its row.
    connect(this, &ActionTable::pressed, this, [this](const QModelIndex& i) {
        const Admin::Cell* cell = m_rows->cell(i.row(), i.column());
        if (cell && cell->kind == Admin::Cell::Kind::Button && !cell->lines.isEmpty())
            emit buttonActivated(i.row());
        else
            emit rowActivated(i.row(), m_rows->row(i.row()).open);
    });
    connect(this, &ActionTable::menuRequested, this,
            [this](const QModelIndex& i, const QPoint& at) { emit menuRequested(i.row(), at); });
    // A wrapping line takes more or fewer lines as its column narrows or widens.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_wraps || m_layingColumns)
            return;
        fitRowHeight();
    });
    // What was measured of each row follows the row.
    connect(m_rows, &QAbstractItemModel::modelReset, this, [this] { m_measured.clear(); });
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        // The list may hold fewer rows than the model until contentHeight sizes it, so the count
        // is clamped: removing rows 3 to 9 from 5 entries takes out 2.
        if (first < m_measured.size())
            m_measured.remove(first, std::min<qsizetype>(last - first + 1, m_measured.size() - first));
    });
    connect(m_rows, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { m_measured.insert(first, last - first + 1, {}); });
    connect(m_rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        for (int r = from.row(); r <= to.row() && r < m_measured.size(); ++r)
            m_measured[r].clear();
    });
}

// The cell decides before its row: a button or menu keeps its own action inside a clickable row,
// and the other cells press the row.
ActionTable::Action AdminTable::actionOf(const QModelIndex& index) const
{
    const Admin::Cell* cell = m_rows->cell(index.row(), index.column());
    if (cell && cell->kind == Admin::Cell::Kind::Button && !cell->lines.isEmpty())
        return Action::Press;
    if (cell && cell->kind == Admin::Cell::Kind::Menu)
        return Action::Menu;
    if (index.isValid() && index.row() < m_rows->rowCount() && m_rows->row(index.row()).clickable)
        return Action::Press;
    return Action::None;
}

QRect AdminTable::lineRect(const QModelIndex& index, int line) const
{
    const Admin::Cell* cell = m_rows->cell(index.row(), index.column());
    if (!cell)
        return {};
    // A line past the end gives a null rectangle, which showSelectable answers by hiding the
    // label.
    return TableCells::lineRects(visualRect(index), AdminCellDelegate::kitCell(*cell)).value(line);
}

void AdminTable::showSelectable(const QModelIndex& index, int line)
{
    const Admin::Cell* cell = m_rows->cell(index.row(), index.column());
    const QRect box = lineRect(index, line);
    if (!cell || box.isNull())
        return hideSelectable();
    // Moves along the same line skip the text layout and only set the geometry again.
    if (m_selectableAt != index || m_selectableLine != line || m_selectable->isHidden()) {
        // The line as the cell shows it (wrapped, elided), in its font and colour.
        const TableCells::Line kit = AdminCellDelegate::kitLine(cell->lines.at(line));
        m_selectable->setFont(kit.font);
        Theme::setRole(m_selectable, QPalette::WindowText, kit.color);
        Theme::setRole(m_selectable, QPalette::Text, kit.color);
        m_selectable->setText(
            TableCells::shownLines(kit, box.width(), cell->elideMiddle ? Qt::ElideMiddle : Qt::ElideRight).join(QLatin1Char('\n')));
        m_selectableAt = index;
        m_selectableLine = line;
        if (auto* cells = qobject_cast<AdminCellDelegate*>(itemDelegate()))
            cells->setHiddenLine(index, line);
        viewport()->update(visualRect(index));
    }
    m_selectable->setGeometry(box.adjusted(0, 0, 0, 2));
    m_selectable->show();
}

void AdminTable::hideSelectable()
{
    if (m_selectable->isHidden())
        return;
    m_selectable->hide();
    if (auto* cells = qobject_cast<AdminCellDelegate*>(itemDelegate()))
        cells->setHiddenLine({}, -1);
    if (m_selectableAt.isValid())
        viewport()->update(visualRect(m_selectableAt));
    m_selectableAt = QPersistentModelIndex();
    m_selectableLine = -1;
}

void AdminTable::mouseMoveEvent(QMouseEvent* event)
{
    ActionTable::mouseMoveEvent(event);
    // The label stays on its line while it holds a selection.
    if (event->buttons() != Qt::NoButton || (m_selectable->isVisible() && m_selectable->hasSelectedText()))
        return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    const Admin::Cell* cell = index.isValid() ? m_rows->cell(index.row(), index.column()) : nullptr;
    if (cell) {
        const QList<QRect> boxes = TableCells::lineRects(visualRect(index), AdminCellDelegate::kitCell(*cell));
        for (int k = 0; k < boxes.size() && k < cell->lines.size(); ++k)
            if (cell->lines.at(k).selectable && boxes.at(k).contains(at))
                return showSelectable(index, k);
    }
    hideSelectable();
}

void AdminTable::mousePressEvent(QMouseEvent* event)
{
    hideSelectable(); // a press beside the label lets its selection go
    ActionTable::mousePressEvent(event);
}

void AdminTable::scrollContentsBy(int dx, int dy)
{
    hideSelectable();
    ActionTable::scrollContentsBy(dx, dy);
}

void AdminTable::setRows(QList<Admin::Row> rows)
{
    hideSelectable();
    // The key and the scroll position are read before the model takes the new rows, since a reset
    // drops the current index. The key, not the row number, finds the record again: one that moves
    // from row 2 to row 5 stays current.
    const QModelIndex current = currentIndex();
    const std::optional<QString> currentKey =
        current.isValid() && current.row() < m_rows->rowCount() ? std::optional<QString>(m_rows->row(current.row()).key)
                                                                : std::nullopt;
    const int scroll = verticalScrollBar()->value();
    const bool keptThroughReset = m_rows->setRows(std::move(rows));
    // take only raises these two, so they start over and every row is taken again; otherwise a
    // tall row long gone would keep the ceiling up.
    m_wraps = false;
    m_ceiling = 0;
    for (const Admin::Row& r : m_rows->rows())
        take(r);
    layoutColumns();
    fitRowHeight();
    if (keptThroughReset) {
        // The current row and the scroll position stay as a reload in place leaves them.
        const int row = currentKey ? m_rows->rowOf(*currentKey) : -1;
        if (row >= 0)
            selectionModel()->setCurrentIndex(m_rows->index(row, current.column()), QItemSelectionModel::NoUpdate);
        // The scroll bar clamps a value to its range, so the range must fit the new rows before
        // the old position is put back.
        updateGeometries();
        verticalScrollBar()->setValue(scroll);
    }
}

// Only the new row is taken, so the ceiling may stay higher than any row now needs. That can cost
// a longer measuring but not a wrong height, since the height comes from the content found.
void AdminTable::setRow(int r, Admin::Row row)
{
    if (m_selectableAt.isValid() && m_selectableAt.row() == r)
        hideSelectable();
    m_rows->setRow(r, std::move(row));
    if (r >= 0 && r < m_rows->rowCount())
        take(m_rows->row(r));
    fitRowHeight();
}

void AdminTable::take(const Admin::Row& row)
{
    for (const Admin::Cell& c : row.cells) {
        const TableCells::Cell cell = AdminCellDelegate::kitCell(c);
        m_wraps = m_wraps || TableCells::wraps(cell);
        m_ceiling = std::max(m_ceiling, TableCells::tallestContent(cell));
    }
}

// Raising the pass number retires slices still queued from an earlier call. The first slice runs
// before this returns, so a list of up to 100 rows has its final height at once.
void AdminTable::fitRowHeight()
{
    ++m_pass;
    m_next = 0;
    m_content = 0;
    measureSlice(m_pass);
}

void AdminTable::measureSlice(quint64 pass)
{
    if (pass != m_pass)
        return; // the rows or the widths changed since; a newer pass runs
    const int rows = m_rows->rowCount();
    const int end = std::min(rows, m_next + RowsPerSlice);
    // With 250 rows the slices end at 100, 200 and 250, the last two on later turns. A row that
    // reaches the ceiling ends the pass sooner, since no row can be taller.
    for (; m_next < end && m_content < m_ceiling; ++m_next)
        m_content = std::max(m_content, contentHeight(m_next));
    const int height = std::max(20, m_content + AdminCellDelegate::PadY * 2);
    // A finished pass sets the height in either direction, so this is where a list whose tall rows
    // are gone shrinks.
    if (m_next >= rows || m_content >= m_ceiling) {
        if (height != rowHeightPx())
            setBaseRowHeight(height);
        return;
    }
    // Until every row is measured the height only grows.
    if (height > rowHeightPx())
        setBaseRowHeight(height);
    // Queued on the table itself, so Qt drops a slice still waiting when the table is destroyed.
    QMetaObject::invokeMethod(this, [this, pass] { measureSlice(pass); }, Qt::QueuedConnection);
}

int AdminTable::contentHeight(int r) const
{
    const QList<Admin::Cell>& cells = m_rows->row(r).cells;
    // Sized on first use and again after a reset has cleared it; a mismatch discards the measures
    // of all rows.
    if (m_measured.size() != m_rows->rowCount())
        m_measured = QList<QList<TableCells::LineMeasure>>(m_rows->rowCount());
    QList<TableCells::LineMeasure>& kept = m_measured[r];
    qsizetype lines = 0;
    for (const Admin::Cell& c : cells)
        lines += c.lines.size();
    if (kept.size() != lines)
        kept = QList<TableCells::LineMeasure>(lines);
    const QHeaderView* h = horizontalHeader();
    int content = 0;
    qsizetype at = 0;
    for (int c = 0; c < cells.size(); ++c) {
        const Admin::Cell& cell = cells.at(c);
        // When no line wraps, -1 is passed in place of a width, as the height does not depend on
        // it.
        const int width = m_wraps ? h->sectionSize(c) - AdminCellDelegate::PadX * 2 : -1;
        // The row's measures lie end to end: cells with 2, 1 and 3 lines start at offsets 0, 2 and
        // 3 of a list of 6.
        const std::span<TableCells::LineMeasure> mine(kept.data() + at, size_t(cell.lines.size()));
        content = std::max(content, TableCells::contentHeight(AdminCellDelegate::kitCell(cell), width, mine));
        at += cell.lines.size();
    }
    return content;
}

// Gives each column the natural width of its widest cell among the first 200 rows; a wider cell
// further down does not widen it. The leftmost column with a stretch cell among those rows takes
// the spare width, and with none the last column does.
void AdminTable::layoutColumns()
{
    // The rows are measured once, after every column has its width.
    const QScopedValueRollback laying(m_layingColumns, true);
    const int columns = m_rows->columnCount();
    const int measured = std::min(m_rows->rowCount(), MeasuredRows);
    int stretch = -1;
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < columns; ++c) {
        int width = 0;
        for (int r = 0; r < measured; ++r) {
            const Admin::Cell* cell = m_rows->cell(r, c);
            if (!cell)
                continue;
            if (cell->stretch && stretch < 0)
                stretch = c;
            width = std::max(width, AdminCellDelegate::naturalWidth(*cell));
        }
        // Fixed mode comes first, because a column left in Stretch mode by an earlier call cannot
        // be sized by code.
        h->setSectionResizeMode(c, QHeaderView::Fixed);
        h->resizeSection(c, width);
    }
    if (stretch >= 0)
        h->setSectionResizeMode(stretch, QHeaderView::Stretch);
    else if (columns > 0)
        h->setStretchLastSection(true);
}
