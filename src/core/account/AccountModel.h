#pragma once

#include "core/account/AccountText.h"
#include "core/records/account/PGMe.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class Session;

// The state of the Account pane's profile, password and advertising-cookie
// cards, their enabling rules and their requests. The pane's widgets show it
// and forward the user's edits; nothing here is a widget.
//
// The load belongs to the model (it ends with the pane); the saves belong to
// the session, so they finish when the pane goes away, and reach the model
// through a QPointer. Every save checks its busy flag, whether the button or
// Return started it.
class AccountModel : public QObject {
    Q_OBJECT
public:
    using Line = AccountText::Line;

    explicit AccountModel(Session* session, QObject* parent = nullptr);

    // GET "/auth/me" once.
    void load();
    bool loading() const { return m_loading; }
    const std::optional<PGMe::U>& me() const { return m_me; }
    // The session impersonates this user.
    bool impersonating() const { return m_me && m_me->impersonatedBy.has_value(); }

    // --- identity ---
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    bool savingProfile() const { return m_savingProfile; }
    const std::optional<Line>& profileMsg() const { return m_profileMsg; }
    bool canSaveProfile() const;
    // PATCH "/auth/profile" with the trimmed name, unless it is empty, equal
    // to the stored name, or a save runs.
    void saveProfile();

    // --- password ---
    // Whether the account has a password (known only once `me` is).
    bool hasPassword() const { return m_me && m_me->hasPassword.value_or(false); }
    // The card waits for the account record: without it the client cannot
    // tell whether the current password is needed.
    bool passwordReady() const { return m_me.has_value(); }
    const QString& currentPassword() const { return m_currentPassword; }
    const QString& newPassword() const { return m_newPassword; }
    const QString& confirmPassword() const { return m_confirmPassword; }
    void setCurrentPassword(const QString& text);
    void setNewPassword(const QString& text);
    void setConfirmPassword(const QString& text);
    bool savingPassword() const { return m_savingPassword; }
    const std::optional<Line>& passwordMsg() const { return m_passwordMsg; }
    // The one enabling rule of the button and of Return in the Confirm field.
    bool canSavePassword() const;
    // Runs only when canSavePassword(); then the length and match checks,
    // then POST "/auth/change-password".
    void savePassword();

    // --- advertising cookie ---
    QString consentText() const;       // "Allowed", "Not allowed", "Not decided yet"
    QString consentButtonText() const; // "Withdraw" or "Allow"
    bool savingAds() const { return m_savingAds; }
    bool canSetAds() const { return !m_savingAds && !impersonating(); }
    // PUT "/auth/consent" with the other answer; a failure goes to the
    // session's toast.
    void toggleAds();

signals:
    void changed();

private:
    QPointer<Session> m_session;
    std::optional<PGMe::U> m_me;
    bool m_loading = true;
    bool m_loadStarted = false;
    QString m_name;
    bool m_savingProfile = false;
    std::optional<Line> m_profileMsg;
    QString m_currentPassword;
    QString m_newPassword;
    QString m_confirmPassword;
    bool m_savingPassword = false;
    std::optional<Line> m_passwordMsg;
    bool m_savingAds = false;
};
