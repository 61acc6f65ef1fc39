/*
 * Builds the billing usage reply from a stored list of projects. load() reads the projects once,
 * and reply() then works out the period, scales the stored figures, sums them from previews and
 * resources up to projects and totals, and spreads the totals over the days. The stored projects
 * are never changed, so the one lasting effect of a reply is that a refresh raises the refresh
 * count and moves computedAt.
 */
#include "MonitoringState.h"

#include "SampleData.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace lp {

namespace {

constexpr int PeriodDays = 31;
constexpr int ElapsedDays = 13; // whole days before today

// Rounds to a number of decimal places by shifting the decimal point and back: 1.23456 with 3
// digits becomes 1234.56, then 1235, then 1.235.
double round(double v, int digits)
{
    const double scale = std::pow(10.0, digits);
    return std::round(v * scale) / scale;
}

// A resource's or preview's figures, scaled.
QJsonObject scaled(QJsonObject o, double f)
{
    // Fields the record lacks are left out and not added as zero.
    for (const char* key : {"cpuMin", "memGBMin", "diskGBMin"})
        if (o.contains(QLatin1String(key)))
            o.insert(QLatin1String(key), round(o.value(QLatin1String(key)).toDouble() * f, 3));
    if (o.contains(QStringLiteral("cost")))
        o.insert(QStringLiteral("cost"), round(o.value(QStringLiteral("cost")).toDouble() * f, 6));
    return o;
}

} // namespace

void MonitoringState::load()
{
    projects = loadObject(QStringLiteral(":/lp/data/monitoring.json")).value(QStringLiteral("projects")).toArray();
    // Until the first refresh, replies report figures that were computed seven minutes before
    // loading.
    computedAt = QDateTime::currentDateTimeUtc().addSecs(-7 * 60);
}

