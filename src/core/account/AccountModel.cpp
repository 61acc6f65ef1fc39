/*
 * Holds the editable account fields beside the last known account record, and sends changes to the
 * server. Loading fills the record, on which the button rules and the consent texts depend. A save
 * tests its rule, raises its busy flag, announces the change and sends the request; the reply
 * updates the record on success, lowers the flag and announces again. Views therefore need only
 * listen to changed() and read the getters. Profile and password results stay in the model as
 * message lines, while a failed consent change goes to the session.
 */
#include "core/account/AccountModel.h"

#include "core/PG.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/paths/AccountPaths.h"

#include <QJsonObject>

using Text::trimHorizontal;

AccountModel::AccountModel(Session* session, QObject* parent) : QObject(parent), m_session(session) {}

void AccountModel::load()
{
    if (m_loadStarted || !m_session)
        return;
    // Never reset, so a second call does nothing, even after a failed load.
    m_loadStarted = true;
    m_session->api().call<PGMe>(AccountPaths::me(), QStringLiteral("GET"), std::nullopt, this,
                    [this](const Result<PGMe>& r) {
                        if (r.ok()) {
                            m_me = r.value().user;
                            m_name = m_me->name.value_or(QString());
                        } else {
                            m_profileMsg = Line{false, r.error().textOr(QStringLiteral("Could not load your account"))};
                        }
                        // Lowered on failure too, so loading() ends while me() may still be empty.
                        m_loading = false;
                        emit changed();
                    }, ErrorRule::Pages);
}

// --- identity ---

void AccountModel::setName(const QString& name)
{
    // Equal text emits nothing, which stops a field that writes its text back on changed() from
    // looping.
    if (name == m_name)
        return;
    m_name = name;
    emit changed();
}

bool AccountModel::canSaveProfile() const
{
    if (m_savingProfile)
        return false;
    const QString trimmed = trimHorizontal(m_name);
    if (trimmed.isEmpty())
        return false;
    // Compares the trimmed text: with "Ann" stored, " Ann " cannot be saved. Without a record or a
    // stored name, any name that is not blank can be.
    return !(m_me && m_me->name && *m_me->name == trimmed);
}

void AccountModel::saveProfile()
{
    if (!canSaveProfile() || !m_session)
        return;
    const QString trimmed = trimHorizontal(m_name);
    m_savingProfile = true;
    m_profileMsg.reset();
    emit changed();
    // The session is the context of this request, so the reply can arrive after the model is
    // deleted; the guarded pointer is then null.
    QPointer<AccountModel> self(this);
    m_session->api().call<QByteArray>(AccountPaths::profile(), QStringLiteral("PATCH"), QJsonObject{{"name", trimmed}},
             m_session.data(), [self, trimmed](const Result<QByteArray>& r) {
                 if (!self)
                     return;
                 if (r.ok()) {
                     // Storing the sent name makes canSaveProfile() false again until the field is
                     // edited to something different. The field itself is left as typed.
                     if (self->m_me)
                         self->m_me->name = trimmed;
                     self->m_profileMsg = Line{true, QStringLiteral("Saved")};
                 } else {
                     self->m_profileMsg = Line{false, r.error().textOr(QStringLiteral("Could not save"))};
                 }
                 self->m_savingProfile = false;
                 emit self->changed();
             }, ErrorRule::Pages);
}

// --- password ---

void AccountModel::setCurrentPassword(const QString& text)
{
    if (text == m_currentPassword)
        return;
    m_currentPassword = text;
    emit changed();
}

void AccountModel::setNewPassword(const QString& text)
{
    if (text == m_newPassword)
        return;
    m_newPassword = text;
    emit changed();
}

void AccountModel::setConfirmPassword(const QString& text)
{
    if (text == m_confirmPassword)
        return;
    m_confirmPassword = text;
    emit changed();
}

bool AccountModel::canSavePassword() const
{
    if (!passwordReady() || m_savingPassword || m_newPassword.isEmpty() || m_confirmPassword.isEmpty())
        return false;
    // The current password is demanded only from an account that already has one.
    return !(hasPassword() && m_currentPassword.isEmpty());
}

