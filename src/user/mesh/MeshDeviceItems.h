#pragma once

#include "core/KeptRows.h"
#include "core/records/mesh/MeshNetwork.h"
#include "user/mesh/MeshTable.h"

#include <QAbstractTableModel>

// The rows of the device table: name, owner and tags, address and its copy
// button, sign-in, last seen and the action column ("…" for those who may
// act). Every cell carries its hover help and the row's accessible text;
// the cells with chips, a dot or lines of their own colours hand them as
// pieces (MeshRowsModel::PiecesRole). What Ctrl+C copies from a cell is the
// value it stands for (ActionTable::CopyRole, copyValue()).
class MeshDeviceItems : public KeptRowsModel<QAbstractTableModel> {
    Q_OBJECT
public:
    enum Column { Name, Owner, Address, Copy, SignIn, LastSeen, Actions, ColumnCount };

    explicit MeshDeviceItems(QObject* parent = nullptr);

    // `rows` are the positions in `nodes` shown, in order (the list itself
    // is shared, not copied: a search over 10,000 devices only moves indices).
    // The same devices again, or some of them gone, change the list in place:
    // a device that changed updates its row, a gone one is removed; any
    // other list replaces the rows.
    void setRows(const QList<PGMeshNode>& nodes, const QList<int>& rows, const QList<PGMeshMember>& members,
                 const QString& pendingTag, const QString& dnsSuffix, bool canAct);
    const PGMeshNode& node(int row) const { return m_nodes.at(m_rows.at(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString cellText(int row, int column) const;
    // The device whose address was just copied shows a check mark in its
    // copy cell (none: no mark).
    void setCopied(const QString& nodeId);
    QString copied() const { return m_copied; }

private:
    static QString shownName(const PGMeshNode& n);
    // What Ctrl+C copies from a cell of `n` (none: its text).
    QVariant copyValue(const PGMeshNode& n, int column) const;
    // "Cut off" or "Waiting": the chip beside a device's name.
    static std::optional<QString> chipText(const PGMeshNode& node);
    // The pieces a cell draws (MeshRowsModel::PiecesRole).
    QList<MeshRowsModel::Piece> pieces(const PGMeshNode& node, int column) const;

    QList<PGMeshNode> m_nodes;
    QList<int> m_rows;
    QList<PGMeshMember> m_members;
    QString m_pendingTag;
    QString m_suffix;
    bool m_canAct = false;
    QString m_copied;
};

// The waiting devices: one cell per device with its name and the lines that
// tell who and what it is.
class MeshWaitingItems : public KeptRowsModel<QAbstractListModel> {
    Q_OBJECT
public:
    explicit MeshWaitingItems(QObject* parent = nullptr);
    void setRows(const QList<PGMeshNode>& nodes, const QList<PGMeshMember>& members);
    const PGMeshNode& node(int row) const { return m_nodes.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    static QStringList lines(const PGMeshNode& node, const std::optional<QString>& owner);
    // What a device's cell draws: the clock, the name and the status dot,
    // then the lines under the name.
    static QList<MeshRowsModel::Piece> pieces(const PGMeshNode& node, const std::optional<QString>& owner);

private:
    QList<PGMeshNode> m_nodes;
    QList<PGMeshMember> m_members;
};
