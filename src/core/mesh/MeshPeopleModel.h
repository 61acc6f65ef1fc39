#pragma once

#include "core/mesh/PGMesh.h"
#include "core/records/mesh/MeshPeople.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class Poller;
class Session;

// The texts and rules of the People tab that need no widget.
namespace PeopleText {
// A person's display name: name, else email, else empty.
QString name(const PGPerson& p);
// The first column: name, else email, else meshUser, else "Someone".
QString rowName(const PGPerson& p);
// Who a sign-in is: the person's name, else email, else "Someone".
QString who(const PGSignIn& s);
// The label and tone of a sign-in's status; the status itself, muted, when
// the table lacks it.
PGMesh::Label status(const QString& status);
// The waiting panel's subtitle for n waiting sign-ins.
QString waitingSub(qsizetype n);
// The toast after a person action: the done text, and what the network
// refused when the reply says so.
QString actionToast(const QString& done, const PGBlockResult& result);
// The block body: {"reason"} with the trimmed reason, {} without one.
QJsonObject blockBody(const QString& reason);
// The address in the sign-in and join commands, only when it is an http(s)
// URL with a host and no white space or shell metacharacters; else none
// (the address is then shown alone, without a command).
std::optional<QString> commandUrl(const QString& url);
// The sign-in help's command: "tailscale up --login-server=<url>"; none
// when the address is not safe in a command (commandUrl). An empty address
// gives the command with nothing after "=".
std::optional<QString> signInCommand(const QString& url);
} // namespace PeopleText

// The People tab's state: the people, the sign-ins and the approval setting
// (read one after the other), the 15 s poll, the person actions and sign-in
// decisions with their toasts, and the open sheet or confirmation. Actions
// belong to the session: their toast and the Mesh-changed signal happen
// also when the tab has gone.
class MeshPeopleModel : public QObject {
    Q_OBJECT
public:
    enum class Kind { Block, Finish, Unblock, Signout, Remove };
    struct Dialog {
        quint64 id = 0;
        Kind kind = Kind::Block;
        PGPerson person;
    };
    // What the row menu of a person offers, in order.
    enum class Item { Signout, Finish, Unblock, Block, Remove };

    static const QString LoadFailedText; // "People could not be loaded"
    static constexpr int PollMs = 15000;

    MeshPeopleModel(Session* session, QString slug, QObject* parent = nullptr);

    const std::optional<PGPeople>& data() const { return m_data; }
    const QList<PGSignIn>& signIns() const { return m_signIns; }
    bool approval() const { return m_approval; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<Dialog>& sheet() const { return m_sheet; }
    const std::optional<Dialog>& ask() const { return m_ask; }
    const std::optional<QString>& busy() const { return m_busy; }
    QList<PGSignIn> waiting() const;
    QList<PGSignIn> recent() const; // at most 12

    void load(std::function<void()> done = {});
    // The 15 s poll while the tab is shown.
    void startPolling();
    void stopPolling();
    Poller* poller() const { return m_poller; }

    void act(const QString& busyKey, const QString& action, const PGPerson& person, const QJsonObject& body,
             const QString& done);
    void decide(const PGSignIn& signIn, const QString& action);
    // The action a dialog runs ("Try again", "Lift the block", "Sign out",
    // the block sheet with its reason, the remove sheet with what was typed).
    void confirm(const Dialog& d, const QString& text = {});

    void open(Kind kind, const PGPerson& person);
    void closeSheet();
    void closeAsk();

    static QList<Item> menu(const PGPerson& p, const std::optional<QString>& meId, bool isOwner);
    static QString askTitle(const Dialog& d);
    static QString askText(const Dialog& d);
    static QString askButton(Kind kind);
    static QString removeText(const PGPerson& p);

signals:
    void changed();

private:
    QPointer<Session> m_session;
    QString m_slug;
    Poller* m_poller;
    std::optional<PGPeople> m_data;
    QList<PGSignIn> m_signIns;
    bool m_approval = false;
    std::optional<QString> m_error;
    std::optional<Dialog> m_sheet;
    std::optional<Dialog> m_ask;
    std::optional<QString> m_busy;
    quint64 m_nextDialog = 1;
    quint64 m_loadsSent = 0;
    quint64 m_loadShown = 0;
};
