#pragma once

#include "core/KeptRows.h"
#include "core/records/serviceconfig/SFService.h"

#include <QAbstractListModel>
#include <QList>

// The Variables tab's list as a model: one row per variable, in the order of
// the reply. A reload keeps the rows whose identity (id, else key) stays, so
// the list view keeps its chosen row and the rows in view; only the rows
// that read otherwise are signalled as changed.
class VariablesRows : public KeptRowsModel<QAbstractListModel> {
public:
    using KeptRowsModel::KeptRowsModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the key (the value is the tab's to show or mask).
    QVariant data(const QModelIndex& index, int role) const override;

    void setVars(const QList<SFEnvVar>& vars);
    const QList<SFEnvVar>& vars() const { return m_vars; }
    const SFEnvVar& at(int row) const { return m_vars.at(row); }
    // The first row with that key (-1: none).
    int rowOfKey(const QString& key) const;

private:
    QList<SFEnvVar> m_vars;
};
