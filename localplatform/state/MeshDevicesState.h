#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace lp {

// A member of the workspace as the device routes list them.
struct MeshMember {
    QString userId;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> role;
    std::optional<QString> meshUser; // none: no Mesh user yet

    static MeshMember fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A device of the network. One waiting for approval is `pending`; a device
// cut off keeps when it was (`quarantinedAt`) until approved again.
struct MeshDevice {
    QString id;
    QString name;
    std::optional<QString> hostname;
    std::optional<QString> user;
    std::optional<QStringList> tags;
    std::optional<QString> ipv4;
    std::optional<QString> ipv6;
    std::optional<bool> online;
    std::optional<QString> lastSeen;
    std::optional<QString> expiry; // none: the key never expires
    std::optional<QString> createdAt;
    std::optional<QString> approvedAt;
    std::optional<QString> registerMethod;
    std::optional<QStringList> availableRoutes;
    std::optional<QStringList> approvedRoutes;
    bool pending = false;
    std::optional<QString> quarantinedAt;

    static MeshDevice fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A join key (never its secret).
struct MeshJoinKey {
    QString id;
    QString label;
    QString templateName;            // "template"
    std::optional<bool> reusable;
    std::optional<QStringList> tags;
    std::optional<bool> needsApproval;
    std::optional<QString> forUserId; // a personal key's member
    QString keyHint;
    QString expiresAt;
    std::optional<bool> used;
    QString createdAt;
    QString createdById;
    QString state;                   // "active", "expired", "revoked"
    bool revokeIncomplete = false;

    static MeshJoinKey fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// The devices, members and join keys of each workspace's Mesh network
// (data/mesh-devices.json). Routes are read from the devices' offered and
// approved routes; a route can carry a problem that stops its approval.
struct MeshDevicesNetwork {
    QList<MeshMember> members;
    QList<MeshDevice> nodes;               // in the list's order
    QList<MeshJoinKey> keys;               // newest first
    bool isolated = true;                  // the nodes reply's isolation check
    QHash<QString, QString> routeProblems; // route -> why it can't be approved
    QStringList usedCodes;                 // register-link codes already used
};

struct MeshDevicesState {
    QHash<QString, MeshDevicesNetwork> networks; // by workspace slug
    int nextId = 100;

    void load();
    qsizetype nodeIndex(const QString& ws, const QString& id) const;
    qsizetype keyIndex(const QString& ws, const QString& id) const;
    // The member with that user id, or none.
    std::optional<MeshMember> member(const QString& ws, const QString& userId) const;
    QJsonArray membersJson(const QString& ws) const;
    QJsonArray nodesJson(const QString& ws) const;
    QJsonArray keysJson(const QString& ws) const;
    // The routes reply: every device that offers or has approved a route.
    QJsonArray routeDevices(const QString& ws) const;

    void moveWorkspace(const QString& oldSlug, const QString& newSlug);
    void dropWorkspace(const QString& slug);
};

} // namespace lp
