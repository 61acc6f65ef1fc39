#include "admin/AdminTable.h"

#include "admin/AdminCellDelegate.h"
#include "kit/Theme.h"

#include <QHeaderView>

#include <algorithm>

namespace {
// Column widths come from this many rows at most, so a long list is laid
// out without measuring every row.
constexpr int MeasuredRows = 200;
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
        if (!m_wraps)
            return;
        const int height = measureRows();
        if (height != rowHeightPx())
            setBaseRowHeight(height);
    });
}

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

void AdminTable::setRows(QList<Admin::Row> rows)
{
    m_rows->setRows(std::move(rows));
    m_wraps = false;
    for (const Admin::Row& r : m_rows->rows())
        for (const Admin::Cell& c : r.cells)
            m_wraps = m_wraps || AdminCellDelegate::wraps(c);
    layoutColumns();
    setBaseRowHeight(measureRows());
}

int AdminTable::measureRows() const
{
    // The tallest cell decides one height for every row (all rows are
    // looked at: it is arithmetic on a few cached font heights, and text
    // layout only for the lines that wrap and are wider than their column).
    int content = 0;
    const QHeaderView* h = horizontalHeader();
    for (const Admin::Row& r : m_rows->rows())
        for (int c = 0; c < r.cells.size(); ++c) {
            const int width = m_wraps ? h->sectionSize(c) - AdminCellDelegate::PadX * 2 : -1;
            content = std::max(content, AdminCellDelegate::contentHeight(r.cells.at(c), width));
        }
    return std::max(20, content + AdminCellDelegate::PadY * 2);
}

void AdminTable::layoutColumns()
{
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
        h->setSectionResizeMode(c, QHeaderView::Fixed);
        h->resizeSection(c, width);
    }
    if (stretch >= 0)
        h->setSectionResizeMode(stretch, QHeaderView::Stretch);
    else if (columns > 0)
        h->setStretchLastSection(true);
}
