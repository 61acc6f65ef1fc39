#pragma once

#include "core/KeptRows.h"
#include "core/records/servicecore/SCDeployment.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>

// The deployment history of the Deployments tab as a list model: one row per
// deployment, in the server's order, each known by its id. A reload (the
// poll, a filter, a refresh) brings the rows to the new list in place
// (KeptRows): the rows gone are removed, the new ones inserted at their
// places and only the kept rows that changed are signalled, so a view keeps
// its current row, its selection and its scroll position. A deployment whose
// re-deploy runs is busy; its row changes with it, and with nothing else.
class SCDeploymentItems : public KeptRowsModel<QAbstractListModel> {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the deployment's id (QString)
        BusyRole,                  // its re-deploy runs (bool)
    };

    explicit SCDeploymentItems(QObject* parent = nullptr);

    // Replaces the list (the rows of a reload, all of them).
    void setList(const QList<SCDeployment>& list);
    // The ids whose re-deploy runs.
    void setBusy(const QSet<QString>& ids);

    const QList<SCDeployment>& list() const { return m_rows; }
    const SCDeployment& deployment(int row) const { return m_rows.at(row); }
    bool isBusy(int row) const { return m_busy.contains(m_rows.at(row).id); }
    // The first row showing deployment `id` (-1: none).
    int rowOf(const QString& id) const { return m_index.value(id, -1); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void reindex();

    QList<SCDeployment> m_rows;
    QSet<QString> m_busy;
    QHash<QString, int> m_index; // each id's first row
};
