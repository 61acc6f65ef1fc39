#pragma once

#include "core/records/mesh/MeshNetwork.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class Session;

// Signing a device in for a member from the register link it shows: the
// link rules, the member choices and the request. The second link form
// carries the control server's auth-request prefix, which is a setting
// ("mesh/authRequestPrefix"): the control server decides it, so the client
// never guesses it.
class MeshLinkSignIn : public QObject {
    Q_OBJECT
public:
    static const QString PrefixKey;         // "mesh/authRequestPrefix"
    static const QString PlaceholderPrefix; // the default until it is set

    MeshLinkSignIn(Session* session, QString slug, QObject* parent = nullptr);

    // The prefix in use: the setting when it is 14 lower-case letters and
    // dashes ending in a dash, else the placeholder.
    static QString authPrefix();
    // Whether a pasted link is accepted (spaces and tabs around it ignored).
    static bool accepts(const QString& url, const QString& prefix);
    static bool accepts(const QString& url) { return accepts(url, authPrefix()); }
    // The chooser's title of a member: name (else e-mail, else ""), " (role)".
    static QString memberTitle(const PGMeshMember& m);

    QString url() const { return m_url; }
    QString member() const { return m_member; }
    bool busy() const { return m_busy; }
    bool ok() const { return accepts(m_url); }
    bool canSubmit() const { return !m_busy && ok() && !m_member.isEmpty(); }
    void setUrl(const QString& url);
    void setMember(const QString& userId);

    // Sends the sign-in; `onDone` runs after a success.
    void submit(std::function<void()> onDone = {});

signals:
    void changed();

private:
    QPointer<Session> m_session;
    QString m_slug;
    QString m_url;
    QString m_member;
    bool m_busy = false;
};
