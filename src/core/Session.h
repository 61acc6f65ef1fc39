#pragma once

#include "core/API.h"
#include "core/SignInFlow.h"
#include "core/records/Me.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class TokenStore;

// The one signed-in state of the application: the request client value with
// the bearer token, the signed-in user, the administrator flags and the text
// of the shell's toast. Created once at start-up; it checks the stored token
// at once, signs in through the browser, signs out, switches administrator
// mode, and reacts to the client's session-ended and admin-forbidden events.
class Session : public QObject {
    Q_OBJECT
public:
    // What the window shows.
    struct State {
        enum class Kind { SignedOut, Waiting, Checking, SignedIn };
        Kind kind = Kind::Checking;
        std::optional<QString> message; // SignedOut: shown on the sign-in screen
        QString code;                   // Waiting: the code the browser page must show
        QUrl url;                       // Waiting: the approval page

        static State signedOut(std::optional<QString> message = std::nullopt);
        static State waiting(QString code, QUrl url);
        static State checking();
        static State signedIn();

        // Same case, and for that case the same payload.
        bool operator==(const State& other) const;
    };

    // The reply of POST "/auth/cli/sessions": one browser sign-in offer.
    struct Started {
        QString code;
        QString pollSecret;
        QString verifyUrl;
        qint64 expiresIn = 0;
        std::optional<qint64> interval;

        static Started read(const dec::Obj& o)
        {
            return {o.req<QString>("code"), o.req<QString>("pollSecret"), o.req<QString>("verifyUrl"),
                    o.req<qint64>("expiresIn"), o.opt<qint64>("interval")};
        }
    };

    static const QString SessionEndedText;   // "Your session has ended. Sign in again."
    static const QString AdminRefusedText;   // "Admin access was refused by the server."
    static const QString NotAdminText;       // "This account is not an admin."
    static const QString CouldNotReachText;  // "Could not reach Bremlo: "
    static const QString KeyringFailedText;  // the notice after a failed keyring write

    // Starts the start-up check: reads the stored token and verifies it. The
    // store must outlive the session.
    explicit Session(TokenStore* store, QObject* parent = nullptr);
    ~Session() override;

    const State& state() const { return m_state; }
    const std::optional<Me::User>& user() const { return m_user; }
    bool isAdmin() const { return m_isAdmin; }
    bool adminMode() const { return m_adminMode; }
    const std::optional<QString>& notice() const { return m_notice; }
    // The request client value; copy it for each request.
    const API& api() const { return m_api; }
    TokenStore* tokenStore() const { return m_store; }

    // The name shown for the user: name, else GitHub user name, else email;
    // empty without a user.
    QString displayName() const;

    // The toast clears it; screens set their own short texts.
    void setNotice(std::optional<QString> text);

    // Reads "/auth/me" with the current token and signs in. `fresh` is true
    // right after a browser sign-in: the token is then stored on success, and
    // a failure signs out with its text (at start-up a failure other than 401
    // keeps the token and shows "Could not reach Bremlo: ...").
    void verify(bool fresh);

    // Ends the session: stops a browser sign-in, deletes the stored token and
    // forgets the user; the sign-in screen shows `message`.
    void signOut(std::optional<QString> message = std::nullopt);

    // Turns administrator mode off, or on after the server confirmed the user
    // is an administrator (refusals go to `notice`). `done` runs with
    // `context` when the change is complete.
    void setAdminMode(bool on, QObject* context = nullptr, std::function<void()> done = {});

    // Starts a browser sign-in (an earlier one is abandoned).
    void startSignIn();
    // The waiting screen's Cancel: the sign-in stops silently and the sign-in
    // screen shows no message; the token, the client and the user stay.
    void cancelSignIn();
    bool isSigningIn() const;

    // The computer's name for the sign-in offer ("Mac" when there is none).
    static QString hostName();

signals:
    void stateChanged();
    void userChanged();
    void isAdminChanged(bool isAdmin);
    void adminModeChanged(bool on);
    void noticeChanged();
    // A browser sign-in received its token: bring the window to the front.
    void activateRequested();
    // Something in a workspace's Mesh network changed on the server (a device,
    // route, key, person, sign-in, the policy or the network's power state):
    // every Mesh panel on screen loads its data again, whoever emitted it.
    void meshChanged();

private:
    friend class SignInFlow;

    void setState(State state);
    void setUser(std::optional<Me::User> user);
    void setIsAdmin(bool on);
    void setAdminModeValue(bool on);
    void setToken(std::optional<QString> token);

    // `wanted` (when set) is asked again when the answer arrives: a sign-in
    // cancelled meanwhile drops it even if it was already on its way.
    void verifyWith(bool fresh, QObject* owner, std::function<void()> after, std::function<bool()> wanted = {});
    void dropAdmin(const QString& reason);
    void onSessionEnded(const QString& token);
    void storeToken();

    // Called by the sign-in flow.
    void acceptSignInToken(SignInFlow* flow, const QString& token);
    void releaseFlow(SignInFlow* flow);
    void abandonFlow();

    TokenStore* m_store;
    State m_state = State::checking();
    std::optional<Me::User> m_user;
    bool m_isAdmin = false;
    bool m_adminMode = false;
    std::optional<QString> m_notice;
    API m_api;
    // Changes whenever the token does: answers to requests sent with an
    // earlier token do not touch the current session.
    quint64 m_epoch = 0;
    QPointer<SignInFlow> m_flow;
};
