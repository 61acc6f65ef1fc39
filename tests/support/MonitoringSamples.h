#pragma once

// Figures the monitoring tests build their replies from.
#include "core/records/monitoring/PGMonitor.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <ctime>
#include <limits>
#include <optional>

// Days and times print in the local zone: pin one far from UTC, before the
// program reads any.
inline const bool monitoringZonePinned = [] {
    qputenv("TZ", "America/Los_Angeles");
    tzset();
    return true;
}();

using Opt = std::optional<double>;
using OptList = QList<std::optional<double>>;
inline const double inf = std::numeric_limits<double>::infinity();
inline const double notANumber = std::numeric_limits<double>::quiet_NaN();

inline PGMonitor::Point point(const QString& date, Opt cpu, Opt mem, Opt cost) { return {date, cpu, mem, cost}; }
