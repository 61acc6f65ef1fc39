#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace lp {

// The devices, members and join keys of each workspace's Mesh network
// (data/mesh-devices.json). Routes are read from the devices' offered and
// approved routes; a route can carry a problem that stops its approval.
struct MeshDevicesNetwork {
    QJsonArray members;                    // {userId, name?, email?, role?, meshUser?}
    QJsonArray nodes;                      // the device records, in the list's order
    QJsonArray keys;                       // the key records (never the secret)
    QJsonObject isolation{{"ok", true}};   // the nodes reply's isolation check
    QHash<QString, QString> routeProblems; // route -> why it can't be approved
    QStringList usedCodes;                 // register-link codes already used
};

struct MeshDevicesState {
    QHash<QString, MeshDevicesNetwork> networks; // by workspace slug
    int nextId = 100;

    void load();
    qsizetype nodeIndex(const QString& ws, const QString& id) const;
    qsizetype keyIndex(const QString& ws, const QString& id) const;
    // The member with that user id, or an empty object.
    QJsonObject member(const QString& ws, const QString& userId) const;
    // The routes reply: every device that offers or has approved a route.
    QJsonArray routeDevices(const QString& ws) const;

    void moveWorkspace(const QString& oldSlug, const QString& newSlug);
    void dropWorkspace(const QString& slug);
};

} // namespace lp
