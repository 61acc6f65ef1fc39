/*
 * Turns usage and cost records into the series, rows and texts of a monitoring view, with no state
 * kept between calls. Absent amounts are mostly read as 0, while in chart series an absent value
 * marks a day the line does not cover. Both chart builders fill parallel lists, one entry per day
 * in each, and pass them through a shared filter that drops unreadable days. For project shares
 * the caller passes the total in, so it decides which projects make up the whole.
 */
#include "core/monitoring/MonitoringMath.h"

#include "core/Text.h"
#include "core/Fmt.h"
#include "core/PG.h"
#include "core/PGMon.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace MonitoringMath {

namespace {

double orZero(const std::optional<double>& v) { return v.value_or(0); }
// Usage and cost below zero mean nothing for a share: they count as 0, so a
// share never passes the whole (a negative entry would shrink the sum and
// lift the others far over 100%).
double usage(const std::optional<double>& v) { return std::max(v.value_or(0), 0.0); }

// Keeps the days that read as a day, with their values: a day that does not
// read is left out together with its values, so later values stay on their
// own days.
Chart readable(const QList<std::optional<QDate>>& days, const QList<QList<std::optional<double>>>& series)
{
    Chart out;
    // Sized before the loop, so every series exists in the result even when no day can be read.
    out.series.resize(series.size());
    for (qsizetype i = 0; i < days.size(); ++i) {
        if (!days.at(i))
            continue;
        // The date and one value per series are added together. A series shorter than the day list
        // is filled up with absent values, so each output series stays as long as the dates.
        out.dates.append(*days.at(i));
        for (qsizetype s = 0; s < series.size(); ++s)
            out.series[s].append(i < series.at(s).size() ? series.at(s).at(i) : std::nullopt);
    }
    return out;
}

} // namespace

// Undoes the running total by subtracting the day before: totals of 2, 5 and 9 give 2, 3 and 4.
// The first entry has no predecessor in the list and so carries its whole total.
QList<double> dailyCost(const QList<PGMonitor::Point>& series)
{
    QList<double> out;
    out.reserve(series.size());
    for (qsizetype i = 0; i < series.size(); ++i) {
        const double today = orZero(series.at(i).costCumulative);
        out.append(i == 0 ? today : today - orZero(series.at(i - 1).costCumulative));
    }
    return out;
}

QString daysLine(const std::optional<PGMonitor::Period>& period)
{
    // A missing period and a missing field both count as 0.
    const double elapsed = period ? orZero(period->daysElapsed) : 0;
    const double length = period ? orZero(period->daysInPeriod) : 0;
    return Fmt::fixed(elapsed, 1) + QStringLiteral(" of ") + PG::num(length) + QStringLiteral(" days");
}

// The member pointer selects the field, so one loop serves any optional number of a point. The
// result keeps the length and order of the series.
QList<double> values(const QList<PGMonitor::Point>& series, std::optional<double> PGMonitor::Point::*field)
{
    QList<double> out;
    out.reserve(series.size());
    for (const PGMonitor::Point& p : series)
        out.append(orZero(p.*field));
    return out;
}

QList<double> projectedValues(const QList<PGMonitor::Proj>& projected)
{
    QList<double> out;
    out.reserve(projected.size());
    for (const PGMonitor::Proj& p : projected)
        out.append(orZero(p.cost));
    return out;
}

QList<int> ranges() { return {7, 15, 30}; }

Chart resourceChart(const QList<PGMonitor::Point>& series, int days)
{
    // A negative count shows nothing, and a count beyond the series shows all of it.
    const qsizetype n = std::clamp<qsizetype>(days, 0, series.size());
    const qsizetype first = series.size() - n;
    double cpu = 0, mem = 0;
    // Days before the window are added up but not plotted, so the lines start from the true
    // running total. Daily minutes of 10, 20, 30 and 40 with a window of 2 plot 60 and 100, not 30
    // and 70.
    for (qsizetype i = 0; i < first; ++i) {
        cpu += orZero(series.at(i).vcpuMin);
        mem += orZero(series.at(i).memGBMin);
    }
    QList<std::optional<QDate>> dayList;
    QList<std::optional<double>> cpuList, memList;
    for (qsizetype i = first; i < series.size(); ++i) {
        const PGMonitor::Point& p = series.at(i);
        cpu += orZero(p.vcpuMin);
        mem += orZero(p.memGBMin);
        // An unreadable day has already been added to the sums at this point, so dropping it later
        // loses its point on the chart but not its usage.
        dayList.append(PGMon::day(p.date));
        cpuList.append(cpu);
        memList.append(mem);
    }
    return readable(dayList, {cpuList, memList});
}

