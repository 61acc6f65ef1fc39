#include "core/KeptRows.h"

namespace KeptRows {

void removeGone(int before, const QList<int>& kept, const std::function<void(int, int)>& remove)
{
    for (int i = before - 1, k = int(kept.size()) - 1; i >= 0;) {
        if (k >= 0 && kept.at(k) == i) {
            --i;
            --k;
            continue;
        }
        const int last = i;
        while (i >= 0 && !(k >= 0 && kept.at(k) == i))
            --i;
        remove(i + 1, last);
    }
}

void changedRuns(int count, const std::function<bool(int)>& differs, const std::function<void(int, int)>& changed)
{
    int from = -1;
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
