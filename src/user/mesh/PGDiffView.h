#pragma once

#include "core/mesh/LineDiff.h"

#include <QAbstractTableModel>
#include <QTableView>

// Two texts side by side, line by line (core/mesh/LineDiff): removed and
// changed lines tinted red on the left, added and changed lines green on the
// right, a missing line as a faint space. The rows are computed once per
// pair of texts; the view builds only the rows in sight. Cells can be
// selected and copied (Ctrl+C copies the selected lines).
class PGDiffModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PGDiffModel(QObject* parent = nullptr);
    void setTexts(const QString& left, const QString& right);
    const QList<LineDiff::Row>& diffRows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<LineDiff::Row> m_rows;
};

class PGDiffView : public QTableView {
    Q_OBJECT
public:
    PGDiffView(const QString& left, const QString& right, QWidget* parent = nullptr);
    PGDiffModel* diff() const { return m_model; }
    // The selected cells' lines, joined with line feeds (what Ctrl+C copies).
    QString selectedText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PGDiffModel* m_model;
};
