#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace lp {

// The usage of the signed-in user's projects in the current billing period:
// a 31-day period with about 14 days elapsed, daily usage and cumulative
// cost for the elapsed days, a projection to the period's end, and each
// project's services, databases (some deleted) and pull-request previews.
struct MonitoringState {
    QJsonArray projects; // data/monitoring.json: the projects with their resources
    int refreshes = 0;   // every refresh moves the figures up a little
    QDateTime computedAt;

    // Loads data/monitoring.json.
    void load();

    // The reply of GET /projects/billing/monitoring: from the cache, or
    // computed afresh (`refresh`), for the period around `now`.
    QJsonObject reply(bool refresh, const QDateTime& now = QDateTime::currentDateTimeUtc());
};

} // namespace lp
