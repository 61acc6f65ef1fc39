/*
 * Reduces probe results and metric samples to plain numbers and labels that a chart can draw.
 * Usage samples first pass through dated(), whose output feeds both compute() and cost(); each of
 * these returns its points together with the scale top its labels are built from, so the two
 * agree. Floors under the tops keep the divisions valid and give flat or empty data a visible
 * scale. Samples are taken in the order given and are not sorted by time.
 */
#include "core/servicecore/SCChartMath.h"

#include "core/Fmt.h"
#include "core/servicecore/SCRules.h"

#include <QLocale>
#include <QRegularExpression>

#include <limits>

#include <algorithm>
#include <cmath>

namespace SCChartMath {

QList<Bucket> responseBuckets(const QList<SCUptime::Check>& checks)
{
    QList<double> samples;
    samples.reserve(checks.size());
    for (const SCUptime::Check& c : checks)
        if (c.responseMs)
            samples.append(*c.responseMs);
    const qsizetype n = samples.size();
    if (n == 0)
        return {};
    // Rounds the bucket size up so that the count stays within the limit: 100 samples give a size
    // of 3 and 34 buckets, the last holding one sample. Up to 40 samples each get a bucket of
    // their own.
    const qsizetype size = (n + std::min<qsizetype>(n, MaxBuckets) - 1) / std::min<qsizetype>(n, MaxBuckets);
    QList<Bucket> out;
    out.reserve((n + size - 1) / size);
    for (qsizetype start = 0; start < n; start += size) {
        QList<double> slice = samples.mid(start, size);
        // Sorts a copy of the slice, so the samples keep their order for the buckets that follow.
        std::sort(slice.begin(), slice.end());
        double sum = 0;
        for (double v : slice)
            sum += v;
        const qsizetype count = slice.size();
        // With 3 samples, 2.85 is cut to index 2, the largest; small buckets therefore report
        // their slowest probe.
        const double idx = std::trunc(double(count) * 0.95);
        const qsizetype at = std::min<qsizetype>(count - 1, qsizetype(idx));
        out.append({int(out.size()), std::round(sum / double(count)), slice.at(at)});
    }
    return out;
}

double responseTop(const QList<Bucket>& buckets)
{
    double p = 0;
    for (const Bucket& b : buckets)
        p = std::max(p, b.p95);
    // A highest p95 of 260 gives 500, and one of exactly 250 stays at 250. With no buckets the
    // floor of 100 rounds up to 250.
    return std::max(250.0, std::ceil(std::max(p, 100.0) / 250.0) * 250.0);
}

QString avgText(const Bucket& b) { return SCRules::roundText(b.avg) + QStringLiteral("ms"); }

QString p95Text(const Bucket& b)
{
    const auto n = Fmt::truncToInt64(b.p95);
    return (n ? QString::number(*n) : Fmt::dash()) + QStringLiteral("ms");
}

Domain sparkDomain(const QList<double>& values)
{
    if (values.isEmpty())
        return {0, 0.0001};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // Zero stays inside the domain, so 5 and 8 give 0 to 8. Values that are all zero still get a
    // height above zero.
    return {std::min(*lo, 0.0), std::max(*hi, 0.0001)};
}

QList<Dated> dated(const QList<SCMetricPoint>& history)
{
    QList<Dated> out;
    out.reserve(history.size());
    for (const SCMetricPoint& p : history) {
        if (!p.timestamp)
            continue;
        if (const auto d = Fmt::date(p.timestamp))
            out.append({*d, p});
    }
    return out;
}

const QList<double>& ticks()
{
    static const QList<double> t{0, 0.25, 0.5, 0.75, 1};
    return t;
}

Compute compute(const QList<Dated>& samples)
{
    Compute c;
    if (!samples.isEmpty()) {
        double maxV = -std::numeric_limits<double>::infinity();
        double maxR = -std::numeric_limits<double>::infinity();
        for (const Dated& d : samples) {
            maxV = std::max(maxV, d.point.cpuPercent.value_or(0) / 100.0);
            maxR = std::max(maxR, d.point.memoryMB.value_or(0));
        }
        // The factor leaves headroom above the peak: 50% CPU is 0.5 vCPU, giving a top of 0.6. An
        // idle service gets 0.25 * 1.2 = 0.3 and 256 * 1.1 = 281.6, the same tops that an empty
        // history keeps by default.
        c.vcpuTop = std::max(maxV, 0.25) * 1.2;
        c.ramTop = std::max(maxR, 256.0) * 1.1;
    }
    int i = 0;
    for (const Dated& d : samples) {
        const double v = d.point.cpuPercent.value_or(0) / 100.0;
        const double r = d.point.memoryMB.value_or(0);
        c.points.append({i++, d.at, v / c.vcpuTop, r / c.ramTop});
    }
    for (double t : ticks()) {
        c.leftLabels.append(Fmt::fixed(t * c.vcpuTop, 2));
        c.rightLabels.append(SCRules::roundText(t * c.ramTop));
    }
    return c;
}

Cost cost(const QList<Dated>& samples)
{
    Cost c;
    double total = 0;
    double top = 0;
    int i = 0;
    for (const Dated& d : samples) {
        // Each sample counts as one minute whatever the gap to the next: 1024 MB of RAM and 100%
        // CPU without disk add 0.000462 + 0.000926 = 0.001388 dollars.
        const double add = d.point.memoryMB.value_or(0) / 1024.0 * PricePerGbRamMinute
            + d.point.cpuPercent.value_or(0) / 100.0 * PricePerVcpuMinute
            + d.point.diskMB.value_or(0) / 1024.0 * PricePerGbDiskMinute;
        total += add;
        top = std::max(top, total);
        c.points.append({i++, d.at, total, 0});
    }
    // NaN fails the comparison as well and falls back to the floor.
    c.top = top > 0.0001 ? top : 0.0001;
    for (double t : ticks())
        c.labels.append(SCRules::money(t * c.top, 2));
    return c;
}

QString xFormat(int rangeHours)
{
    if (rangeHours > 24)
        return QStringLiteral("MMM d");
    // Hours and minutes only, even where the locale's short format has seconds.
    QString f = QLocale::system().timeFormat(QLocale::ShortFormat);
    // Removes the seconds along with their separator, so "HH:mm:ss" becomes "HH:mm" and an AM/PM
    // part after them stays.
    f.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
    return f;
}

double xPos(const QDateTime& t, const QDateTime& first, const QDateTime& last)
{
    const qint64 span = first.msecsTo(last);
    // An empty or reversed span would otherwise divide by zero or flip the axis.
    if (span <= 0)
        return 0;
    return std::clamp(double(first.msecsTo(t)) / double(span), 0.0, 1.0);
}

QList<XMark> xMarks(const QDateTime& first, const QDateTime& last, int rangeHours)
{
    QList<XMark> out;
    const qint64 span = first.msecsTo(last);
    if (span <= 0)
        return out;
    const QString fmt = xFormat(rangeHours);
    // The date format spells out a month name, which is kept in English; times follow the system's
    // locale.
    const QLocale locale = rangeHours > 24 ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale::system();
    constexpr int Count = 4;
    for (int i = 0; i < Count; ++i) {
        // Marks sit at the centres of four equal slices, 0.125, 0.375, 0.625 and 0.875, which
        // keeps labels off the edges. A 24-hour span from midnight is marked at 3, 9, 15 and 21
        // hours.
        const double pos = (double(i) + 0.5) / Count;
        const QDateTime at = first.addMSecs(qint64(double(span) * pos));
        out.append({pos, locale.toString(at.toLocalTime(), fmt)});
    }
    return out;
}

} // namespace SCChartMath
