#include "admin/AdminTable.h"

#include "admin/AdminCellDelegate.h"
#include "kit/Clipboard.h"
#include "kit/Theme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
// Column widths and the row height come from this many rows at most, so a
// long list is laid out without measuring every row.
constexpr int MeasuredRows = 200;
} // namespace

AdminTable::AdminTable(QWidget* parent) : QTableView(parent), m_rows(new Admin::Rows(this))
{
    setModel(m_rows);
    setItemDelegate(new AdminCellDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    Theme::setBackground(this, Qt::transparent);
    Theme::setRole(viewport(), QPalette::Base, Qt::transparent);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    connect(this, &QAbstractItemView::clicked, this, &AdminTable::activate);
    // A wrapping line takes more or fewer lines as its column narrows or widens.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (m_wraps)
            measureRows();
    });
}

void AdminTable::setRows(QList<Admin::Row> rows)
{
    m_rows->setRows(std::move(rows));
    m_wraps = false;
    for (const Admin::Row& r : m_rows->rows())
        for (const Admin::Cell& c : r.cells)
            m_wraps = m_wraps || AdminCellDelegate::wraps(c);
    layoutColumns();
    measureRows();
    fitHeight();
}

void AdminTable::measureRows()
{
    // The tallest cell decides one height for every row (all rows are
    // looked at: it is arithmetic on a few cached font heights, and text
    // layout only for the lines that wrap and are wider than their column).
    int content = 0;
    const QHeaderView* h = horizontalHeader();
    for (const Admin::Row& r : m_rows->rows())
        for (int c = 0; c < r.cells.size(); ++c) {
            const Admin::Cell& cell = r.cells.at(c);
            const int width = m_wraps ? h->sectionSize(c) - AdminCellDelegate::PadX * 2 : -1;
            content = std::max(content, AdminCellDelegate::contentHeight(cell, width));
        }
    const int height = std::max(20, content + AdminCellDelegate::PadY * 2);
    if (height == m_rowHeight && verticalHeader()->defaultSectionSize() == height)
        return;
    m_rowHeight = height;
    verticalHeader()->setDefaultSectionSize(m_rowHeight);
    fitHeight();
}

void AdminTable::setMaxVisibleRows(int rows)
{
    m_maxVisible = rows;
    fitHeight();
}

void AdminTable::fitHeight()
{
    if (m_maxVisible < 0) {
        // The table takes the height it is given and scrolls inside it.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        updateGeometry();
        return;
    }
    const int count = m_rows->rowCount();
    const int shown = m_maxVisible > 0 ? std::min(count, m_maxVisible) : count;
    setVerticalScrollBarPolicy(m_maxVisible > 0 && count > m_maxVisible ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
    setFixedHeight(shown * m_rowHeight);
    updateGeometry();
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

QSize AdminTable::sizeHint() const
{
    return {QTableView::sizeHint().width(), m_maxVisible < 0 ? QTableView::sizeHint().height() : height()};
}

QSize AdminTable::minimumSizeHint() const { return {0, m_maxVisible < 0 ? 0 : height()}; }

void AdminTable::activate(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const Admin::Cell* cell = m_rows->cell(index.row(), index.column());
    if (cell && cell->kind == Admin::Cell::Kind::Button && !cell->lines.isEmpty()) {
        emit buttonActivated(index.row());
        return;
    }
    if (cell && cell->kind == Admin::Cell::Kind::Menu) {
        const QRect r = visualRect(index);
        emit menuRequested(index.row(), viewport()->mapToGlobal(r.bottomLeft()));
        return;
    }
    const Admin::Row& row = m_rows->row(index.row());
    if (row.clickable)
        emit rowActivated(index.row(), row.open);
}

void AdminTable::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy)) {
        const QModelIndex i = currentIndex();
        if (i.isValid())
            Clipboard::setText(m_rows->data(i, Qt::DisplayRole).toString());
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        QModelIndex i = currentIndex();
        if (!i.isValid() && m_rows->rowCount() > 0)
            i = m_rows->index(0, 0);
        activate(i);
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}
