#pragma once

#include "user/tabs/servicecore/SCGroup.h"
#include "core/servicecore/SCTile.h"

#include <QList>

class QGridLayout;
class SCTileCell;

// A grid of statistic tiles, `columns` to a row, 1 px apart over the group's
// border colour; a short last row is filled with blank surface cells.
class SCTiles : public SCGroup {
    Q_OBJECT
public:
    SCTiles(const QList<SCTile>& tiles, int columns, bool big, QWidget* parent = nullptr);

    void setTiles(const QList<SCTile>& tiles);
    QList<SCTile> tiles() const { return m_tiles; }
    int columns() const { return m_columns; }
    // Rows and blank cells for a count of tiles.
    static int rowCount(int tiles, int columns);
    static int blankCount(int tiles, int columns);

    SCTileCell* cell(int i) const { return m_cells.value(i); }

private:
    void rebuild();

    QList<SCTile> m_tiles;
    int m_columns;
    bool m_big;
    QWidget* m_grid = nullptr;
    QGridLayout* m_layout = nullptr;
    QList<SCTileCell*> m_cells;
};
