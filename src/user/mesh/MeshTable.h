#pragma once

#include "core/KeptRows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>
#include "kit/TableCells.h"
#include "user/mesh/MeshListView.h"

#include <functional>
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
// piece stands at its line's end, a Busy piece is the kit's turning spinner,
// a dot piece the status dot. A text piece whose line may wrap (maxLines > 1)
// stays on its line, takes the rest of the width and grows down. Its text stays what it is read
// by, and what Ctrl+C copies unless the cell gives the value to copy
// (`copy`: the value without the marks around it, ActionTable::CopyRole).
// Any model of a Mesh list may hand such pieces for a cell (PiecesRole);
// MeshPieceCells draws them.
class MeshRowsModel : public KeptRowsModel<QAbstractTableModel> {
    Q_OBJECT
public:
    struct Piece {
        TableCells::Cell cell;
        int gap = 4;          // px before it on its line, or above its line when it starts one
        bool newLine = false; // starts a new line
        int indent = 0;       // px from the cell's start when it starts a line
        bool dot = false;     // a status dot in the colour of the cell's first line
        bool operator==(const Piece&) const = default;
    };
    // A cell's pieces (a QList<Piece>); none: the cell is drawn from its text.
    static constexpr int PiecesRole = Qt::UserRole + 0x4D00;
    static QList<Piece> pieces(const QModelIndex& index);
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
        std::optional<QString> copy; // what Ctrl+C copies instead of the text (the value without its marks)
        QList<Piece> pieces;  // drawn instead of the text (see above)
        bool operator==(const Cell&) const = default;
    };
    using Row = QList<Cell>;

    explicit MeshRowsModel(QStringList heads, QObject* parent = nullptr);

    // Replaces the rows (a list polled or loaded again hands all of them).
    // `keys`, one a row, name the records the rows show; without them a row
    // is known by its place. The rows left out are removed, the new ones
    // inserted at their places and only the kept rows that differ change,
    // so a view keeps its current cell, its selection and its scroll
    // position; rows that gain or lose their keys are one reset.
    void setRows(QList<Row> rows, QStringList keys = {});
    // The same for a long list: `count` rows, row i made by `make(i)` only
    // when something reads it (a view paints or measures only the rows in
    // view), so a reload costs its keys, not its rows. A kept row that was
    // read before is compared with what it shows now; one never read has
    // nothing to change. `spinning`: some cell draws a spinner.
    using MakeRow = std::function<Row(int)>;
    void setRows(int count, MakeRow make, QStringList keys = {}, bool spinning = false);
    // Row `row`, made when first read (nullptr: no such row).
    const Row* row(int row) const;
    // How many of the rows have been made.
    int madeRows() const;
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
    // A row, made when first read: by the current maker from its own row,
    // or, while a reload moves the rows, a kept row by the maker before from
    // the row it was.
    struct Slot {
        std::optional<Row> made;
        int index = -1;
        bool fresh = true;
    };
    void apply(QList<Slot> rows, MakeRow make, QStringList keys, bool spinning);
    static void bound(Row& row);

    QStringList m_heads;
    mutable QList<Slot> m_rows;
    MakeRow m_make;
    MakeRow m_before; // while a reload moves the rows
    QStringList m_keys; // one a row, or none: rows known by place
    bool m_spinning = false;
};

Q_DECLARE_METATYPE(QList<MeshRowsModel::Piece>)

// The cells of the Mesh lists: the kit's cells, and the cells that draw
// pieces (MeshRowsModel::PiecesRole), their content set in by `inset` px.
// `spinStep` gives the step a Busy piece is drawn at.
class MeshPieceCells : public TableCells {
public:
    MeshPieceCells(QObject* parent, int inset = 0, std::function<int()> spinStep = {});

    // Where each piece stands in a box `width` px wide (its top left at
    // 0, 0; no width: one line per piece run), and their height together.
    struct Placed {
        QList<QRect> rects;
        int height = 0;
    };
    static Placed place(const QList<MeshRowsModel::Piece>& pieces, int width);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QRect contentBox(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    int m_inset;
    std::function<int()> m_spinStep;
};

// A MeshListView in its Rows look over its own rows of plain cells.
class MeshTable : public MeshListView {
    Q_OBJECT
public:
    // `widths`: a fixed width per column, 0 for a column that stretches.
    MeshTable(QStringList heads, QList<int> widths, QWidget* parent = nullptr);

    MeshRowsModel* rows() const { return m_model; }
    // MeshRowsModel::setRows: the current cell, the selection and the scroll
    // position stay over a reload.
    void setRows(QList<MeshRowsModel::Row> rows, QStringList keys = {});
    // The same for a long list whose rows are made as they are read.
    void setRows(int count, MeshRowsModel::MakeRow make, QStringList keys = {}, bool spinning = false);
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
    // The spinners turn while some cell has one.
    void spinWhileSpinning();

    MeshRowsModel* m_model;
    QTimer* m_spin = nullptr;
    int m_spinStep = 0;
};
