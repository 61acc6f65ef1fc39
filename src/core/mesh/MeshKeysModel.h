#pragma once

#include "core/records/mesh/MeshKeys.h"
#include "core/records/mesh/MeshNetwork.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Session;

// The Keys tab: the keys (on build, Refresh, the Mesh-changed signal and
// after a revocation), then once the members for those who may act, and the
// revocation. A key's secret never reaches this model.
class MeshKeysModel : public QObject {
    Q_OBJECT
public:
    MeshKeysModel(Session* session, QString slug, bool canAct, QObject* parent = nullptr);

    const std::optional<QList<PGMeshKey>>& keys() const { return m_keys; }
    const QList<PGMeshMember>& members() const { return m_members; }
    const std::optional<QString>& error() const { return m_error; }
    bool canAct() const { return m_canAct; }

    // Keys, then (for those who may act) the members. Once.
    void start();
    void load();
    void revoke(const PGMeshKey& key);

    // A user id's name (name, else e-mail) among the members; none otherwise.
    static std::optional<QString> who(const QList<PGMeshMember>& members, const std::optional<QString>& userId);
    std::optional<QString> who(const std::optional<QString>& userId) const { return who(m_members, userId); }

    // The texts of a key's cells.
    static QString templateLabel(const QString& templateName);
    static QString madeText(const PGMeshKey& key, const std::optional<QString>& by);
    static QString forText(const PGMeshKey& key, const QList<PGMeshMember>& members);
    static QString useText(const PGMeshKey& key);
    static QString hintText(const PGMeshKey& key);
    static QString expiresText(const PGMeshKey& key);
    static QString usedText(const PGMeshKey& key);
    static QString stateText(const QString& state); // each word capitalised
    static QString revokeTitle(const std::optional<PGMeshKey>& key);
    static QString revokeMessage();

signals:
    void changed();

private:
    void loadKeys(std::function<void()> then);

    QPointer<Session> m_session;
    QString m_slug;
    bool m_canAct;
    bool m_started = false;
    quint64 m_loadsSent = 0;
    quint64 m_loadShown = 0;
    std::optional<QList<PGMeshKey>> m_keys;
    QList<PGMeshMember> m_members;
    std::optional<QString> m_error;
};
