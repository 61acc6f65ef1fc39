#pragma once

#include "core/Tone.h"
#include "core/records/servicecore/SCMetrics.h"
#include "core/records/servicecore/SCUsage.h"
#include "core/records/servicecore/SCUsageDashboard.h"
#include "core/servicecore/SCTile.h"

#include <QList>
#include <QString>

#include <optional>

// What the Usage tabs show, computed from their records without widgets.
namespace SCUsageModel {

// --- service usage dashboard ---
double cpuPercent(const SCUsageDashboard& d);
double ramPercent(const SCUsageDashboard& d);
double diskPercent(const SCUsageDashboard& d);
// "512 MB", "1 GB", "1.50 GB".
QString memoryLimitText(double memoryLimitMB);
QList<SCTile> tiles(const SCUsageDashboard& d);

struct StorageCell {
    QString symbol;
    QString label;
    QString value;
    std::optional<QString> sub;
    bool operator==(const StorageCell&) const = default;
};
QList<StorageCell> storage(const SCUsageDashboard& d);
QString egressText(const SCUsageDashboard& d);

struct Insight {
    QString symbol;
    Tone color;
    QString title;
    QString text;
    bool operator==(const Insight&) const = default;
};
QList<Insight> insights(const SCUsageDashboard& d);

// --- database usage ---
struct Database {
    QString cpuValue;  // "12.5%"
    double cpuBar = 0; // capped at 100
    QString memValue;  // "256 MB"
    double memBar = 0; // of 512 MB, capped at 100
    QString diskValue; // "0 MB"
    QString accrued;   // the server's formatted total, or "$0.000000"
    QString minutesLine;
    QString projection; // "$21.60"
    double projected = 0;
    QList<std::pair<QString, QString>> breakdown;
    QString footer;
};
Database database(const std::optional<SCMetrics>& metrics, const std::optional<SCUsage>& usage);

} // namespace SCUsageModel