void AccountModel::savePassword()
{
    if (!canSavePassword() || !m_session)
        return;
    m_passwordMsg.reset();
    // Counts user-perceived characters, not UTF-16 units: an emoji stored as a surrogate pair
    // counts as one. Seven are refused here and eight pass. This check comes before the match
    // check, so a short pair that also differs reports its length.
    if (AccountText::graphemes(m_newPassword) < 8) {
        m_passwordMsg = Line{false, QStringLiteral("Password must be at least 8 characters")};
        emit changed();
        return;
    }
    if (m_newPassword != m_confirmPassword) {
        m_passwordMsg = Line{false, QStringLiteral("The two passwords do not match")};
        emit changed();
        return;
    }
    m_savingPassword = true;
    // Taken before sending because a successful reply sets hasPassword to true; the message must
    // still tell a changed password from a first one.
    const bool had = hasPassword();
    QJsonObject body{{"newPassword", m_newPassword}};
    if (had && !m_currentPassword.isEmpty())
        body.insert(QStringLiteral("currentPassword"), m_currentPassword);
    emit changed();
    QPointer<AccountModel> self(this);
    m_session->api().call<QByteArray>(AccountPaths::changePassword(), QStringLiteral("POST"), body, m_session.data(),
             [self, had](const Result<QByteArray>& r) {
                 if (!self)
                     return;
                 if (r.ok()) {
                     if (self->m_me)
                         self->m_me->hasPassword = true;
                     // Cleared only on success; after a refusal the typed texts stay for another
                     // try.
                     self->m_currentPassword.clear();
                     self->m_newPassword.clear();
                     self->m_confirmPassword.clear();
                     self->m_passwordMsg =
                         had ? Line{true, QStringLiteral("Password changed. Use it the next time you sign in.")}
                             : Line{true, QStringLiteral("Password set. You can now sign in with your email and password.")};
                 } else {
                     self->m_passwordMsg = Line{false, r.error().textOr(QStringLiteral("Could not save the password"))};
                 }
                 self->m_savingPassword = false;
                 emit self->changed();
             }, ErrorRule::Pages);
}

// --- advertising cookie ---

QString AccountModel::consentText() const
{
    // A missing record and a missing answer both become an empty string, which falls through to
    // the undecided text.
    const QString answer = m_me ? m_me->adsConsent.value_or(QString()) : QString();
    if (answer == QLatin1String("granted"))
        return QStringLiteral("Allowed");
    if (answer == QLatin1String("denied"))
        return QStringLiteral("Not allowed");
    return QStringLiteral("Not decided yet");
}

QString AccountModel::consentButtonText() const
{
    // An empty optional never equals a value, so an undecided user is offered "Allow", as is one
    // who denied.
    const bool granted = m_me && m_me->adsConsent == QStringLiteral("granted");
    return granted ? QStringLiteral("Withdraw") : QStringLiteral("Allow");
}

void AccountModel::toggleAds()
{
    if (!canSetAds() || !m_session)
        return;
    const bool granted = m_me && m_me->adsConsent == QStringLiteral("granted");
    // Fixed at sending and captured by the reply, so the record receives exactly the answer that
    // was sent. Undecided becomes granted, granted becomes denied, and denied becomes granted.
    const QString answer = granted ? QStringLiteral("denied") : QStringLiteral("granted");
    m_savingAds = true;
    emit changed();
    QPointer<AccountModel> self(this);
    QPointer<Session> session(m_session);
    m_session->api().call<QByteArray>(AccountPaths::consent(), QStringLiteral("PUT"), QJsonObject{{"adsConsent", answer}},
             m_session.data(), [self, session, answer](const Result<QByteArray>& r) {
                 // Comes before the check of the model, so the failure is still shown when the
                 // pane has closed in the meantime.
                 if (!r.ok() && session)
                     session->setNotice(r.error().textOr(QStringLiteral("Could not save your answer")));
                 if (!self)
                     return;
                 if (r.ok() && self->m_me)
                     self->m_me->adsConsent = answer;
                 self->m_savingAds = false;
                 emit self->changed();
             }, ErrorRule::Pages);
}
