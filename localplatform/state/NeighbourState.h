#pragma once

#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace lp {

// A service's environment variables, its edge protection and the workspace's
// Mesh network. Keys are "<workspace>/<service>" (Mesh: the workspace slug).
struct NeighbourState {
    // key -> variables in creation order: {id, key, value, isSecret}
    QHash<QString, QJsonArray> env;
    QHash<QString, QJsonObject> protection;   // key -> protection record
    QHash<QString, QJsonObject> meshStatus;   // workspace -> {role}
    QHash<QString, QJsonObject> meshPolicy;   // workspace -> {content, pendingTag}
    QHash<QString, QJsonObject> meshAgents;   // key -> agent record (absent: off)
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
