/*
 * Builds table cells and keeps the rows of one list as a table model that tells its view about as
 * small a change as it can. The free functions fill in cells; setRows compares the old and new
 * rows by key and answers with a reset, or with rows leaving and arriving followed by dataChanged
 * for the kept rows that differ. setRow and setSelectedKey announce single rows. The column count
 * stored beside the rows is at least the widest row's, so a cell may be absent inside the table
 * and cell() then gives null.
 */
#include "core/admin/AdminRows.h"

#include "core/API.h"
#include "core/KeptRows.h"
#include "core/admin/AdminLists.h"

#include "core/PlainTip.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace Admin {

QString Cell::text() const
{
    if (kind == Kind::Icon)
        return tip;
    QStringList parts;
    for (const Line& l : lines)
        parts << l.text;
    // Lines "Ada" and "since May" with the tag "new" read "Ada", "new", "since May". Without a
    // first line there is no place 1 to insert at, so the tag is left out.
    if (tag && !parts.isEmpty())
        parts.insert(1, tag->text); // read after the line it stands beside
    if (kind == Kind::Menu)
        return parts.join(QLatin1Char('\n'));
    return parts.join(QLatin1Char('\n'));
}

Cell text(const QString& t, Tone tone, qreal size, bool mono, Weight w)
{
    Cell c;
    c.lines = {Line{t, tone, size, mono, w}};
    return c;
}

Cell twoLines(const Line& first, const Line& second)
{
    Cell c;
    c.lines = {first, second};
    return c;
}

Cell pill(const QString& t, Tone tone)
{
    Cell c;
    c.kind = Cell::Kind::Pill;
    c.lines = {Line{t, tone, 10, false, Weight::Semibold}};
    return c;
}

Cell icon(const QString& symbol, const QString& tip, Tone tone)
{
    Cell c;
    c.kind = Cell::Kind::Icon;
    c.lines = {Line{symbol, tone, 10}};
    c.tip = tip;
    c.width = 16;
    return c;
}

Cell gap()
{
    Cell c;
    c.stretch = true;
    return c;
}

Rows::Rows(QObject* parent) : KeptRowsModel(parent) {}

namespace {
int columnsOf(const QList<Row>& rows)
{
    int columns = 0;
    for (const Row& r : rows)
        columns = std::max(columns, int(r.cells.size()));
    return columns;
}

// The rows a list no longer shows: a long list is freed on a worker thread.
void letGo(QList<Row>&& rows)
{
    // Below the limit nothing is moved, so the list is freed where the caller holds it.
    if (rows.size() >= AdminLists::AsideRows)
        API::dropAside(std::move(rows));
}

// The runs of rows gone and of rows new that `from` (KeptRows::match) gives.
int runsOf(int before, const QList<int>& from)
{
    // Marks the old rows that some new row came from; what stays false is gone.
    QList<bool> kept(before, false);
    for (int f : from)
        if (f >= 0 && f < before)
            kept[f] = true;
    // A run is counted at its first row. With 5 old rows and `from` {0, -1, -1, 3, 4}, old rows 1
    // and 2 are one run gone and new rows 1 and 2 one run new: 2 in all.
    int runs = 0;
    for (int i = 0; i < before; ++i)
        if (!kept.at(i) && (i == 0 || kept.at(i - 1)))
            ++runs;
    for (int i = 0; i < from.size(); ++i)
        if (from.at(i) < 0 && (i == 0 || from.at(i - 1) >= 0))
            ++runs;
    return runs;
}

} // namespace

Rows::~Rows() { letGo(std::move(m_rows)); }

bool Rows::setRows(QList<Row> rows)
{
    const int columns = columnsOf(rows);
    // Keys are matched only while the column count stays the same; otherwise `from` stays empty
    // and the rows are reset.
    const QList<int> from = columns == m_columns ? KeptRows::match(
                                                       int(m_rows.size()), int(rows.size()),
                                                       [this](int i) -> const auto& { return m_rows.at(i).key; },
                                                       [&rows](int i) -> const auto& { return rows.at(i).key; })
                                                 : QList<int>();
    // Exactly 16 runs are still applied one by one; 17 make a reset.
    const bool scattered = !KeptRows::keepsNone(from) && runsOf(int(m_rows.size()), from) > MostRuns;
    if (KeptRows::keepsNone(from) || scattered) {
        beginResetModel();
        // Rows and column count change together inside the reset, so a view that reads on
        // endResetModel finds them in step. The old rows are freed after that.
        QList<Row> before = std::exchange(m_rows, std::move(rows));
        m_columns = columns;
        endResetModel();
        letGo(std::move(before));
        return scattered;
    }
    // The gone rows leave and the new ones come at their places, then each
    // run of kept rows that differ is one change.
    reshapeRows(m_rows, from, [&rows](int i) { return rows.at(i); });
    // The reshaped list already has the new order, but its kept rows hold their old content. That
    // makes `before` and m_rows comparable index by index.
    QList<Row> before = std::exchange(m_rows, std::move(rows));
    if (m_columns > 0)
        KeptRows::changedRuns(
            int(m_rows.size()), [&](int i) { return from.at(i) >= 0 && !(m_rows.at(i) == before.at(i)); },
            [this](int first, int last) { emit dataChanged(index(first, 0), index(last, m_columns - 1)); });
    letGo(std::move(before));
    return false;
}

void Rows::setRow(int r, Row row)
{
    if (r < 0 || r >= m_rows.size())
        return;
    // A narrower row leaves the column count alone; its absent cells are null from cell().
    if (row.cells.size() > m_columns) {
        // A row wider than the list: the columns change, the list resets.
        beginResetModel();
        m_rows[r] = std::move(row);
        m_columns = columnsOf(m_rows);
        endResetModel();
        return;
    }
    m_rows[r] = std::move(row);
    if (m_columns > 0)
        emit dataChanged(index(r, 0), index(r, m_columns - 1));
}

const Cell* Rows::cell(int r, int c) const
{
    if (r < 0 || r >= m_rows.size())
        return nullptr;
    const QList<Cell>& cells = m_rows.at(r).cells;
    if (c < 0 || c >= cells.size())
        return nullptr;
    return &cells.at(c);
}

void Rows::setSelectedKey(const std::optional<QString>& key)
{
    if (key == m_selected)
        return;
    // The old row is looked up before the key is replaced. A key that no row has gives -1 and is
    // skipped below, yet it stays remembered through later setRows calls.
    const int before = m_selected ? rowOf(*m_selected) : -1;
    m_selected = key;
    const int after = key ? rowOf(*key) : -1;
    for (int r : {before, after})
        if (r >= 0 && m_columns > 0)
            emit dataChanged(index(r, 0), index(r, m_columns - 1));
}

// A scan from the top: of two rows with the same key, the first is found.
int Rows::rowOf(const QString& key) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).key == key)
            return i;
    return -1;
}

// A valid parent is a cell of the table, and cells have no child rows.
int Rows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int Rows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant Rows::data(const QModelIndex& index, int role) const
{
    // cell() checks the range, so an invalid index (row -1) and a row too short for the column
    // both give an empty value.
    const Cell* c = cell(index.row(), index.column());
    if (!c)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return c->text();
    case Qt::ToolTipRole:
        if (c->tip.isEmpty())
            return {};
        return plainTip(c->tip);
    default:
        return {};
    }
}

} // namespace Admin
