#pragma once

#include "core/records/servicecore/SCMetrics.h"
#include "core/records/servicecore/SCUptime.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The numbers behind the core tabs' charts, kept apart from the drawing:
// response-time buckets and domain, sparkline domain, the usage charts'
// dated samples, normalised series, running cost totals and axis labels.
namespace SCChartMath {

// One point pair of the response-time chart.
struct Bucket {
    int id = 0;     // position, also the x value
    double avg = 0; // mean of the bucket, rounded half away from zero
    double p95 = 0; // one of the bucket's own samples
    bool operator==(const Bucket&) const = default;
};
constexpr int MaxBuckets = 40;

// The probes' response times cut into at most 40 consecutive buckets.
QList<Bucket> responseBuckets(const QList<SCUptime::Check>& checks);
// Top of the response chart's y domain (bottom 0): a multiple of 250, at least 250.
double responseTop(const QList<Bucket>& buckets);
// The heading figures of a bucket: "142ms" (avg) and "99ms" (p95 cut toward zero).
QString avgText(const Bucket& b);
QString p95Text(const Bucket& b);

// The y domain of a sparkline: min(values, 0) to max(values, 0.0001).
struct Domain {
    double lo = 0;
    double hi = 0;
    bool operator==(const Domain&) const = default;
};
Domain sparkDomain(const QList<double>& values);

// A sample of the history with its parsed time.
struct Dated {
    QDateTime at;
    SCMetricPoint point;
};
// The samples with a parsable timestamp, in the order received.
QList<Dated> dated(const QList<SCMetricPoint>& history);

// A point of the usage charts: `a` and `b` are the two plotted values.
struct SCPoint {
    int id = 0;
    QDateTime x;
    double a = 0;
    double b = 0;
};

// The compute chart: vCPU (percent / 100) and RAM (MB), each divided by its
// own top so both share the domain 0..1.
struct Compute {
    QList<SCPoint> points;
    double vcpuTop = 0.3;
    double ramTop = 281.6;
    QStringList leftLabels;  // vCPU at the ticks 0, .25, .5, .75, 1 ("%.2f")
    QStringList rightLabels; // RAM at the same ticks, whole MB
};
Compute compute(const QList<Dated>& samples);

// Per-minute prices in US dollars, and a month of minutes.
constexpr double PricePerVcpuMinute = 0.000926;
constexpr double PricePerGbRamMinute = 0.000462;
constexpr double PricePerGbDiskMinute = 0.00000694;
constexpr double MinutesPerMonth = 43200;

// The cost trend: a running total, each sample one minute of use.
struct Cost {
    QList<SCPoint> points; // a = the total after the sample
    double top = 0.0001;
    QStringList labels; // "$0.00" at 0, .25, .5, .75, 1 of the top
};
Cost cost(const QList<Dated>& samples);

// The ticks both usage charts place on their y axis.
const QList<double>& ticks();

// The x-axis label format for a history range: "MMM d" above 24 hours, else
// the locale's short time without seconds.
QString xFormat(int rangeHours);
// About four evenly placed marks between the first and last time, as
// fractions of the span (0..1) with their labels.
struct XMark {
    double pos = 0;
    QString label;
};
QList<XMark> xMarks(const QDateTime& first, const QDateTime& last, int rangeHours);
// Where a time falls between first and last (0..1; 0 when the span is empty).
double xPos(const QDateTime& t, const QDateTime& first, const QDateTime& last);

} // namespace SCChartMath
