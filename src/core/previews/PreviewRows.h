#pragma once

#include "core/KeptRows.h"
#include "core/previews/PreviewsModel.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>

#include <optional>

// The PR Previews list as a model: one row per preview, in the server's
// order, each with what its row's shape depends on (which buttons it has,
// when it expires), worked out once per reply (lines(), safe to run on a
// worker thread: it parses each address and date). A reload keeps the rows
// whose id stays, so the list view keeps its chosen row and the rows in view.
class PreviewRows : public KeptRowsModel<QAbstractListModel> {
public:
    struct Line {
        SCPreview preview;
        PreviewsModel::Items items;
        std::optional<QDateTime> expires;
        bool operator==(const Line& o) const { return preview == o.preview; }
    };
    // The lines of a reply's previews.
    static QList<Line> lines(const QList<SCPreview>& previews);

    using KeptRowsModel::KeptRowsModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the preview's title.
    QVariant data(const QModelIndex& index, int role) const override;

    void setLines(const QList<Line>& lines);
    // Removes the rows of that PR number (a delete succeeded).
    void removePr(qint64 prNumber);

    const Line& at(int row) const { return m_lines.at(row); }
    // The row of a PR number (-1: none).
    int rowOf(qint64 prNumber) const { return m_index.value(prNumber, -1); }

private:
    void reindex();

    QList<Line> m_lines;
    QHash<qint64, int> m_index;
};
