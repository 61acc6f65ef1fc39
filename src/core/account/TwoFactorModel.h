#pragma once

#include "core/account/AccountText.h"
#include "core/records/account/PG2FAStatus.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class RequestScope;
class Session;

// The two-factor card and the sign-out-everywhere card of the Account pane:
// the status, the step of the flow, the one busy flag of both cards, and
// every request. Nothing here is a widget; the cards show it.
//
// The status load belongs to the model (it ends with the pane). Actions
// belong to the session and reach the model through a QPointer. Turning
// two-factor on hands the new codes to the codes window even when the pane
// has gone, and signing out everywhere ends the session even then.
class TwoFactorModel : public QObject {
    Q_OBJECT
public:
    using Line = AccountText::Line;

    enum class Step { Idle, Setup, Codes, Confirm };
    struct SetupKey {
        QString secret;
        QString uri;
        QString account; // the label the authenticator app lists
    };
    // What the first card shows, in the order the conditions are tested.
    enum class Content { Loading, LoadFailed, Impersonating, Setup, Codes, Confirm, On, Off };

    // Shows a new set of codes in the floating window; `onDone` runs when the
    // user confirms they saved them.
    using CodesWindow = std::function<void(const QList<QString>& codes, std::function<void()> onDone)>;

    TwoFactorModel(Session* session, bool impersonating, QObject* parent = nullptr);

    void setCodesWindow(CodesWindow window) { m_window = std::move(window); }
    void setImpersonating(bool on);
    bool impersonating() const { return m_impersonating; }

    // GET "/auth/2fa". A JSON null is off; a failure leaves the status
    // unknown with an error line and a retry. The old status stays while the
    // request runs; `after` runs when this load (or a newer one) has ended.
    void load(std::function<void()> after = {});
    const std::optional<PG2FAStatus>& status() const { return m_status; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    bool statusLoading() const { return m_statusLoading; }
    Content content() const;
    QString subtitle() const;
    qint64 codesLeft() const { return m_status ? m_status->recoveryCodesLeft.value_or(0) : 0; }

    Step step() const { return m_step; }
    const SetupKey& setupKey() const { return m_setup; }
    const QList<QString>& newCodes() const { return m_codes; }
    bool confirmDisables() const { return m_disable; }
    bool busy() const { return m_busy; }
    const std::optional<Line>& msg() const { return m_msg; }
    bool revealSecret() const { return m_revealSecret; }
    void toggleRevealSecret();

    // The code field of the setup and confirmation steps, through the input
    // rule of the step on screen.
    const QString& code() const { return m_code; }
    void setCode(const QString& typed);

    // "Set up two-factor": POST "/auth/2fa/setup".
    bool canBegin() const { return !m_busy; }
    void begin();
    // "Turn on" and Return: POST "/auth/2fa/enable" with exactly six digits.
    bool canEnable() const;
    void enable();
    void cancelSetup();

    // "New recovery codes" (false) and "Turn off" (true).
    void startConfirm(bool disable);
    // The confirm button: at least six characters once trimmed.
    bool canConfirm() const;
    // Return in the confirmation field sends whatever was typed, but never
    // while a request runs.
    bool canConfirmByReturn() const { return !m_busy && m_step == Step::Confirm; }
    void confirm();
    void cancelConfirm();
    // "I saved them" of the inline codes.
    void codesSaved();

    // --- sign out everywhere ---
    bool confirmSignOut() const { return m_confirmSignOut; }
    const std::optional<Line>& sessionsMsg() const { return m_sessionsMsg; }
    void askSignOut();
    void cancelSignOut();
    void signOutEverywhere();

    static const QString SignedOutEverywhereText; // "Signed out everywhere. Sign in again."
    static const QString TurnedOnSignInText;      // "Two-factor authentication is on. Sign in again."

signals:
    void changed();

private:
    void loaded();

    QPointer<Session> m_session;
    bool m_impersonating = false;
    CodesWindow m_window;
    RequestScope* m_loads;
    std::vector<std::function<void()>> m_afterLoad;

    std::optional<PG2FAStatus> m_status;
    std::optional<QString> m_loadError;
    bool m_statusLoading = false;
    Step m_step = Step::Idle;
    SetupKey m_setup;
    QList<QString> m_codes;
    bool m_disable = false;
    QString m_code;
    bool m_busy = false;
    std::optional<Line> m_msg;
    bool m_revealSecret = false;
    bool m_confirmSignOut = false;
    std::optional<Line> m_sessionsMsg;
};
