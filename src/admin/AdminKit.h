#pragma once

#include "core/admin/AdminFigures.h"
#include "core/admin/AdminRows.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AdminTable;
class Card;
class QWidget;

// What the console's screens share on top of the kit: the grid of metric
// tiles, a titled card holding a list (or its empty line), the spinner that
// stands in for content that has not arrived, and the open-customer action.
namespace AdminKit {

// Opens a customer in the customers pane; an absent or empty id is ignored.
using OpenCustomer = std::function<void(const std::optional<QString>& id)>;

QColor color(Admin::Tone tone);

// Tiles in `columns` equal columns, 10 px apart.
QWidget* tiles(const QList<AdminFigures::Tile>& tiles, int columns, QWidget* parent = nullptr);

// A card (14 px padding) titled `title`, holding the rows as a table, or
// `emptyText` as an empty line when there are none (no line when none is
// given). `table` receives the table when there is one. Long lists scroll
// inside the card past `maxVisibleRows` (0: all rows in sight).
Card* listCard(const std::optional<QString>& title, QList<Admin::Row> rows, const std::optional<QString>& emptyText,
               AdminTable** table = nullptr, int maxVisibleRows = 0, QWidget* parent = nullptr);

// Clickable rows of a list open their customer.
void openRows(AdminTable* table, const OpenCustomer& open);

// A spinner centred across the width with 40 px around it.
QWidget* spinnerBlock(QWidget* parent = nullptr);

// Two widgets side by side, top-aligned, 10 px apart; `leftWidth` fixes the
// left one's width (0: both share the width).
QWidget* pair(QWidget* left, QWidget* right, int leftWidth = 0, QWidget* parent = nullptr);

} // namespace AdminKit
