/*
 * Turns the period's spending into the strings, colours and bar fraction that show it; each
 * function works from its argument alone.
 */
#include "kit/SpendFormat.h"

#include "core/Fmt.h"
#include "kit/Theme.h"

#include <algorithm>
#include <cmath>

// printf's rounding ("$%.2f" and " / $%.0f"), which Fmt::fixed follows.
QString SpendFormat::usedText(double usedUsd) { return QLatin1Char('$') + Fmt::fixed(usedUsd, 2); }

QString SpendFormat::budgetText(double budgetUsd) { return QStringLiteral(" / $") + Fmt::fixed(budgetUsd, 0); }

QString SpendFormat::pctText(double pct)
{
    // The fraction is cut, not rounded: 99.9 reads 99%, in step with the colours, which turn bad
    // only at 100.
    const std::optional<qint64> whole = Fmt::truncToInt64(pct);
    return whole ? QString::number(*whole) + QLatin1Char('%') : QStringLiteral("\u2014%");
}

QColor SpendFormat::barColor(double pct)
{
    if (pct >= 100)
        return Theme::bad();
    if (pct >= 80)
        return Theme::warn();
    return Theme::brand();
}

QColor SpendFormat::pctColor(double pct)
{
    if (pct >= 100)
        return Theme::bad();
    if (pct >= 80)
        return Theme::warn();
    return Theme::muted();
}

double SpendFormat::fillFraction(double pct)
{
    if (!(pct > 0)) // also NaN
        return 0;
    // Overspending fills the track and no more: 130 gives 1.0.
    return std::min(pct, 100.0) / 100.0;
}