Chart costChart(const QList<PGMonitor::Point>& series, const QList<PGMonitor::Proj>& projected, int days)
{
    const qsizetype n = std::clamp<qsizetype>(days, 0, series.size());
    // Only the measured part is cut to the window; the projection is kept whole.
    const QList<PGMonitor::Point> window = series.mid(series.size() - n);
    QList<std::optional<QDate>> dayList;
    QList<std::optional<double>> soFar, proj;
    // Every pass adds to all three lists to keep them in step. With 7 measured and 3 projected
    // days each list has 10 entries: the measured line fills 0 to 6 and the projection 7 to 9,
    // plus entry 6 where they join.
    for (const PGMonitor::Point& p : window) {
        dayList.append(PGMon::day(p.date));
        soFar.append(orZero(p.costCumulative));
        proj.append(std::nullopt);
    }
    for (const PGMonitor::Proj& p : projected) {
        dayList.append(PGMon::day(p.date));
        soFar.append(std::nullopt);
        proj.append(orZero(p.cost));
    }
    // The dashed projection starts where the measured line ends.
    if (!window.isEmpty() && !projected.isEmpty())
        proj[window.size() - 1] = orZero(window.last().costCumulative);
    return readable(dayList, {soFar, proj});
}

QList<ConsumerRow> consumerRows(const QList<PGMonitor::Consumer>& consumers)
{
    // Percentages are measured against the sum, bars against the largest consumer. Usage of 30 and
    // 10 gives 75% and 25%, with bars of 1.0 and about 0.33.
    double sum = 0, top = 0;
    for (const PGMonitor::Consumer& c : consumers) {
        sum += usage(c.vcpuMinutes);
        top = std::max(top, usage(c.vcpuMinutes));
    }
    // Written as a negation so that NaN is replaced too. The floor of 1 also prevents 0 / 0 when
    // nobody used anything.
    if (!(sum > 1))
        sum = 1;
    if (!(top > 1))
        top = 1;
    QList<ConsumerRow> out;
    out.reserve(consumers.size());
    for (const PGMonitor::Consumer& c : consumers) {
        const double v = usage(c.vcpuMinutes);
        // A percentage that is not a finite whole number in range is never
        // cast: it shows as a dash.
        const std::optional<qint64> pct = Fmt::truncToInt64(std::round(v / sum * 100));
        // The largest consumer fills the bar, and one with no usage still gets 0.02 so that its
        // bar does not vanish.
        const double bar = v / top;
        out.append({pct ? QString::number(*pct) + QLatin1Char('%') : Fmt::dash(),
                    std::isfinite(bar) ? std::clamp(bar, 0.02, 1.0) : 0.02});
    }
    return out;
}

QList<PGMonitor::Project> filtered(const QList<PGMonitor::Project>& projects, const QString& query,
                                   const QString& typeFilter, bool sortDesc)
{
    const QString needle = query.toLower();
    QList<PGMonitor::Project> out;
    for (const PGMonitor::Project& p : projects) {
        // An empty query lets every project through.
        if (!needle.isEmpty() && !Text::shownContains(p.projectName, needle))
            continue;
        if (typeFilter != QLatin1String("all")) {
            // A project without a resource list counts as having none, so any filter other than
            // "all" drops it.
            const QList<PGMonitor::Resource> rs = p.resources.value_or(QList<PGMonitor::Resource>());
            if (std::none_of(rs.begin(), rs.end(), [&](const PGMonitor::Resource& r) { return r.type == typeFilter; }))
                continue;
        }
        out.append(p);
    }
    // Changing the direction swaps the comparison instead of reversing the list, so projects of
    // equal cost keep their incoming order both ways.
    std::stable_sort(out.begin(), out.end(), [sortDesc](const PGMonitor::Project& a, const PGMonitor::Project& b) {
        return sortDesc ? orZero(a.totalCost) > orZero(b.totalCost) : orZero(a.totalCost) < orZero(b.totalCost);
    });
    return out;
}

double total(const QList<PGMonitor::Project>& projects)
{
    double sum = 0;
    for (const PGMonitor::Project& p : projects)
        sum += orZero(p.totalCost);
    return sum;
}

