#pragma once

#include "core/records/monitoring/PGMonitor.h"
#include "kit/frames/CellGroup.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The pane's first row: six tiles (services and databases running now,
// vCPU-minutes, memory GB-minutes, cost so far, projected cost), four of
// them with a sparkline of the period's daily values, 1 px apart in a
// rounded group.
class MonitoringTiles : public CellGroup {
    Q_OBJECT
public:
    MonitoringTiles(const PGMonitor& reply, const PGMonitor::Totals& totals, QWidget* parent = nullptr);

    // One tile's figures.
    struct Tile {
        QString label;
        QString value;
        QString sub;
        std::optional<QList<double>> spark;
        std::optional<QColor> color;
        bool accent = false;
    };
    // The six tiles of a reply, left to right.
    static QList<Tile> tilesOf(const PGMonitor& reply, const PGMonitor::Totals& totals);
    // A tile's widget.
    static QWidget* kpi(const Tile& tile, QWidget* parent);

    const QList<Tile>& tiles() const { return m_tiles; }

private:
    QList<Tile> m_tiles;
};
