/*
 * Builds the pieces the console's screens are put together from, as plain functions that keep no
 * state between calls. What they create hangs under the given parent, so Qt's parent ownership
 * frees it. Two of them form a chain: listCard hands its table out through a pointer, and openRows
 * accepts that pointer, null included, and ties the rows to a customer callback.
 */
#include "admin/AdminKit.h"
#include "kit/ShownText.h"

#include "admin/AdminCellDelegate.h"
#include "admin/AdminTable.h"
#include "kit/feedback/Empty.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/feedback/Stat.h"
#include "kit/frames/Card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace AdminKit {

QColor color(Admin::Tone tone) { return AdminCellDelegate::color(tone); }

QWidget* tiles(const QList<AdminFigures::Tile>& list, int columns, QWidget* parent)
{
    auto* grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("adminTiles"));
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(10);
    for (int c = 0; c < columns; ++c)
        g->setColumnStretch(c, 1);
    for (int i = 0; i < list.size(); ++i) {
        const AdminFigures::Tile& t = list.at(i);
        std::optional<QColor> tone;
        if (t.tone)
            tone = color(*t.tone);
        // Tiles fill row by row: with 4 columns the tile at index 5 lands in row 1, column 1. The
        // column count must be above zero, since it divides here.
        g->addWidget(new Stat(t.label, t.value, t.sub, tone, grid), i / columns, i % columns);
    }
    return grid;
}

Card* listCard(const std::optional<QString>& title, QList<Admin::Row> rows, const std::optional<QString>& emptyText,
               AdminTable** table, int maxVisibleRows, QWidget* parent)
{
    auto* card = new Card(title, 14, parent);
    // Cleared first, so the caller's pointer is null when the list is empty and no table is made.
    if (table)
        *table = nullptr;
    if (rows.isEmpty()) {
        if (emptyText)
            card->addContent(new Empty(*emptyText, card));
        return card;
    }
    auto* t = new AdminTable(card);
    if (title)
        ShownText::setAccessibleName(t, *title);
    t->setMaxVisibleRows(maxVisibleRows);
    t->setRows(std::move(rows));
    card->addContent(t);
    if (table)
        *table = t;
    return card;
}

void openRows(AdminTable* table, const OpenCustomer& open)
{
    if (!table || !open)
        return;
    // The table is also the receiver, so the connection and its copy of the callback go when the
    // table does.
    QObject::connect(table, &AdminTable::rowActivated, table,
                     [open](int, const std::optional<QString>& id) { open(id); });
}

QWidget* spinnerBlock(QWidget* parent)
{
    LoadingRow::Look look;
    look.margins = QMargins(40, 40, 40, 40);
    look.spinner = 24;
    auto* box = new LoadingRow(look, std::nullopt, parent);
    box->setObjectName(QStringLiteral("adminProgress"));
    return box;
}

QWidget* pair(QWidget* left, QWidget* right, int leftWidth, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // With a fixed left width only the right widget has a stretch factor and takes what remains;
    // otherwise both have 1.
    if (leftWidth > 0) {
        left->setFixedWidth(leftWidth);
        row->addWidget(left, 0, Qt::AlignTop);
        row->addWidget(right, 1, Qt::AlignTop);
    } else {
        row->addWidget(left, 1, Qt::AlignTop);
        row->addWidget(right, 1, Qt::AlignTop);
    }
    return box;
}

} // namespace AdminKit
