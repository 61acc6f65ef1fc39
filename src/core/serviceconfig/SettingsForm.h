#pragma once

#include "core/ResourceSteps.h"
#include "core/records/CanvasNode.h"
#include "core/records/Metrics.h"
#include "core/records/serviceconfig/SFService.h"
#include "core/records/serviceconfig/SFSettingsRecords.h"
#include "core/serviceconfig/SFNet.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The sizes a service can be given (shared with the database Settings tab).
namespace SFSteps = ResourceSteps;

// The state of a service's Settings tab: the form filled from the service
// record, the loaded side data, and the running actions. The tab draws it.
struct SettingsForm {
    struct MigNotes {
        bool ok = false;
        QStringList lines;
    };

    std::optional<SFService> svc;
    std::optional<QString> nodeId;
    bool loaded = false;
    std::optional<QString> problem;
    QString name;
    QString desc;
    QString startCmd;
    QString buildCmd;
    QString dockerfile;
    QString branch = QStringLiteral("main");
    QStringList branches;
    bool autoDeploy = false;
    bool prPreview = false;
    QString hcPath;
    qint64 hcInt = 10;
    qint64 hcTo = 3;
    qint64 hcRetry = 5;
    int cpuIdx = 0;
    int memIdx = 0;
    std::optional<double> liveMo;
    QString regUrl;
    QString regUser;
    QString regTok;
    std::optional<QString> saving;
    QMap<QString, SFMsg> msgs;
    QList<SFAuditRow> audit;
    QList<SFLocation> locations;
    bool showMig = false;
    std::optional<QString> migrating;
    std::optional<MigNotes> migNotes;
    bool mvOpen = false;
    QString mvTarget;
    QList<std::pair<QString, QString>> mvOptions; // slug, name
    bool mvBusy = false;
    std::optional<QString> mvError;
    QStringList pendingWarnings;

    // Stores the record and copies it into the form fields.
    void apply(const SFService& s);

    // Built from a Git repository: the loaded record's address when it has
    // one, else the canvas item's.
    bool isRepo(const CanvasNode& node) const;
    // The price of the chosen sizes at full use, dollars a month.
    double fullMo() const;
    // The monthly cost at the current use; none unless the figures are there.
    static std::optional<double> liveFrom(const Metrics& m);

    // The service's name for dialog titles: the record's, else the canvas item's.
    QString serviceName(const CanvasNode& node) const;
    // Where the service runs, as the chips and the location card name it.
    QString regionText(const CanvasNode& node) const;
    // The branch picker's rows: the current branch first, then the others.
    QStringList branchChoices() const;

    QJsonObject generalBody() const;
    QJsonObject buildBody(bool repo) const;
    QJsonObject healthBody() const;
    QJsonObject resourcesBody() const;

    // The registry host: `regUrl` without surrounding spaces and tabs.
    QString registryHost() const;
    bool hasStoredRegistry() const;

    // The migration targets: every location but the current one, split into
    // platform regions and the user's own servers, each in reply order.
    std::pair<QList<SFLocation>, QList<SFLocation>> migrationOffer() const;
};

