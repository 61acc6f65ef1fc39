#pragma once

#include "core/records/monitoring/PGMonitor.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The numbers behind the monitoring pane, kept apart from the widgets: the
// tiles' daily cost and days line, the two charts' series, the consumers'
// shares, and the projects table's filter, totals and shares.
namespace MonitoringMath {

// --- tiles ---

// The cost of each day from the cumulative cost: entry 0 is the first day's
// total, entry i the difference to the day before (absent totals count as 0).
QList<double> dailyCost(const QList<PGMonitor::Point>& series);
// "12.3 of 30 days" ("%.1f of " + PG::num of the period length + " days");
// absent figures count as 0.
QString daysLine(const std::optional<PGMonitor::Period>& period);
// Each point's value, an absent one as 0.
QList<double> values(const QList<PGMonitor::Point>& series, std::optional<double> PGMonitor::Point::*field);
QList<double> projectedValues(const QList<PGMonitor::Proj>& projected);

// --- charts ---

// One chart's days with, per series, one optional value a day.
struct Chart {
    QList<QDate> dates;
    QList<QList<std::optional<double>>> series;
    bool operator==(const Chart&) const = default;
};
// The day ranges both charts offer: 7, 15 and 30 days.
QList<int> ranges();
// Cumulative vCPU-minutes (series 0) and memory GB-minutes (series 1) over
// the last `days` entries, each running total starting from the usage of
// the period's earlier days.
Chart resourceChart(const QList<PGMonitor::Point>& series, int days);
// The measured cumulative cost (series 0, "So far") over the last `days`
// entries, then the projection (series 1, "Projected") on the days after
// them, joined at the last measured day.
Chart costChart(const QList<PGMonitor::Point>& series, const QList<PGMonitor::Proj>& projected, int days);

// One row of the top-consumers card.
struct ConsumerRow {
    QString share;   // "63%"
    double bar = 0;  // fraction of the track, at least 0.02
};
QList<ConsumerRow> consumerRows(const QList<PGMonitor::Consumer>& consumers);

// --- projects table ---

// The projects to list: the name search (lower-cased substring, untrimmed),
// then the type filter ("all", or a resource type compared exactly), then a
// stable sort by cost (absent: 0) in the given direction.
QList<PGMonitor::Project> filtered(const QList<PGMonitor::Project>& projects, const QString& query,
                                   const QString& typeFilter, bool sortDesc);
// The cost of every project (absent: 0), whatever is shown.
double total(const QList<PGMonitor::Project>& projects);
// A project's part of the total, as a fraction from 0 to 1: a cost below 0,
// or a total of 0 or below, gives 0.
double share(const PGMonitor::Project& p, double total);
// "3 of 12 · $1,234.50 total".
QString countLine(qsizetype shown, qsizetype all, double total);
// "1 service · 0 databases".
QString resourceCounts(const PGMonitor::Project& p);
// "25.0% of total".
QString shareTip(double share);
// The width of the share bar in a track: the larger of the share and 0.015
// of the track, at least 2 px.
double shareBarWidth(double share, double trackWidth);
// The capital first character of the name ("" for an empty name).
QString initial(const QString& name);
// The transfer chip's text and tooltip; none without a pending transfer.
struct Transfer {
    QString text;
    QString tip;
};
std::optional<Transfer> transfer(const PGMonitor::Project& p);

// --- an open project's resources ---

constexpr int FoldedRows = 8;
// The project's resources under the type filter, in the server's order.
QList<PGMonitor::Resource> resources(const PGMonitor::Project& p, const QString& typeFilter);
// The first 8 unless the project is shown in full.
QList<PGMonitor::Resource> visible(const QList<PGMonitor::Resource>& filtered, bool showAll);
// "Show all 9 resources" / "Show fewer"; none for 8 resources or fewer.
std::optional<QString> showAllLabel(qsizetype filteredCount, bool showAll);
// "No databases in this project." and the like.
QString emptyText(const QString& typeFilter);
// The tooltip of "Deleted": "Deleted Mar 3, 2026", "Deleted —" for an
// unreadable time, "" without one.
QString deletedTip(const PGMonitor::Resource& r);

} // namespace MonitoringMath
