/*
 * Lays tiles out row by row in a grid. While the count stays the same setTiles refills the cells
 * in place; otherwise rebuild makes a new grid. Both rely on m_cells holding one cell per tile, in
 * tile order, without the blanks.
 */
#include "user/tabs/servicecore/SCTiles.h"

#include "user/tabs/servicecore/SCTileCell.h"

#include <QGridLayout>

#include <algorithm>

SCTiles::SCTiles(const QList<SCTile>& tiles, int columns, bool big, QWidget* parent)
    : SCGroup(parent), m_tiles(tiles), m_columns(std::max(1, columns)), m_big(big)
{
    rebuild();
}

int SCTiles::rowCount(int tiles, int columns)
{
    columns = std::max(1, columns);
    // Rounds up: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows, and 0 tiles give 0.
    return (std::max(0, tiles) + columns - 1) / columns;
}

int SCTiles::blankCount(int tiles, int columns)
{
    columns = std::max(1, columns);
    const int rest = std::max(0, tiles) % columns;
    // 7 tiles in 3 columns leave a rest of 1, so 2 blanks. A full last row needs the separate
    // case, or 6 tiles would get 3.
    return rest == 0 ? 0 : columns - rest;
}

void SCTiles::setTiles(const QList<SCTile>& tiles)
{
    if (tiles.size() == m_tiles.size()) {
        m_tiles = tiles;
        for (int i = 0; i < tiles.size(); ++i)
            m_cells.at(i)->setTile(tiles.at(i));
        return;
    }
    m_tiles = tiles;
    rebuild();
}

void SCTiles::rebuild()
{
    m_cells.clear();
    m_grid = new QWidget;
    m_layout = new QGridLayout(m_grid);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    const int n = int(m_tiles.size());
    for (int i = 0; i < n; ++i) {
        auto* c = new SCTileCell(m_tiles.at(i), m_big, m_grid);
        m_cells.append(c);
        m_layout->addWidget(c, i / m_columns, i % m_columns);
    }
    const int blanks = blankCount(n, m_columns);
    for (int b = 0; b < blanks; ++b) {
        // Blanks carry on the tiles' numbering: after 7 tiles in 3 columns, 7 and 8 land in row 2,
        // columns 1 and 2.
        const int i = n + b;
        m_layout->addWidget(new SCCell(12, m_grid), i / m_columns, i % m_columns);
    }
    for (int c = 0; c < m_columns; ++c)
        m_layout->setColumnStretch(c, 1);
    setContent(m_grid);
}
