/*
 * A table view that sizes itself to its rows, turns clicks and keys into pressed() and
 * menuRequested(), and describes its header and cells to accessibility as one flat list of items.
 * Row changes in the model and the layout setters lead to fitHeight(), which measures wrapped rows
 * through fitRows() before it settles the widget's height. Clicks, the Return key and accessible
 * presses meet in activate(), which acts on the cell's ActionRole. The flat list holds the visible
 * header sections first, then the cells row by row, so conversions between a cell and its number
 * go through headerItems().
 */
#include "kit/ActionTable.h"

#include "kit/Clipboard.h"
#include "kit/ShownText.h"
#include "kit/TableCells.h"
#include "kit/Theme.h"

#include <QAbstractItemDelegate>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
// Style sheets list the sides as top, right, bottom, left, while QMargins is built from left, top,
// right, bottom: QMargins(1, 2, 3, 4) becomes "2px 3px 4px 1px".
QString cssPadding(const QMargins& m)
{
    return QStringLiteral("%1px %2px %3px %4px").arg(m.top()).arg(m.right()).arg(m.bottom()).arg(m.left());
}
} // namespace

// Collects only the parts of the look that are set and replaces the view's whole style sheet with
// them. An invalid colour, null margins or a gap of 0 write no property, so that aspect keeps the
// value it would have without this sheet.
void ActionTable::applyLook(QTableView* view, const Look& look)
{
    QString sheet = QStringLiteral("QTableView { border: none;");
    if (look.fill.isValid())
        sheet += QStringLiteral(" background: %1;").arg(Theme::cssColor(look.fill));
    if (look.text.isValid())
        sheet += QStringLiteral(" color: %1;").arg(Theme::cssColor(look.text));
    if (look.selection.isValid())
        sheet += QStringLiteral(" selection-background-color: %1;").arg(Theme::cssColor(look.selection));
    if (look.selectionText.isValid())
        sheet += QStringLiteral(" selection-color: %1;").arg(Theme::cssColor(look.selectionText));
    sheet += QStringLiteral(" }");
    if (!look.cellPadding.isNull() || look.cellGap > 0 || look.rowLine.isValid()) {
        sheet += QStringLiteral(" QTableView::item {");
        if (!look.cellPadding.isNull())
            sheet += QStringLiteral(" padding: %1;").arg(cssPadding(look.cellPadding));
        if (look.cellGap > 0)
            sheet += QStringLiteral(" margin-right: %1px;").arg(look.cellGap);
        if (look.rowLine.isValid())
            sheet += QStringLiteral(" border-bottom: 1px solid %1;").arg(Theme::cssColor(look.rowLine));
        sheet += QStringLiteral(" }");
    }
    if (look.headerText.isValid() || look.headerLine.isValid() || !look.headerPadding.isNull()) {
        sheet += QStringLiteral(" QHeaderView::section { background: transparent; border: none;");
        if (look.headerText.isValid())
            sheet += QStringLiteral(" color: %1;").arg(Theme::cssColor(look.headerText));
        if (look.headerLine.isValid())
            sheet += QStringLiteral(" border-bottom: 1px solid %1;").arg(Theme::cssColor(look.headerLine));
        if (!look.headerPadding.isNull())
            sheet += QStringLiteral(" padding: %1;").arg(cssPadding(look.headerPadding));
        sheet += QStringLiteral(" }");
        // Follows the general section rule so that it overrides that rule's left padding for the
        // first column. A negative value means no override, and the value counts only when another
        // header setting has opened this block.
        if (look.firstHeaderPadLeft >= 0)
            sheet += QStringLiteral(" QHeaderView::section:first { padding-left: %1px; }").arg(look.firstHeaderPadLeft);
    }
    view->setStyleSheet(sheet);
}

ActionTable::ActionTable(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new TableCells(this));
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wrapped rows can be tall; scrolling by pixels lets one be read in parts instead of jumping
    // past it.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Keeps the user from dragging row heights, while setRowHeight() in fitRow() still works.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Uses clicked rather than activated, so a single click acts whatever the platform's setting
    // for activating items.
    connect(this, &QAbstractItemView::clicked, this, &ActionTable::activate);
    // Rows that scroll into view are measured then (fitRows()).
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Measuring rows is enough here: the table's own height comes from its first rows or from
        // the layout, not from rows reached by scrolling.
        if (m_wraps)
            fitRows();
    });
    // A stretched column that changes width changes how its text wraps.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // Wrapping to a new width can change the rows that make up the table's height, so the
        // height is worked out again too.
        if (m_wraps)
            fitHeight();
    });
    PaintedItems::expose(this, this, QAccessible::Table);
}

