#include "core/admin/AdminRows.h"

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

Rows::Rows(QObject* parent) : QAbstractTableModel(parent) {}

namespace {
int columnsOf(const QList<Row>& rows)
{
    int columns = 0;
    for (const Row& r : rows)
        columns = std::max(columns, int(r.cells.size()));
    return columns;
}

// The positions of `rows` among `before` when `rows` are `before` with some
// rows left out (keys in the same order); none otherwise.
std::optional<QList<int>> keptRows(const QList<Row>& before, const QList<Row>& rows)
{
    if (rows.size() > before.size())
        return std::nullopt;
    QList<int> kept;
    kept.reserve(rows.size());
    int j = 0;
    for (const Row& r : rows) {
        while (j < before.size() && before.at(j).key != r.key)
            ++j;
        if (j == before.size())
            return std::nullopt;
        kept << j++;
    }
    return kept;
}
} // namespace

void Rows::setRows(QList<Row> rows)
{
    const int columns = columnsOf(rows);
    const std::optional<QList<int>> kept = columns == m_columns ? keptRows(m_rows, rows) : std::nullopt;
    if (!kept) {
        beginResetModel();
        m_rows = std::move(rows);
        m_columns = columns;
        endResetModel();
        return;
    }
    // The same rows, some gone: the gone ones are removed, from the last
    // run up, then each run of rows that differ is one change.
    for (int i = int(m_rows.size()) - 1, k = int(kept->size()) - 1; i >= 0;) {
        if (k >= 0 && kept->at(k) == i) {
            --i;
            --k;
            continue;
        }
        const int last = i;
        while (i >= 0 && !(k >= 0 && kept->at(k) == i))
            --i;
        beginRemoveRows({}, i + 1, last);
        m_rows.remove(i + 1, last - i);
        endRemoveRows();
    }
    const QList<Row> before = std::exchange(m_rows, std::move(rows));
    int from = -1;
    for (int i = 0; i <= m_rows.size(); ++i) {
        const bool differs = i < m_rows.size() && !(m_rows.at(i) == before.at(i));
        if (differs && from < 0)
            from = i;
        if (!differs && from >= 0) {
            if (m_columns > 0)
                emit dataChanged(index(from, 0), index(i - 1, m_columns - 1));
            from = -1;
        }
    }
}

void Rows::setRow(int r, Row row)
{
    if (r < 0 || r >= m_rows.size())
        return;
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
    const int before = m_selected ? rowOf(*m_selected) : -1;
    m_selected = key;
    const int after = key ? rowOf(*key) : -1;
    for (int r : {before, after})
        if (r >= 0 && m_columns > 0)
            emit dataChanged(index(r, 0), index(r, m_columns - 1));
}

int Rows::rowOf(const QString& key) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).key == key)
            return i;
    return -1;
}

int Rows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int Rows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant Rows::data(const QModelIndex& index, int role) const
{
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
