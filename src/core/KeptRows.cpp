/*
 * Works out and replays the row changes that turn a list into its reloaded form, grouping
 * neighbouring rows into runs so a model can signal each run once.
 */
#include "core/KeptRows.h"

#include <algorithm>

namespace KeptRows {

QList<int> byPlace(int before, int count)
{
    QList<int> from(count, -1);
    for (int i = 0; i < std::min(before, count); ++i)
        from[i] = i;
    return from;
}

bool keepsNone(const QList<int>& from)
{
    return std::none_of(from.begin(), from.end(), [](int f) { return f >= 0; });
}

// The kept positions in `from` must rise, since rows are only removed and inserted, never moved.
void reshape(int before, const QList<int>& from, const std::function<void(int, int)>& remove,
             const std::function<void(int, int)>& insert)
{
    QList<bool> kept(before, false);
    for (int f : from)
        if (f >= 0 && f < before)
            kept[f] = true;
    // Going from the end up keeps lower indexes valid: of 4 rows with 1 and 2 gone, remove(1, 2)
    // runs once.
    for (int i = before - 1; i >= 0;) {
        if (kept.at(i)) {
            --i;
            continue;
        }
        const int last = i;
        while (i >= 0 && !kept.at(i))
            --i;
        remove(i + 1, last);
    }
    const int count = int(from.size());
    for (int i = 0; i < count;) {
        if (from.at(i) >= 0) {
            ++i;
            continue;
        }
        const int first = i;
        while (i < count && from.at(i) < 0)
            ++i;
        insert(first, i - 1);
    }
}

void changedRuns(int count, const std::function<bool(int)>& differs, const std::function<void(int, int)>& changed)
{
    int from = -1;
    // The extra step at count closes a run that reaches the last row.
    for (int i = 0; i <= count; ++i) {
        const bool d = i < count && differs(i);
        if (d && from < 0)
            from = i;
        if (!d && from >= 0) {
            changed(from, i - 1);
            from = -1;
        }
    }
}

} // namespace KeptRows
