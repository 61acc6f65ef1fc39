#pragma once

#include "core/KeptRows.h"
#include "core/mesh/MeshRoutesModel.h"
#include "kit/frames/PGPanel.h"

#include <QAbstractTableModel>

class MeshListView;
class Session;

// The lines of the routes card: per device its header, its exit node and
// its routes; the last column names the line's one button.
class MeshRouteItems : public KeptRowsModel<QAbstractTableModel> {
    Q_OBJECT
public:
    enum Column { Line, Status, Problem, Action, ColumnCount };
    explicit MeshRouteItems(QObject* parent = nullptr);
    void setRows(const QList<PGRouteDevice>& devices, const QList<MeshRouteLine>& lines);
    const MeshRouteLine& line(int row) const { return m_lines.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<PGRouteDevice> m_devices;
    QList<MeshRouteLine> m_lines;
};

// "Routes": the subnet routes and exit nodes that devices offer, each
// approved or withdrawn after a confirmation. Takes no room while no
// device offers anything.
class PGRoutesCard : public PGPanel {
    Q_OBJECT
public:
    PGRoutesCard(Session* session, const QString& slug, bool canAct, QWidget* parent = nullptr);
    MeshRoutesModel* model() const { return m_model; }
    MeshListView* table() const { return m_table; }
    MeshRouteItems* items() const { return m_items; }
    // Asks the confirmation of a line's button.
    void press(int row);

private:
    void render();

    MeshRoutesModel* m_model;
    MeshRouteItems* m_items;
    MeshListView* m_table;
};
