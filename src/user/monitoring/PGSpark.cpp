/*
 * Scales a sparkline to its own values, passing domain()'s bounds to setData().
 */
#include "user/monitoring/PGSpark.h"

#include <algorithm>

PGSpark::PGSpark(const QList<double>& values, const QColor& color, QWidget* parent)
    : Sparkline(color, Look{1.5, false, 1, 0.22}, parent)
{
    setFixedHeight(Height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const Domain d = domain(values);
    setData(values, d.lo, d.hi);
}

PGSpark::Domain PGSpark::domain(const QList<double>& values)
{
    // Without values minmax_element returns end(), which must not be dereferenced.
    if (values.isEmpty())
        return {};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // Values 5 and 5 give 5 to 6, not a zero span.
    if (!(*hi > *lo))
        return {*lo, *lo + 1};
    return {*lo, *hi};
}