double share(const PGMonitor::Project& p, double total)
{
    // The negated test also catches NaN, so the division below only sees a positive total.
    if (!(total > 0))
        return 0;
    // total() adds negative costs as they are, so one project can exceed the whole: costs of 10
    // and -4 give a total of 6, and 10 / 6 is capped at 1.
    return std::min(usage(p.totalCost) / total, 1.0);
}

QString countLine(qsizetype shown, qsizetype all, double total)
{
    return QString::number(shown) + QStringLiteral(" of ") + QString::number(all) + QStringLiteral(" \u00B7 $")
           + PGMon::fmt(total, 2) + QStringLiteral(" total");
}

QString resourceCounts(const PGMonitor::Project& p)
{
    auto count = [](qint64 n, const QString& word) {
        // Only exactly 1 takes the singular; 0 gives "0 services".
        return QString::number(n) + QLatin1Char(' ') + word + (n == 1 ? QString() : QStringLiteral("s"));
    };
    return count(p.services.value_or(0), QStringLiteral("service")) + QStringLiteral(" \u00B7 ")
           + count(p.databases.value_or(0), QStringLiteral("database"));
}

QString shareTip(double share) { return Fmt::fixed(share * 100, 1) + QStringLiteral("% of total"); }

double shareBarWidth(double share, double trackWidth)
{
    // Two floors apply, first a fraction and then a width. On a track of 200, a share of 0.2 gives
    // 40 and a share of 0 gives 3; on a track of 100, a share of 0 gives 1.5, which is raised to
    // 2. There is no upper limit here, as share() already stops at 1.
    const double fraction = std::isfinite(share) ? std::max(share, 0.015) : 0.015;
    return std::max(trackWidth * fraction, 2.0);
}

QString initial(const QString& name)
{
    if (name.isEmpty())
        return {};
    // Cutting at a grapheme boundary keeps a letter with its combining accent, or an emoji of
    // several code units, in one piece. If no boundary is found, one code unit is taken.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

std::optional<Transfer> transfer(const PGMonitor::Project& p)
{
    if (p.transferPending != true)
        return std::nullopt;
    // A pending transfer without a named receiver still gets its badge, just without the arrow and
    // name.
    if (!p.transferTo)
        return Transfer{QStringLiteral("TRANSFER"), QStringLiteral("Transfer pending")};
    const QString to = QStringLiteral(" \u2192 @") + *p.transferTo;
    return Transfer{QStringLiteral("TRANSFER") + to, QStringLiteral("Transfer pending") + to};
}

// Uses the same type test as filtered(), so a project that passed there with the same filter has
// at least one row here.
QList<PGMonitor::Resource> resources(const PGMonitor::Project& p, const QString& typeFilter)
{
    QList<PGMonitor::Resource> out;
    for (const PGMonitor::Resource& r : p.resources.value_or(QList<PGMonitor::Resource>()))
        if (typeFilter == QLatin1String("all") || r.type == typeFilter)
            out.append(r);
    return out;
}

QList<PGMonitor::Resource> visible(const QList<PGMonitor::Resource>& filtered, bool showAll)
{
    // A list shorter than the fold comes back whole, since mid() stops at the end.
    return showAll ? filtered : filtered.mid(0, FoldedRows);
}

std::optional<QString> showAllLabel(qsizetype filteredCount, bool showAll)
{
    // With nothing hidden by the fold there is nothing to toggle. The count must therefore be
    // taken before visible() shortens the list.
    if (filteredCount <= FoldedRows)
        return std::nullopt;
    if (showAll)
        return QStringLiteral("Show fewer");
    return QStringLiteral("Show all ") + QString::number(filteredCount) + QStringLiteral(" resources");
}

QString emptyText(const QString& typeFilter)
{
    // Every other filter, "all" included, gets the general word.
    const QString word = typeFilter == QLatin1String("DB")    ? QStringLiteral("databases")
                         : typeFilter == QLatin1String("SVC") ? QStringLiteral("services")
                                                              : QStringLiteral("resources");
    return QStringLiteral("No ") + word + QStringLiteral(" in this project.");
}

QString deletedTip(const PGMonitor::Resource& r)
{
    if (!r.deletedAt)
        return {};
    // A deletion time that is present but unreadable still marks the resource as deleted, with a
    // dash for the day.
    const std::optional<QDateTime> at = Fmt::date(r.deletedAt);
    return QStringLiteral("Deleted ") + (at ? PG::day(*at) : Fmt::dash());
}

} // namespace MonitoringMath