QJsonObject MonitoringState::reply(bool refresh, const QDateTime& now)
{
    if (refresh) {
        ++refreshes;
        computedAt = now;
    }
    // The factor applies to the stored figures, not to the last reply, so growth is linear: after
    // 3 refreshes it is 1.012, and 1000 CPU minutes show as 1012. Without a refresh it stays the
    // same.
    const double f = 1 + 0.004 * refreshes;
    const QDate today = now.date();
    const QDate start = today.addDays(-ElapsedDays);
    const QDate end = start.addDays(PeriodDays - 1);
    // The period slides with the date, so today is always its 14th day. At noon on 14 May it runs
    // from 1 to 31 May and elapsed is 13.5.
    const double elapsed = ElapsedDays + now.time().msecsSinceStartOfDay() / 86400000.0;

    // Projects with their totals, from their resources and previews.
    QJsonArray outProjects;
    double vcpu = 0, mem = 0, cost = 0;
    qint64 services = 0, databases = 0;
    QList<std::pair<double, QString>> consumers;
    for (const QJsonValue& pv : projects) {
        QJsonObject p = pv.toObject();
        double pCpu = 0, pMem = 0, pCost = 0;
        qint64 pSvc = 0, pDb = 0;
        QJsonArray resources;
        for (const QJsonValue& rv : p.value(QStringLiteral("resources")).toArray()) {
            QJsonObject r = scaled(rv.toObject(), f);
            // Either mark makes a resource deleted. That keeps it out of the service and database
            // counts, but its usage and cost still go into the totals below.
            const bool deleted = r.value(QStringLiteral("status")).toString() == QLatin1String("deleted")
                                 || r.contains(QStringLiteral("deletedAt"));
            const QString type = r.value(QStringLiteral("type")).toString();
            if (!deleted && r.value(QStringLiteral("status")).toString() == QLatin1String("running")) {
                pSvc += type == QLatin1String("SVC");
                pDb += type == QLatin1String("DB");
            }
            pCpu += r.value(QStringLiteral("cpuMin")).toDouble();
            pMem += r.value(QStringLiteral("memGBMin")).toDouble();
            pCost += r.value(QStringLiteral("cost")).toDouble();
            if (r.contains(QStringLiteral("previews"))) {
                QJsonArray previews;
                for (const QJsonValue& v : r.value(QStringLiteral("previews")).toArray()) {
                    const QJsonObject pr = scaled(v.toObject(), f);
                    // Preview usage goes into the project's sums, while the resource's own figures
                    // stay without it.
                    pCpu += pr.value(QStringLiteral("cpuMin")).toDouble();
                    pMem += pr.value(QStringLiteral("memGBMin")).toDouble();
                    pCost += pr.value(QStringLiteral("cost")).toDouble();
                    previews.append(pr);
                }
                r.insert(QStringLiteral("previews"), previews);
            }
            resources.append(r);
        }
        p.insert(QStringLiteral("resources"), resources);
        p.insert(QStringLiteral("services"), pSvc);
        p.insert(QStringLiteral("databases"), pDb);
        p.insert(QStringLiteral("vcpuMinutes"), round(pCpu, 3));
        p.insert(QStringLiteral("memoryGBMinutes"), round(pMem, 3));
        p.insert(QStringLiteral("totalCost"), round(pCost, 4));
        outProjects.append(p);
        // The grand totals add up the unrounded project sums, so rounding each project doesn't
        // build up an error here.
        vcpu += pCpu;
        mem += pMem;
        cost += pCost;
        services += pSvc;
        databases += pDb;
        if (pCpu > 0)
            consumers.append({pCpu, p.value(QStringLiteral("projectName")).toString()});
    }
    // A stable sort keeps projects with equal usage in their stored order, so the top five don't
    // change places between replies.
    std::stable_sort(consumers.begin(), consumers.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QJsonArray top;
    for (qsizetype i = 0; i < std::min<qsizetype>(5, consumers.size()); ++i)
        top.append(QJsonObject{{"projectName", consumers.at(i).second}, {"vcpuMinutes", round(consumers.at(i).first, 3)}});

    // One entry a day up to today, weekdays busier than weekends.
    QList<double> weight;
    double sum = 0;
    for (int i = 0; i <= ElapsedDays; ++i) {
        const int dow = start.addDays(i).dayOfWeek();
        // Today's weight is cut to the part of the day gone by: at noon it is halved, at midnight
        // it is 0. The sine varies the days by at most 12 percent and gives the same pattern for
        // the same day index. The 13 full days all weigh more than 0, so the sum can be divided
        // by.
        const double w = (dow >= 6 ? 0.7 : 1.0) * (1 + 0.12 * std::sin(i * 1.3)) * (i == ElapsedDays ? elapsed - ElapsedDays : 1);
        weight.append(w);
        sum += w;
    }
    QJsonArray series;
    double running = 0;
    for (int i = 0; i <= ElapsedDays; ++i) {
        const double share = weight.at(i) / sum;
        // The shares add up to 1, so the last cumulative cost equals the cost so far, apart from
        // rounding.
        running += share;
        series.append(QJsonObject{{"date", start.addDays(i).toString(Qt::ISODate)},
                                  {"vcpuMin", round(vcpu * share, 3)},
                                  {"memGBMin", round(mem * share, 3)},
                                  {"costCumulative", round(cost * running, 4)}});
    }
    // The projection: today's rate to the end of the period.
    const double daily = elapsed > 0 ? cost / elapsed : 0;
    QJsonArray projected;
    // Entries start tomorrow and give the cost at the end of their day, hence i + 1. With a cost
    // of 27 and 13.5 days elapsed, the daily rate is 2: day 14 gives 27 + 2 * 1.5 = 30 and day 30
    // gives 62, the same as the projected total.
    for (int i = ElapsedDays + 1; i < PeriodDays; ++i)
        projected.append(QJsonObject{{"date", start.addDays(i).toString(Qt::ISODate)},
                                     {"cost", round(cost + daily * (i + 1 - elapsed), 4)}});

    return {
        {"lastUpdatedAt", computedAt.toString(Qt::ISODateWithMs)},
        {"cached", !refresh},
        {"period", QJsonObject{{"start", start.toString(Qt::ISODate)},
                               {"end", end.toString(Qt::ISODate)},
                               {"daysElapsed", round(elapsed, 3)},
                               {"daysInPeriod", PeriodDays}}},
        {"totals", QJsonObject{{"services", services},
                               {"databases", databases},
                               {"vcpuMinutes", round(vcpu, 3)},
                               {"memoryGBMinutes", round(mem, 3)},
                               {"costSoFar", round(cost, 4)},
                               {"projected", round(cost + daily * (PeriodDays - elapsed), 4)}}},
        {"series", series},
        {"costProjected", projected},
        {"topConsumers", top},
        {"projects", outProjects},
    };
}

} // namespace lp
