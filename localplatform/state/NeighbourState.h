#pragma once

#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lp {

// A workspace's live Mesh policy: its text and the tag that marks devices
// waiting for approval.
struct MeshLivePolicy {
    QString content;
    std::optional<QString> pendingTag;

    static MeshLivePolicy fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A service's device on the workspace's Mesh network. One just turned on is
// starting: it comes up after `passesLeft` more reads of the services list
// (a count the platform keeps for itself, never on the wire).
struct MeshAgent {
    // The last check of the device.
    struct Gate {
        QString at;
        bool manual = false;
        // The check's report as the check wrote it: the check's own reply
        // serves the same document.
        QJsonObject report;
    };
    QString hostname;
    QString url;
    QString tag;
    QString status; // "starting", "waiting_cert", "running"
    QString ipv4;
    bool outbound = false;
    bool privateOnly = false;
    std::optional<QString> socket; // none: not the standard socket
    QString since;
    std::optional<QString> lastGateAt;
    std::optional<Gate> lastGate;
    std::optional<int> passesLeft;

    static MeshAgent fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A service's environment variables, its edge protection and the workspace's
// Mesh network. Keys are "<workspace>/<service>" (Mesh: the workspace slug).
struct NeighbourState {
    // key -> variables in creation order: {id, key, value, isSecret}
    QHash<QString, QJsonArray> env;
    QHash<QString, QJsonObject> protection;   // key -> protection record
    QHash<QString, QString> meshRoles;        // workspace -> the caller's role on its network (absent: the workspace's)
    QHash<QString, MeshLivePolicy> meshPolicy; // workspace -> its live policy (absent: none)
    QHash<QString, MeshAgent> meshAgents;     // key -> its device (absent: off)
    QHash<QString, bool> meshAllowed;         // key -> allowed (absent: true)
    QSet<QString> meshAvailable;              // workspaces where Mesh for services is on
    QSet<QString> geoConfigured;              // workspaces whose country lookup is set up
    int nextEnvId = 1;
    quint64 meshPass = 0;

    // Loads data/neighbours.json.
    void load();
    // The live Mesh policy text of a workspace ("" when it has none) and a
    // new one (the policy routes keep its version and history).
    QString meshPolicyContent(const QString& ws) const;
    void setMeshPolicyContent(const QString& ws, const QString& content);
    // The variables as the service record shows them: a secret's value is
    // never sent back.
    QJsonArray publicEnv(const QString& key) const;

    static QString key(const QString& ws, const QString& svc) { return ws + QLatin1Char('/') + svc; }
};

} // namespace lp