void ActionTable::setModel(QAbstractItemModel* model)
{
    // Done before the base call, while model() still returns the old model.
    if (QAbstractItemModel* old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QTableView::setModel(model);
    if (!model)
        return;
    // Connected after the base class has taken the model. Qt calls slots in connection order, so
    // the view and its headers already know the new rows when this measures them.
    auto refit = [this] {
        fitHeight();
        PaintedItems::itemsChanged(this);
    };
    connect(model, &QAbstractItemModel::modelReset, this, refit);
    connect(model, &QAbstractItemModel::rowsInserted, this, refit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, refit);
    connect(model, &QAbstractItemModel::dataChanged, this, [this] {
        // Changed data adds or removes no rows; it can alter the height only where a cell's text
        // wraps.
        if (m_wraps)
            fitHeight();
    });
    fitHeight();
}

void ActionTable::setBaseRowHeight(int px)
{
    // The header does not make a section smaller than its minimum, so the minimum is lowered
    // first; std::min keeps it from being raised. With a minimum of 24 and px at 20, the minimum
    // drops to 20 and the rows can be 20 high.
    verticalHeader()->setMinimumSectionSize(std::min(px, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(px);
    fitHeight();
}

int ActionTable::rowHeightPx() const { return verticalHeader()->defaultSectionSize(); }

void ActionTable::setWrapping(bool on)
{
    m_wraps = on;
    fitHeight();
}

void ActionTable::setBottomGap(int px)
{
    m_bottomGap = px;
    fitHeight();
}

// A positive number shows at most that many rows and scrolls to the rest, 0 makes the table as
// tall as all its rows, and a negative number gives up the fixed height so that the layout
// stretches the table.
void ActionTable::setMaxVisibleRows(int rows)
{
    m_maxVisible = rows;
    fitHeight();
}

// Sets the row to the tallest size hint among its cells with WrapRole, with the base height as the
// floor: base 28 with hints of 40 and 52 gives 52. A row outside the model is ignored, so callers
// need no range check.
void ActionTable::fitRow(int r)
{
    QAbstractItemModel* m = model();
    QAbstractItemDelegate* cells = itemDelegate();
    if (!m || !cells || r < 0 || r >= m->rowCount())
        return;
    const int base = rowHeightPx();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Set by hand, because setWordWrap(false) in the constructor leaves it out of the view's own
    // option.
    option.features |= QStyleOptionViewItem::WrapText;
    int h = base;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QModelIndex i = m->index(r, c);
        if (!i.data(WrapRole).toBool())
            continue;
        // The column's present width decides where the text breaks, which is why a resized section
        // calls for a new measurement.
        option.rect = QRect(0, 0, columnWidth(c), base);
        h = std::max(h, cells->sizeHint(option, i).height());
    }
    // This runs again on scrolling, so an unchanged height is left alone to spare the header a
    // needless resize.
    if (rowHeight(r) != h)
        setRowHeight(r, h);
}

void ActionTable::fitRows()
{
    QAbstractItemModel* m = model();
    if (!m || !itemDelegate())
        return;
    const int count = m->rowCount();
    // Only the rows that can be seen are measured: the ones the table's
    // height is taken from, and those in the viewport (the others keep the
    // base height until they scroll into view), so a long list costs a
    // screenful.
    const int sized = m_maxVisible > 0 ? std::min(count, m_maxVisible) : m_maxVisible == 0 ? count : 0;
    // With 100 rows, a limit of 5 and row 40 at the top of the viewport, this loop fits rows 0 to
    // 4 and the next one starts at row 40. A negative limit makes `sized` 0, leaving only the rows
    // in the viewport.
    for (int r = 0; r < sized; ++r)
        fitRow(r);
    // rowAt() returns -1 when no row lies at the top edge, which becomes row 0.
    const int top = std::max(0, rowAt(0));
    const int bottom = viewport()->height();
    // The position is read anew for each row, because a row that has just grown pushes the
    // following ones down and may end the loop sooner.
    for (int r = std::max(top, sized); r < count && rowViewportPosition(r) < bottom; ++r)
        fitRow(r);
}

// Fits the rows around the target before the base class computes the scroll position. Otherwise
// that position would rest on base heights, and rows growing as they come into view could push the
// target away from it.
void ActionTable::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (m_wraps && index.isValid() && model()) {
        // The rows a viewport above and below it, as they will stand.
        const int count = model()->rowCount();
        const int reach = viewport()->height();
        fitRow(index.row());
        // `y` sums the fitted heights until a viewport is covered: with a viewport of 300 and rows
        // of 50, the loop stops after six rows.
        for (int r = index.row() - 1, y = 0; r >= 0 && y < reach; --r) {
            fitRow(r);
            y += rowHeight(r);
        }
        for (int r = index.row() + 1, y = 0; r < count && y < reach; ++r) {
            fitRow(r);
            y += rowHeight(r);
        }
        updateGeometries(); // the scroll range of the rows as they now stand
    }
    QTableView::scrollTo(index, hint);
}

// Call this after anything that changes the number of rows, their heights or the limits. Rows are
// fitted first because the sum below reads their actual heights.
void ActionTable::fitHeight()
{
    if (m_wraps)
        fitRows();
    if (m_maxVisible < 0) {
        // Both bounds are reset, since an earlier setFixedHeight() set the minimum and the maximum
        // alike.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        updateGeometry();
        return;
    }
    const int count = model() ? model()->rowCount() : 0;
    const int shown = m_maxVisible > 0 ? std::min(count, m_maxVisible) : count;
    // The rows' real heights: a row height set after the table was made, or
    // rows grown to their text, count as they are.
    int rows = 0;
    // length() is the sum of all row heights, which serves when no row is left out; an empty model
    // gives 0, leaving the header, frame and gap.
    if (shown == count)
        rows = verticalHeader()->length();
    else
        for (int r = 0; r < shown; ++r)
            rows += rowHeight(r);
    QHeaderView* h = horizontalHeader();
    // Equal minimum and maximum mean the header was given a fixed height, which is used as it is.
    // Otherwise its size hint counts, as its current height may predate the next layout.
    const int head = h->isHidden() ? 0 : h->minimumHeight() == h->maximumHeight() ? h->height() : h->sizeHint().height();
    setVerticalScrollBarPolicy(shown < count ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // A header of 30, three rows of 28, no frame and a bottom gap of 4 give 30 + 84 + 0 + 4 = 118.
    setFixedHeight(head + rows + frameWidth() * 2 + m_bottomGap);
    updateGeometry();
}

// Outside the stretching mode the hint repeats the height fitHeight() fixed, so a layout is not
// told two different sizes.
QSize ActionTable::sizeHint() const
{
    return {QTableView::sizeHint().width(), m_maxVisible < 0 ? QTableView::sizeHint().height() : height()};
}

// A width of 0 lets a layout make the table narrower than its columns.
QSize ActionTable::minimumSizeHint() const { return {0, m_maxVisible < 0 ? 0 : height()}; }

// A cell without the role does nothing; otherwise the model supplies the Action value as an
// integer.
ActionTable::Action ActionTable::actionOf(const QModelIndex& index) const
{
    const QVariant a = index.data(ActionRole);
    return a.isValid() ? Action(a.toInt()) : Action::None;
}

// visualRect() is relative to the viewport, so the mapping starts there; mapping from the table
// itself would miss the header's height.
QPoint ActionTable::menuPoint(const QModelIndex& index) const
{
    return viewport()->mapToGlobal(visualRect(index).bottomLeft());
}

void ActionTable::activate(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    switch (actionOf(index)) {
    case Action::Press: emit pressed(index); break;
    case Action::Menu: emit menuRequested(index, menuPoint(index)); break;
    case Action::None: break;
    }
}

// m_rowMenus governs only menus asked for by right click or menu key. A cell whose action is Menu
// opens its menu through activate() whatever this flag says.
void ActionTable::askMenu(const QModelIndex& index, const QPoint& globalPos)
{
    if (index.isValid() && m_rowMenus)
        emit menuRequested(index, globalPos);
}

void ActionTable::keyPressEvent(QKeyEvent* event)
{
    QModelIndex at = currentIndex();
    // Handled ahead of the base class, which would copy the display text and ignore CopyRole. The
    // key is consumed even when no cell is current.
    if (event->matches(QKeySequence::Copy)) {
        if (at.isValid()) {
            // The whole value the cell stands for, where the model gives it;
            // else what the cell says.
            const QVariant value = at.data(CopyRole);
            Clipboard::setText(value.isValid() ? value.toString() : at.data(Qt::DisplayRole).toString());
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // Before any cell is current, Return acts on the first one. In an empty table `at` stays
        // invalid and activate() ignores it.
        if (!at.isValid() && model() && model()->rowCount() > 0)
            at = model()->index(0, 0);
        activate(at);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        askMenu(at, menuPoint(at));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex ActionTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // A list's rows, not a row's cells: Home and End reach its ends.
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void ActionTable::contextMenuEvent(QContextMenuEvent* event)
{
    // From the keyboard the menu belongs to the current row, wherever the
    // pointer rests.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        askMenu(currentIndex(), menuPoint(currentIndex()));
    } else {
        // The event arrives through the viewport, so its position already fits indexAt(). A point
        // below the last row gives an invalid index, which askMenu() drops.
        const QModelIndex i = indexAt(event->pos());
        askMenu(i, viewport()->mapToGlobal(event->pos()));
    }
    event->accept();
}

void ActionTable::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The same numbering as paintedItem() takes apart: with three columns and a visible header,
    // row 2, column 1 is item 3 + 2 * 3 + 1 = 10.
    if (current.isValid() && model())
        PaintedItems::focusMoved(this, headerItems() + current.row() * model()->columnCount() + current.column());
}

namespace {
// Each line break ("\r\n" is one) made `with`: a space to read the lines
// as one.
QString actionTableOneLine(QString text, QChar with = u' ')
{
    // The pair goes first; the loop below would turn it into two characters.
    text.replace(QLatin1String("\r\n"), QString(with));
    for (QChar& c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = with;
    return text;
}

// The glyphs cells draw as marks (states, a button's tick or cross, a house
// for a device, the row menu's dots): not words to read.
bool actionTableIsMark(QChar c)
{
    // Each of these fits in one UTF-16 unit, so comparing single QChars is enough.
    static const QString marks = QStringLiteral("\u25CF\u25CB\u2713\u2715\u2298\u2302\u2295\u25F7\u22EF\u2601\u26A0");
    return marks.contains(c);
}

// One line of a cell's text without the app's marks: one run of marks at
// its start and one at its end, each apart from the words.
QString actionTableUnmarked(QStringView line)
{
    // The words lie in [start, end), which shrinks from both sides and may end up empty.
    qsizetype start = 0;
    qsizetype end = line.size();
    const auto space = [&](qsizetype i) { return line.at(i).isSpace(); };
    const auto mark = [&](qsizetype i) { return actionTableIsMark(line.at(i)); };
    while (start < end && space(start))
        ++start;
    while (end > start && space(end - 1))
        --end;
    qsizetype i = start;
    while (i < end && mark(i))
        ++i;
    // The run is dropped only when a space or the line's end follows: "✓ Ready" becomes "Ready",
    // while "✓Ready" keeps its tick. A line of marks alone becomes empty.
    if (i > start && (i == end || space(i))) {
        start = i;
        while (start < end && space(start))
            ++start;
    }
    qsizetype j = end;
    while (j > start && mark(j - 1))
        --j;
    // The mirror case at the end. The scan stops at `start`, so marks already dropped at the front
    // are not looked at again.
    if (j < end && (j == start || space(j - 1))) {
        end = j;
        while (end > start && space(end - 1))
            --end;
    }
    return line.mid(start, end - start).toString();
}
} // namespace

QString ActionTable::spoken(const QString& text)
{
    // Each line may start or end with a mark of its own; the lines are read
    // as one, a space apart.
    QStringList lines;
    // All kinds of break become one separator so that a single split finds them. Marks are removed
    // before joining, because afterwards those of the second line would sit mid-text and be kept:
    // "✓ A" above "○ B" reads "A B". Lines without words are left out, so no double space appears.
    for (const QString& line : actionTableOneLine(text, QChar::ParagraphSeparator).split(QChar::ParagraphSeparator)) {
        const QString words = actionTableUnmarked(line);
        if (!words.isEmpty())
            lines << words;
    }
    return lines.join(QLatin1Char(' '));
}

QString ActionTable::cellName(const QModelIndex& index)
{
    // A bounded slice first: a cell of megabytes is read by its start and end.
    const QVariant own = index.data(Qt::AccessibleTextRole);
    // A text the model provides for accessibility has its line breaks flattened but is not
    // stripped of marks here. Even an empty one counts, so the display text is not tried.
    if (own.isValid())
        return actionTableOneLine(ShownText::spoken(own.toString()));
    return spoken(ShownText::spoken(index.data(Qt::DisplayRole).toString()));
}

QAccessibleInterface* ActionTable::cellInterface(const QModelIndex& index)
{
    if (!index.isValid() || !model())
        return nullptr;
    return PaintedItems::itemInterface(this, headerItems() + index.row() * model()->columnCount() + index.column());
}

// A hidden header contributes no items, so the first cell is then item 0. Showing or hiding it
// shifts every cell's number by the column count.
int ActionTable::headerItems() const
{
    return horizontalHeader()->isHidden() || !model() ? 0 : model()->columnCount();
}

int ActionTable::paintedCount() const
{
    if (!model())
        return 0;
    return headerItems() + model()->rowCount() * model()->columnCount();
}

PaintedItems::Item ActionTable::paintedItem(int index) const
{
    Item item;
    QAbstractItemModel* m = model();
    if (!m || index < 0 || index >= paintedCount())
        return item;
    // Cell rectangles are relative to the viewport, while items are reported in the table's
    // coordinates, as the header's geometry already is.
    const QPoint offset = viewport()->geometry().topLeft();
    const int heads = headerItems();
    if (index < heads) {
        QVariant name = m->headerData(index, Qt::Horizontal, Qt::AccessibleTextRole);
        if (!name.isValid())
            name = m->headerData(index, Qt::Horizontal, Qt::DisplayRole);
        item.role = QAccessible::ColumnHeader;
        item.name = spoken(name.toString());
        const QHeaderView* h = horizontalHeader();
        item.rect = QRect(h->geometry().left() + h->sectionViewportPosition(index), h->geometry().top(),
                          h->sectionSize(index), h->height());
        return item;
    }
    // Undoes the flat numbering: with three columns and a visible header, item 10 is cell 7, thus
    // row 2, column 1. A model without columns has no items, so the range check above also
    // prevents a division by zero.
    const int cell = index - heads;
    const QModelIndex i = m->index(cell / m->columnCount(), cell % m->columnCount());
    item.name = cellName(i);
    item.description = i.data(Qt::AccessibleDescriptionRole).toString();
    item.rect = visualRect(i).translated(offset);
    item.focused = currentIndex() == i;
    const Action action = actionOf(i);
    // A cell that acts without a text of its own (an empty cell of a row
    // that opens) is read by its row's first text.
    for (int c = 0; item.name.isEmpty() && action != Action::None && c < m->columnCount(); ++c)
        item.name = cellName(m->index(i.row(), c));
    switch (action) {
    case Action::Press:
        item.role = QAccessible::Button;
        item.actions = {QAccessibleActionInterface::pressAction()};
        break;
    case Action::Menu:
        item.role = QAccessible::ButtonMenu;
        item.actions = {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()};
        break;
    case Action::None:
        item.role = QAccessible::Cell;
        // In a table that keeps a chosen row, a cell can be made current.
        if (selectionMode() != QAbstractItemView::NoSelection)
            item.actions = {QAccessibleActionInterface::setFocusAction()};
        break;
    }
    return item;
}

void ActionTable::paintedAction(int index, const QString& action)
{
    QAbstractItemModel* m = model();
    // Negative for a header section, which offers no actions and is turned away below.
    const int cell = index - headerItems();
    if (!m || cell < 0 || index >= paintedCount())
        return;
    const QModelIndex i = m->index(cell / m->columnCount(), cell % m->columnCount());
    const Action what = actionOf(i);
    // Press works for both kinds of acting cell, show-menu only for Menu cells, and activate()
    // then picks the signal. Set-focus does not depend on the cell's action, only on the table
    // allowing a selection.
    if ((action == QAccessibleActionInterface::pressAction() && what != Action::None)
        || (action == QAccessibleActionInterface::showMenuAction() && what == Action::Menu))
        activate(i);
    else if (action == QAccessibleActionInterface::setFocusAction() && selectionMode() != QAbstractItemView::NoSelection)
        setCurrentIndex(i);
}

PaintedItems::Table ActionTable::paintedTable() const
{
    const QAbstractItemModel* m = model();
    if (!m)
        return {};
    return {m->rowCount(), m->columnCount(), headerItems() > 0};
}

QList<int> ActionTable::paintedSelectedRows() const
{
    QList<int> rows;
    if (selectionMode() == QAbstractItemView::NoSelection || !selectionModel())
        return rows;
    // The selection lists cells, so a selected row of four columns turns up four times and is kept
    // once. Its order need not follow the rows, hence the sort.
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (!rows.contains(i.row()))
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool ActionTable::paintedSelectRow(int row)
{
    // As the SetFocus action of the row's cells: the row becomes the chosen one.
    if (selectionMode() == QAbstractItemView::NoSelection || !model() || row < 0 || row >= model()->rowCount())
        return false;
    // Column 0 stands for the row; how much gets selected with it follows the view's selection
    // behaviour.
    setCurrentIndex(model()->index(row, 0));
    return true;
}
