#pragma once

#include <QList>

#include <functional>
#include <optional>

// A list model that reloads with the same rows changes them in place rather
// than resetting, so a view keeps its selection, scroll position and current
// row. These are the steps, the model doing the signalling.
namespace KeptRows {

// The positions among `before` rows (keyed by `oldKey(i)`) of the `count`
// new rows (keyed by `newKey(i)`) when the new rows are the old ones with
// some left out, in the same order; none otherwise.
template <typename OldKey, typename NewKey>
std::optional<QList<int>> find(int before, int count, OldKey oldKey, NewKey newKey)
{
    if (count > before)
        return std::nullopt;
    QList<int> kept;
    kept.reserve(count);
    int j = 0;
    for (int i = 0; i < count; ++i) {
        const auto& key = newKey(i);
        while (j < before && !(oldKey(j) == key))
            ++j;
        if (j == before)
            return std::nullopt;
        kept << j++;
    }
    return kept;
}

// Calls `remove(first, last)` for each run of the `before` rows that `kept`
// leaves out, from the last run up, so earlier positions stay valid.
void removeGone(int before, const QList<int>& kept, const std::function<void(int, int)>& remove);

// Calls `changed(first, last)` for each run of the `count` rows for which
// `differs(i)` holds.
void changedRuns(int count, const std::function<bool(int)>& differs, const std::function<void(int, int)>& changed);

} // namespace KeptRows
