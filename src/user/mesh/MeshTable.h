#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>
#include "kit/TableCells.h"
#include "user/mesh/MeshListView.h"

#include <optional>

class QTimer;

// The rows of the Mesh lists whose length the server decides (people,
// sign-ins, versions, paths, rules, check results): a table model of plain
// cells and the view that shows it (no grid, hairlines between rows, the
// column heads in capitals). A cell can be pressed when it says so (the
// view reports the row and column) or open the row's menu; a cell can wrap
// its text (its row grows to it). A cell is read by its text without the
// glyphs it draws, and by its description.
//
// A cell may instead draw pieces: the kit's painted cells set one after
// another on a line, each in its own font and colour, wrapping onto a new
// line when the width runs out or when a piece starts one; a `trailing`
// piece stands at its line's end, a Busy piece is the kit's turning spinner.
// Its text stays what it is read and copied by.
class MeshRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Piece {
        TableCells::Cell cell;
        int gap = 4;          // px before it on its line, or above its line when it starts one
        bool newLine = false; // starts a new line
    };
    struct Cell {
        Cell(QString t = {}, QColor c = {}) : text(std::move(t)), color(std::move(c)) {}
        QString text;
        QColor color;
        QString tip;
        bool mono = false;
        bool strike = false;
        bool bold = false;
        qreal size = 12;
        std::optional<QColor> fill;
        bool pressable = false;
        bool menu = false; // pressing it opens the row's menu
        bool wrap = false; // the text wraps and the row grows to it
        QString spoken;      // what assistive technology reads instead of the text (a symbol's meaning)
        QString description; // what assistive technology reads besides the text
        QList<Piece> pieces;  // drawn instead of the text (see above)
    };
    using Row = QList<Cell>;

    explicit MeshRowsModel(QStringList heads, QObject* parent = nullptr);

    void setRows(QList<Row> rows);
    const QList<Row>& rows() const { return m_rows; }
    const Cell* cell(int row, int column) const;
    // Some cell draws a spinner.
    bool spinning() const { return m_spinning; }
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_heads;
    QList<Row> m_rows;
    bool m_spinning = false;
};

// A MeshListView in its Rows look over its own rows of plain cells.
class MeshTable : public MeshListView {
    Q_OBJECT
public:
    // `widths`: a fixed width per column, 0 for a column that stretches.
    MeshTable(QStringList heads, QList<int> widths, QWidget* parent = nullptr);

    MeshRowsModel* rows() const { return m_model; }
    void setRows(QList<MeshRowsModel::Row> rows);
    // Grows with its rows up to `maxRows` (then it scrolls).
    void setMaxRows(int maxRows) { setVisibleRows(maxRows); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The step its spinners are drawn at; they turn while a cell has one.
    int spinStep() const { return m_spinStep; }
    bool isSpinning() const;

signals:
    // A pressable cell was pressed.
    void pressed(int row, int column);

private:
    MeshRowsModel* m_model;
    QTimer* m_spin = nullptr;
    int m_spinStep = 0;
};
