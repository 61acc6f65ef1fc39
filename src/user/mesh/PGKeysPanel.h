#pragma once

#include "core/KeptRows.h"
#include "core/mesh/MeshKeysModel.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>

class MeshListView;
class PGBanner;
class PGPanel;
class Session;

// The rows of the key table: nine columns, a key that is not active dimmed.
class MeshKeyItems : public KeptRowsModel<QAbstractTableModel> {
    Q_OBJECT
public:
    enum Column { Label, For, Tags, Use, Key, Expires, Used, State, Revoke, ColumnCount };
    explicit MeshKeyItems(QObject* parent = nullptr);
    void setRows(const QList<PGMeshKey>& keys, const QList<PGMeshMember>& members, bool canAct);
    const PGMeshKey& key(int row) const { return m_keys.at(row); }
    bool canRevoke(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QString cellText(int row, int column) const;

private:
    QList<PGMeshKey> m_keys;
    QList<PGMeshMember> m_members;
    bool m_canAct = false;
};

// The Keys tab: the network's join keys, "New key" (the wizard) and revoking
// an active key after a confirmation. A key's secret is never shown here.
class PGKeysPanel : public QWidget {
    Q_OBJECT
public:
    PGKeysPanel(Session* session, const QString& slug, bool canAct, std::function<void()> onNewKey,
                QWidget* parent = nullptr);
    MeshKeysModel* model() const { return m_model; }
    MeshListView* table() const { return m_table; }
    MeshKeyItems* items() const { return m_items; }
    PGBanner* errorBanner() const { return m_error; }
    PGPanel* panel() const { return m_panel; }
    // Asks to revoke the key of a row.
    void askRevoke(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    MeshKeysModel* m_model;
    PGBanner* m_error;
    QWidget* m_spinner;
    PGPanel* m_panel;
    QWidget* m_empty;
    MeshKeyItems* m_items;
    MeshListView* m_table;
};
