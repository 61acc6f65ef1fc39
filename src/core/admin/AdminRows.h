#pragma once

#include "core/KeptRows.h"
#include "core/Tone.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <optional>

// The console's lists as data: rows of cells, each cell one or more lines of
// text (or a tag, an icon, a button) with the look the view gives it. The
// screens build rows from their records (AdminLists); one table view draws
// every list of the console from this model, so the lists keep no widget per
// row and a test reads what a row shows without widgets.
namespace Admin {

// The colour a cell's text or tag takes (Tone::Status: the tag's colour
// follows its status word).
using Tone = ::Tone;
enum class Weight { Regular, Medium, Semibold };

struct Line {
    QString text;
    Tone tone = Tone::Text;
    qreal size = 12;
    bool mono = false;
    Weight weight = Weight::Regular;
    // A long text wraps onto at most this many lines at the cell's width;
    // the last one shown ends in an ellipsis when the text goes on.
    int maxLines = 1;
    // The text can be selected with the mouse (and copied) where it is shown.
    bool selectable = false;
    bool operator==(const Line&) const = default;
};

struct Cell {
    enum class Kind {
        Text,   // the lines, top to bottom
        Pill,   // a capsule tag: lines[0] in its tone
        Icon,   // a symbol (lines[0].text names it) in lines[0].tone; `tip` names it
        Button, // a secondary button: `icon` and lines[0]; activating the cell runs the row's action
        Menu,   // a menu button: lines[0] is its title; activating it opens the row's menu
        Busy,   // a small spinner (empty when `lines` is empty)
    };
    Kind kind = Kind::Text;
    QList<Line> lines;
    QString icon;  // Button: the symbol before the label
    QString tip;   // a tooltip, and the spoken name of an icon
    int width = 0; // a fixed width in px (of a text: its box, the cell's padding on top); 0: wide enough for the cell's text
    // Text: a capsule tag in its tone right after the first line (the line
    // gives it room); none when absent.
    std::optional<Line> tag;
    bool stretch = false; // takes the width left over (one per table)
    bool trailing = false; // aligned to the trailing edge
    bool elideMiddle = false;
    bool operator==(const Cell&) const = default;

    // What the cell says, lines joined by a line feed (an icon: its tip).
    QString text() const;
};

struct Row {
    QList<Cell> cells;
    QString key;                 // the row's identity in its list
    std::optional<QString> open; // the customer a click opens (may be absent even when clickable)
    bool clickable = false;      // the whole row reacts to a click and to Return
    bool operator==(const Row&) const = default;
};

// Convenience builders for the common cells.
Cell text(const QString& t, Tone tone = Tone::Text, qreal size = 12, bool mono = false, Weight w = Weight::Regular);
Cell twoLines(const Line& first, const Line& second);
Cell pill(const QString& t, Tone tone = Tone::Status);
Cell icon(const QString& symbol, const QString& tip, Tone tone = Tone::Muted);
Cell gap(); // the flexible space between the leading and trailing cells

// The rows of one list, as a table model: one column per cell position.
// DisplayRole and AccessibleTextRole give each cell's text, ToolTipRole its
// tip (or its text when cut short on screen).
class Rows : public KeptRowsModel<QAbstractTableModel> {
    Q_OBJECT
public:
    explicit Rows(QObject* parent = nullptr);
    ~Rows() override; // a long list is freed on a worker thread

    // Replaces the rows. The rows whose keys are gone are removed, the new
    // ones inserted at their places and only the kept rows that differ
    // change (dataChanged), so a view keeps its current row, its selection
    // and its scroll position; rows of another width are one reset. So are
    // rows gone and new in more than MostRuns separate runs: each run costs
    // the view a pass over every row, so a reload that scatters its changes
    // through a long list would take a time growing with the square of its
    // length. Returns whether rows were kept through such a reset (the view
    // then puts its current row and scroll back itself).
    bool setRows(QList<Row> rows);
    static constexpr int MostRuns = 16;
    // Replaces one row (its key stays the row's identity): dataChanged for it alone.
    void setRow(int r, Row row);
    const QList<Row>& rows() const { return m_rows; }
    const Row& row(int r) const { return m_rows.at(r); }
    const Cell* cell(int r, int c) const;

    // The row drawn as chosen (the raised colour), by key; none: no row.
    void setSelectedKey(const std::optional<QString>& key);
    const std::optional<QString>& selectedKey() const { return m_selected; }
    int rowOf(const QString& key) const; // -1 when absent

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Row> m_rows;
    int m_columns = 0;
    std::optional<QString> m_selected;
};

} // namespace Admin
