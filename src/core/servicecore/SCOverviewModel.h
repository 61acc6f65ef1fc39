#pragma once

#include "core/Tone.h"
#include "core/records/CanvasNode.h"
#include "core/records/servicecore/SCDeployment.h"
#include "core/records/servicecore/SCMetrics.h"
#include "core/records/servicecore/SCService.h"
#include "core/records/servicecore/SCUptime.h"
#include "core/records/servicecore/SCUsage.h"
#include "core/records/servicecore/SCVolume.h"

#include <QHash>
#include "core/servicecore/SCTile.h"

#include <QList>
#include <QString>

#include <optional>

// Everything the Overview tab holds, and the values its sections derive
// from it. No widgets: the sections draw what these functions compute.
struct SCOverviewModel {
    enum class Action { deploy, restart };
    static QString rawValue(Action a);

    std::optional<SCService> svc;
    std::optional<QString> svcError;
    std::optional<SCUptime> uptime;
    QList<SCMetricPoint> history;
    std::optional<SCMetrics> latest;
    std::optional<SCUsage> usage;
    QList<SCVolume> volumes;
    std::optional<double> volUsedGB;
    // The space in use of each volume measured so far, by id (a failed
    // request counts 0); kept over a change of the list, so that a volume
    // already measured is not asked again.
    QHash<QString, double> volUsage;
    QList<SCDeployment> deps; // the first deployments only (SCRecentDeployments::Kept)
    bool loaded = false;
    std::optional<Action> acting;
    std::optional<Action> pending;
    std::optional<QString> err;
    std::optional<QString> done;
    std::optional<QString> noFunds;

    // --- derived (the context supplies the canvas node) ---
    std::optional<QString> domain(const CanvasNode& node) const;
    double totalVolGB() const;
    bool latestInProgress() const;
    bool isDeploying(const CanvasNode& node) const;
    QString deployLabel(const CanvasNode& node) const;
    double projected() const;
    // The ids of the volumes joined with "," (the volume-usage pass's key).
    QString volumeKey() const;
    // The volumes whose status is exactly "active", in order.
    QList<SCVolume> activeVolumes() const;
    // Sets volUsedGB to the sum of volUsage over the active volumes (0 when
    // none is measured) and forgets the usage of volumes no longer listed.
    void sumVolumeUsage();
    // How many active volumes have their usage in volUsage.
    qsizetype measuredVolumes() const;

    // Runtime figures.
    double cpuLimitPct() const; // svc.cpuLimit x 100 when above 0, else 50
    double memLimitMB() const;  // svc.memoryLimit when above 0, else 512
    double cpuNow() const;      // latest.cpuPercent or 0
    double memNow() const;      // latest.memoryMB or 0
    QString cpuValue() const;   // "25.0%"
    QString cpuSub() const;     // "of 50%"
    QString memValue() const;   // "256 MB"
    QString memSub() const;     // "of 512 MB"
    double cpuBar() const;      // 0..100 of the limit
    double memBar() const;
    QList<double> cpuSpark() const;
    QList<double> memSpark() const;

    // The CPU notice's moment and text; none when not saturated.
    std::optional<QString> saturatedSince(const CanvasNode& node) const;
    QString cpuNoticeText(const QString& since) const;

    QList<SCTile> tiles() const;

    // A recent-deployment row's badge.
    struct Badge {
        QString text;
        Tone tone;
        bool operator==(const Badge&) const = default;
    };
    static Badge badge(const std::optional<QString>& status, int position);
    static QString shortHash(const std::optional<QString>& hash);

    // The port text of the networking card.
    QString portText(const CanvasNode& node) const;

    // Storage cell lines.
    QString allocatedText() const;
    QString usedText() const;
    // The number of environment variables (0 when absent).
    qsizetype variableCount() const;
};
