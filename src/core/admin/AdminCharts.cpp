/*
 * Turns admin records into plain chart data: a time series, axis ticks and stacked bars. Each bar
 * builder names its series first and then feeds its records through add(), which opens a zeroed
 * column for a new label and sums into the column of a known one. Every stack therefore stays as
 * long as the category list.
 */
#include "core/admin/AdminCharts.h"

#include "core/Fmt.h"

#include <QHash>

#include <cmath>

namespace AdminCharts {

QList<Sample> diskSamples(const QList<HealthHistory::Point>& points)
{
    QList<Sample> out;
    for (const HealthHistory::Point& p : points) {
        const std::optional<QDateTime> at = Fmt::date(p.at);
        // A skipped point leaves no gap marker; NaN and infinity are dropped like missing values.
        if (!at || !p.diskUsedGB || !std::isfinite(*p.diskUsedGB))
            continue;
        out << Sample{*at, *p.diskUsedGB};
    }
    return out;
}

QList<double> ticks(double max)
{
    if (!std::isfinite(max) || max <= 0)
        return {0, 1};
    const double raw = max / 5;
    // For max 42, raw is 8.4 and mag is 1, so the first multiple that reaches raw is 10 and the
    // ticks run 0, 10, 20, 30, 40, 50.
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        step = m * mag;
        if (step >= raw)
            break;
    }
    QList<double> out;
    // As step is about max / 5 or more, the loop ends near i = 5; 12 is only a hard stop.
    for (int i = 0; i <= 12; ++i) {
        out << i * step;
        if (i * step >= max)
            break;
    }
    return out;
}

namespace {

// Adds `values` (one per series) to the column of `label`; `columns` maps
// each label seen so far to its column, so building is linear in the points.
void add(Bars& bars, QHash<QString, qsizetype>& columns, const QString& label, const QList<double>& values)
{
    auto it = columns.find(label);
    if (it == columns.end()) {
        bars.categories << label;
        for (Stack& s : bars.stacks)
            s.values << 0;
        it = columns.insert(label, bars.categories.size() - 1);
    }
    const qsizetype at = *it;
    // Values match stacks by position, so callers must pass them in the order the series were
    // named.
    for (qsizetype i = 0; i < bars.stacks.size(); ++i)
        bars.stacks[i].values[at] += values.at(i);
}

} // namespace

Bars revenueBars(const QList<Revenue::Month>& months)
{
    Bars bars;
    bars.stacks = {{QStringLiteral("Subscriptions"), {}}, {QStringLiteral("Top-ups"), {}}, {QStringLiteral("Usage"), {}}};
    QHash<QString, qsizetype> columns;
    for (const Revenue::Month& m : months)
        add(bars, columns, m.month.value_or(QString()),
            {m.subscriptionsUsd.value_or(0), m.topupsUsd.value_or(0), m.usageUsd.value_or(0)});
    return bars;
}

Bars deployBars(const QList<Operations::Day>& days)
{
    Bars bars;
    bars.stacks = {{QStringLiteral("Success"), {}}, {QStringLiteral("Failed"), {}}};
    QHash<QString, qsizetype> columns;
    for (const Operations::Day& d : days) {
        const QString day = d.day.value_or(QString());
        add(bars, columns, day.right(5), {double(d.success.value_or(0)), double(d.failed.value_or(0))});
    }
    return bars;
}

} // namespace AdminCharts
