#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

#include <functional>
#include <type_traits>

// A list model that reloads changes its rows in place rather than resetting,
// so a view keeps its selection, scroll position and current row. These are
// the steps; KeptRowsModel does the signalling of a model's list.
namespace KeptRows {

// For each of the `count` new rows (keyed by `newKey(i)`), the position among
// the `before` rows (keyed by `oldKey(i)`) of the row it keeps, or -1 for a
// new row. The rows kept stay in their order: a row that moved up past
// others is read as gone and come again.
template <typename OldKey, typename NewKey>
QList<int> match(int before, int count, OldKey oldKey, NewKey newKey)
{
    using Key = std::decay_t<decltype(oldKey(0))>;
    QHash<Key, QList<int>> places; // each key's places among the rows of before, in order
    places.reserve(before);
    for (int i = 0; i < before; ++i)
        places[oldKey(i)] << i;
    QHash<Key, int> used; // how many of a key's places are behind the last match
    QList<int> from(count, -1);
    int last = -1;
    for (int i = 0; i < count; ++i) {
        const auto& key = newKey(i);
        const auto at = places.constFind(key);
        if (at == places.constEnd())
            continue;
        int& n = used[key];
        while (n < at->size() && at->at(n) <= last)
            ++n;
        if (n < at->size()) {
            from[i] = at->at(n++);
            last = from[i];
        }
    }
    return from;
}

// The rows kept by place: the first of both lists, the rest gone or new.
QList<int> byPlace(int before, int count);

// No row is kept: the model resets rather than removing and inserting all.
bool keepsNone(const QList<int>& from);

// Brings the `before` rows to the new list that `from` (of match) gives:
// `remove(first, last)` for each run of rows gone, from the last run up,
// then `insert(first, last)` for each run of new rows at their places in
// the new list, from the first run down. Afterwards the model has the new
// list's length, each kept row at its new place.
void reshape(int before, const QList<int>& from, const std::function<void(int, int)>& remove,
             const std::function<void(int, int)>& insert);

// Calls `changed(first, last)` for each run of the `count` rows for which
// `differs(i)` holds.
void changedRuns(int count, const std::function<bool(int)>& differs, const std::function<void(int, int)>& changed);

} // namespace KeptRows

// A model (Base: QAbstractListModel or QAbstractTableModel) whose rows are
// one list, reloaded through KeptRows.
template <class Base>
class KeptRowsModel : public Base {
public:
    using Base::Base;

protected:
    // Brings `rows`, the model's list, to the length and order of a reload
    // that `from` (KeptRows::match) describes: the rows gone are removed and
    // `added(i)` is inserted as new row i, each signalled. The kept rows keep
    // their values; the caller then takes the reload's and signals those
    // that differ.
    template <class T, class Added>
    void reshapeRows(QList<T>& rows, const QList<int>& from, Added added)
    {
        KeptRows::reshape(
            int(rows.size()), from,
            [&](int first, int last) {
                this->beginRemoveRows({}, first, last);
                rows.remove(first, last - first + 1);
                this->endRemoveRows();
            },
            [&](int first, int last) {
                this->beginInsertRows({}, first, last);
                rows.insert(first, last - first + 1, T{});
                for (int i = first; i <= last; ++i)
                    rows[i] = added(i);
                this->endInsertRows();
            });
    }
};
