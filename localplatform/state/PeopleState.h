#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace lp {

struct WorkspacesState;

// The people side of the local platform: who belongs to each workspace (keyed
// by workspace id, so a rename keeps the team), the invitations each
// workspace has sent, the invitations and ownership transfers waiting for the
// signed-in user, and the user's alerts with their read state. Every
// signed-in caller is the sample user.
struct PeopleState {
    struct Team {
        QString ownerId;
        bool require2fa = false;
        QJsonArray members; // {id, userId, role}
        QJsonArray invites; // {id, status, role, userId}
    };

    QHash<QString, QJsonObject> directory; // user id -> person record
    QHash<QString, Team> teams;            // workspace id -> team
    QJsonArray received;                   // {id, inviterId, role, workspace}
    QJsonArray transfers;                  // {id, fromId, workspace}
    QJsonArray outgoing;                   // transfers the caller offered: {id, workspaceId, toId, status}
    QJsonArray alerts;                     // {id, projectId, kind, title, body, link, createdAt, readAt, resolvedAt}
    QJsonArray livePool;                   // alerts raised while the platform runs, in turn
    QDateTime lastRaised;
    int nextId = 1;
    int nextLive = 0;
    int raiseEverySeconds = 240;

    // Loads data/people.json; `callerId` is the sample user's id.
    void load(const QString& callerId);
    QString callerId;

    // The person record of a user id ({} when unknown).
    QJsonObject person(const QString& userId) const;
    // The user with that GitHub user name (exact, case-insensitive), or "".
    QString userByGithub(const QString& githubUsername) const;
    // The team of a workspace record, made on first use from the record
    // (its owner, and the caller as a member with the record's role).
    Team& team(const QJsonObject& workspace);

    // "owner", "admin" or "" for the caller in a workspace record.
    static QString standing(const QJsonObject& workspace);

    // Raises the next sample alert when enough time has passed, so the bell
    // has something new now and then.
    void tick(const QDateTime& now);
    qint64 unreadCount() const;
    QString newId(const QString& prefix);
};

} // namespace lp
