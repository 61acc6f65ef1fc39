#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace lp {

// One line of a network's activity.
struct MeshEvent {
    QString id;
    QString kind;
    QString summary;
    QString createdAt;

    static MeshEvent fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// One workspace's Mesh network. Its run state moves off -> provisioning ->
// running; running or provisioning -> disabled (turned off) -> provisioning
// (resumed); error -> provisioning (tried again). A starting network runs
// after `startReads` reads of its status.
struct MeshNetwork {
    bool enabled = false;
    bool pro = true;
    QString label;
    QString domain;
    QString suggestedLabel; // empty: none
    QString status;         // "running", "provisioning", "disabled", "suspended", "error"; empty: none
    QString statusReason;   // empty: none
    QString pendingTag;
    qint64 policyVersion = 0;
    qint64 devices = 0;
    qint64 pending = 0;
    QString lastSyncAt;
    QString lastHealthyAt;
    QString lastBackupAt;
    QString createdAt;
    bool signInApproval = false;
    QJsonObject usage;  // the usage reply as stored (no route changes it); empty: null
    QList<MeshEvent> events; // newest first
    int readsLeft = 0;  // status reads until a starting network runs

    QString url() const { return label.isEmpty() ? QString() : QStringLiteral("https://%1.%2").arg(label, domain); }
};

struct MeshState {
    QHash<QString, MeshNetwork> networks; // by workspace slug
    // How many status reads a starting network takes to run; tests set -1
    // to keep it starting.
    int startReads = 2;
    int nextEvent = 1000;

    // Loads data/mesh.json.
    void load();

    // The status record of a workspace's network (without the role).
    QJsonObject statusJson(const QString& ws) const;
    // One read of the status: a starting network comes up after a few.
    void statusRead(const QString& ws);
    // Adds an event at the top of the network's activity.
    void addEvent(const QString& ws, const QString& kind, const QString& summary);
    // The newest `limit` events of a network.
    QJsonArray eventsJson(const QString& ws, qsizetype limit) const;
    // A policy version went live (the policy routes keep its text and
    // history): the network runs it from now on.
    void policyPublished(const QString& ws, qint64 version);
    // The device list changed: the status record's counts follow it.
    void setDeviceCounts(const QString& ws, qint64 devices, qint64 pending);

    void moveWorkspace(const QString& oldSlug, const QString& newSlug);
    void dropWorkspace(const QString& slug);

    // The caller's role in a workspace: the override when it names one, else
    // "owner" for the workspace's owner, else its role.
    static QString roleFor(const QJsonObject& workspace, const QString& override);
};

} // namespace lp
