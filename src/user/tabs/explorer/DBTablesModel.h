#pragma once

#include "core/records/database/DBTable.h"
#include "kit/ShownText.h"
#include "kit/feedback/PlainTip.h"

#include <QAbstractListModel>
#include <QList>

// The tables (or collections) the browser lists, as a model for its view:
// a server's thousands cost nothing until they are in view. Each row shows
// its name's slice and holds the whole name (NameRole) and its column count.
class DBTablesModel : public QAbstractListModel {
public:
    // The column count's text, and the whole name (the item shows its slice).
    static constexpr int CountRole = Qt::UserRole + 1;
    static constexpr int NameRole = Qt::UserRole + 2;

    using QAbstractListModel::QAbstractListModel;

    void setTables(QList<DBTable> tables)
    {
        beginResetModel();
        m_tables = std::move(tables);
        endResetModel();
    }
    const QList<DBTable>& tables() const { return m_tables; }
    int rowOf(const QString& name) const
    {
        for (int i = 0; i < m_tables.size(); ++i)
            if (m_tables.at(i).name == name)
                return i;
        return -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_tables.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_tables.size())
            return {};
        const DBTable& t = m_tables.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return ShownText::held(t.name);
        case Qt::AccessibleTextRole:
            return ShownText::spoken(t.name);
        case Qt::ToolTipRole:
            return plainTip(t.name);
        case NameRole:
            return t.name;
        case CountRole:
            return QString::number(t.columnCount.value_or(0));
        default:
            return {};
        }
    }

private:
    QList<DBTable> m_tables;
};
