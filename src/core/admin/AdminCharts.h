#pragma once

#include "core/records/admin/Health.h"
#include "core/records/admin/Operations.h"
#include "core/records/admin/Revenue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The data behind the console's charts, apart from their drawing: the disk
// line of the health pane and the stacked bars of the revenue and operations
// panes.
namespace AdminCharts {

// --- the disk used over the last days ---
struct Sample {
    QDateTime at;
    double gb = 0;
    bool operator==(const Sample&) const = default;
};
// The points with a parsable time and a value, in the order sent.
QList<Sample> diskSamples(const QList<HealthHistory::Point>& points);
// Round tick values from 0 to at least `max` (about five steps).
QList<double> ticks(double max);

// --- stacked bars ---
struct Stack {
    QString name;     // the series ("Subscriptions", "Success"...)
    QList<double> values; // one per category
    bool operator==(const Stack&) const = default;
};
struct Bars {
    QStringList categories; // in first-seen order; equal labels share one column
    QList<Stack> stacks;    // bottom to top
    bool operator==(const Bars&) const = default;
};
// Subscriptions, Top-ups and Usage per month (absent amounts count as 0).
Bars revenueBars(const QList<Revenue::Month>& months);
// Success and Failed per day, labelled by the last five characters of the day.
Bars deployBars(const QList<Operations::Day>& days);

} // namespace AdminCharts
