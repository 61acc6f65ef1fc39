#pragma once

#include "core/records/database/DBSettingsReplies.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

struct CurrentSubscription;

// The state of a database's resources card: the plan, the CPU and memory
// sizes chosen from the fixed steps (core/ResourceSteps.h), the limits the
// server last reported, and the outcome of the last save. The card draws it;
// the steps here are what its loads and saves do to it.
struct DBResources {
    std::optional<bool> isPro; // absent until the plan has been read
    int cpuIdx = 1;
    int memIdx = 1;
    double curCpu = 1.0;  // vCPU, as last learnt from the server
    qint64 curMem = 1024; // MB, as last learnt from the server
    bool busy = false;
    std::optional<QString> notice;
    std::optional<QString> error;

    static int cpuCount();
    static int memCount();
    // The label of every step, in order ("0.5 vCPU"..., "512 MB"...).
    static QStringList cpuLabels();
    static QStringList memLabels();

    double cpu() const; // the selected CPU step, in vCPU
    qint64 mem() const; // the selected memory step, in MB
    void setCpuIdx(int index); // clamped to the table
    void setMemIdx(int index);

    // "2 vCPU", "512 MB", "24 GB".
    QString cpuText() const;
    QString memText() const;
    static QString memLabel(qint64 mb);

    // The monthly cost of the selected sizes at full use, in dollars, and
    // its text "$%.2f" (no thousands separator).
    double monthly() const;
    QString monthlyText() const;
    // The selected sizes differ from the current limits.
    bool dirty() const;

    // The confirmation of a save: "Apply 2 vCPU and 4 GB?".
    QString confirmTitle() const;
    static QString confirmMessage();
    // The body of POST ".../resources".
    QJsonObject body() const;

    // The plan reply (none when it failed or did not decode): only the plan
    // "PRO", exactly, unlocks the card.
    void applyPlan(const std::optional<CurrentSubscription>& reply);
    // The limits of the database record. `hasSettings` false: the record has
    // no settings and nothing changes. An absent limit selects the default
    // (1 vCPU, 1024 MB); one of 0 or less changes nothing. A memory limit
    // that is no whole number of MB once truncated (beyond the 64-bit range)
    // changes nothing either.
    void applyLimits(bool hasSettings, std::optional<double> memoryLimitMB, std::optional<double> cpuLimit);
    // A successful save: the stored limits (the selected steps where the
    // reply has none) become current, and the notice says whether the
    // database was recreated. A stored memory limit that is no whole number
    // of MB leaves the current one as it was.
    void applySaved(const DBResourcesReply& reply);
    // A failed save: the error's text, or the card's own words when empty.
    void applyFailure(const QString& text);
};
