#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>

namespace lp {

// What a service's Settings tab edits beyond the canvas record: its stored
// configuration, the servers it can move to, its last security scan, and the
// collaborators of each repository. Keys are "<workspace>/<service>".
struct ServiceConfigState {
    QSet<QString> proWorkspaces;
    QHash<QString, QString> serviceNodes;  // key -> node id (absent: the main region)
    QHash<QString, QJsonObject> configs;   // key -> stored fields
    QStringList branches;
    QHash<QString, QJsonObject> scans;     // key -> scan
    QHash<QString, QJsonObject> repos;     // repository address -> {collaborators, invitations}
    QHash<QString, int> migratingPasses;   // key -> service reads left before a migration ends
    quint64 scanPass = 0;

    // Loads data/serviceconfig.json.
    void load();

    static QString key(const QString& ws, const QString& svc) { return ws + QLatin1Char('/') + svc; }
};

} // namespace lp
