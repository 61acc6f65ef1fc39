// The Account pane's model against the local platform: the password card's
// enabling rule (the button and Return alike), the saves' busy flags, the
// two-factor status load (null is off, a failure is not), the two-factor
// state machine's requests, and signing out everywhere.
#include "Platform.h"
#include "Server.h"
#include "SignedIn.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/account/AccountModel.h"
#include "core/account/AccountText.h"
#include "core/account/TwoFactorModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using Content = TwoFactorModel::Content;
using Step = TwoFactorModel::Step;

namespace {

// Full request targets as the local server records them. The error texts checked below name the
// same paths without the /api prefix.
const QString kMe = QStringLiteral("/api/auth/me");
const QString kPassword = QStringLiteral("/api/auth/change-password");
const QString kProfile = QStringLiteral("/api/auth/profile");
const QString k2fa = QStringLiteral("/api/auth/2fa");

// A body that is not JSON gives an empty object here, so a bad request shows up as a missing key
// in the comparison that follows.
QJsonObject bodyOf(const lp::Request& r) { return QJsonDocument::fromJson(r.body).object(); }

// Picks requests out of the server's journal in the order it holds them. The target must match
// exactly, so a request with a query string is not found under its bare path. Tests use this when
// they need the bodies, and the server's count() when the number is enough.
QList<lp::Request> sentTo(lp::Server& server, const QByteArray& method, const QString& path)
{
    QList<lp::Request> out;
    for (const lp::Request& r : server.journal())
        if (r.method == method && r.target == path.toUtf8())
            out << r;
    return out;
}

// A reference into the platform's live state: what a test writes here before a load is what the
// server works from, and what the server changes later can be read back through it.
lp::AccountState& account(SignedIn& s) { return s.platform().state().account; }

// A model whose load has ended.
std::unique_ptr<AccountModel> loadedAccount(SignedIn& s)
{
    // The wait ends when loading() drops, which a failed load does too. A null result therefore
    // means a timeout, while a model whose record could not be read is still returned for the test
    // to inspect.
    auto m = std::make_unique<AccountModel>(s.session.get());
    m->load();
    if (!waitUntil([&] { return !m->loading(); }))
        return nullptr;
    return m;
}

// A two-factor model with the codes window recorded.
struct TwoFactor {
    // Held by pointer so that a test can destroy the model while its request is still running, as
    // closing the pane does.
    std::unique_ptr<TwoFactorModel> model;
    // One entry for each time the codes window was opened, so the size also shows that it did not
    // open too early or twice.
    QList<QList<QString>> windows;
    // The window's confirmation, kept until the test calls it. Until then the model is waiting for
    // the user to say the codes are saved.
    std::function<void()> onDone;

    // The recorder captures this, so the struct must stay where it was built and outlive any
    // running request, even after model has been reset.
    TwoFactor(SignedIn& s, bool impersonating = false)
        : model(std::make_unique<TwoFactorModel>(s.session.get(), impersonating))
    {
        model->setCodesWindow([this](const QList<QString>& codes, std::function<void()> done) {
            windows << codes;
            onDone = std::move(done);
        });
    }
    bool load()
    {
        model->load();
        return waitUntil([&] { return !model->statusLoading(); });
    }
    // Both flags are checked because an action can be followed by a status reload; waiting for
    // busy() alone could return between the two. It reads model, so it cannot be used after a
    // reset.
    bool idle() { return waitUntil([&] { return !model->busy() && !model->statusLoading(); }); }
};

} // namespace

// Drives the account and two-factor models through their public calls, with real requests to the
// local platform. Each test builds its own SignedIn, sets up account state or a scripted reply
// before the load that should see it, acts as the pane would, waits for the busy flags to drop,
// then compares the model with the server's journal. Counting requests is how the tests prove that
// a blocked or repeated action sent nothing.
class TestAccount : public QObject {
    Q_OBJECT
private slots:
    // --- password ---

    // One rule for the button and for Return in the Confirm field: no change
    // goes out without the current password, none before the account record
    // is known, none while a save runs.
    void passwordEnabling_data()
    {
        QTest::addColumn<bool>("meLoads");
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        // One expectation for two things: whether the button is enabled, and whether
        // savePassword() sends a request.
        QTest::addColumn<bool>("enabled");
        // An account without a password has no current one to ask for, so the new password and its
        // confirmation are enough.
        QTest::newRow("set: new and confirm") << true << false << "" << "new-secret-1" << "new-secret-1" << true;
        QTest::newRow("set: confirm empty") << true << false << "" << "new-secret-1" << "" << false;
        QTest::newRow("set: new empty") << true << false << "" << "" << "new-secret-1" << false;
        QTest::newRow("change: all three") << true << true << "old-secret-1" << "new-secret-1" << "new-secret-1"
                                           << true;
        QTest::newRow("change: current empty") << true << true << "" << "new-secret-1" << "new-secret-1" << false;
        // Differs from the first row only in meLoads, so the missing record alone is what blocks
        // the save.
        QTest::newRow("record not loaded") << false << false << "" << "new-secret-1" << "new-secret-1" << false;
    }
    // Checks canSavePassword() and then calls savePassword() regardless, since Return does not
    // pass through a disabled button. The save has to apply the rule by itself.
    void passwordEnabling()
    {
        QFETCH(bool, meLoads);
        QFETCH(bool, hasPassword);
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(bool, enabled);
        SignedIn s;
        QVERIFY(s.ready());
        if (hasPassword)
            account(s).password = QStringLiteral("old-secret-1");
        // Scripted after sign-in has finished and before the model's load, so it is the model's
        // own request that fails.
        if (!meLoads)
            s.server().script("GET", kMe, lp::Reply::message(500, QStringLiteral("Down for maintenance")));
        auto m = loadedAccount(s);
        QVERIFY(m);
        QCOMPARE(m->passwordReady(), meLoads);
        m->setCurrentPassword(current);
        m->setNewPassword(next);
        m->setConfirmPassword(confirm);
        QCOMPARE(m->canSavePassword(), enabled);

        // Return in the Confirm field runs the same save as the button.
        m->savePassword();
        // Read with no wait in between: the flag must go up inside savePassword(), or a second
        // Return could slip in before it.
        QCOMPARE(m->savingPassword(), enabled);
        if (enabled) {
            // A second Return while the first save runs sends nothing.
            m->savePassword();
            QVERIFY(waitUntil([&] { return !m->savingPassword(); }));
        }
        // Lets pending events run once more, so that a stray request has a chance to reach the
        // journal before it is counted.
        QTest::qWait(0);
        const auto sent = sentTo(s.server(), "POST", kPassword);
        QCOMPARE(sent.size(), enabled ? 1 : 0);
        if (enabled) {
            const QJsonObject body = bodyOf(sent.first());
            QCOMPARE(body.value("newPassword").toString(), next);
            // For an account without a password the key is left out altogether, not sent as an
            // empty string.
            QCOMPARE(body.contains("currentPassword"), hasPassword);
            QCOMPARE(m->passwordMsg()->ok, true);
            QCOMPARE(m->passwordMsg()->text, hasPassword
                                                 ? QStringLiteral("Password changed. Use it the next time you sign in.")
                                                 : QStringLiteral("Password set. You can now sign in with your email "
                                                                  "and password."));
            // Holds for both kinds of row. After a first password is set the model must switch to
            // the change form, which asks for the current password.
            QVERIFY(m->hasPassword());
            QVERIFY(m->newPassword().isEmpty() && m->confirmPassword().isEmpty() && m->currentPassword().isEmpty());
        } else {
            // A save blocked by the enabling rule stays silent; messages belong to the local
            // checks and to the server's answers.
            QVERIFY(!m->passwordMsg());
        }
    }

    // The length is checked before the match. The first row breaks both rules, with 7 characters
    // and a different confirmation, and must report the length.
    void passwordLocalChecks_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("7 characters, also different") << "abcdefg" << "xyz" << "Password must be at least 8 characters";
        QTest::newRow("8 characters, different") << "abcdefgh" << "abcdefgH" << "The two passwords do not match";
        // Passwords are compared as typed. If they were trimmed like the profile name, these two
        // would count as equal and the save would go out.
        QTest::newRow("trailing space counts") << "abcdefgh" << "abcdefgh " << "The two passwords do not match";
        // Eight user-perceived characters made of several code units each.
        QTest::newRow("8 emoji, different")
            << QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                                 "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80")
            << "x" << "The two passwords do not match";
    }
    // These checks answer inside savePassword(), so the message is read without waiting. The
    // account has no password here, so the untouched current field does not hold the save back.
    void passwordLocalChecks()
    {
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        SignedIn s;
        QVERIFY(s.ready());
        auto m = loadedAccount(s);
        QVERIFY(m);
        m->setNewPassword(next);
        m->setConfirmPassword(confirm);
        m->savePassword();
        QVERIFY(m->passwordMsg());
        QCOMPARE(m->passwordMsg()->text, message);
        QVERIFY(!m->passwordMsg()->ok);
        QVERIFY(!m->savingPassword());
        QCOMPARE(s.server().count("POST", kPassword), 0);
    }

    // A wrong current password is found by the server, not locally. The fields stay filled so the
    // user can correct one and retry, unlike after a successful save, which empties them.
    void passwordRefusedKeepsTheFields()
    {
        SignedIn s;
        QVERIFY(s.ready());
        account(s).password = QStringLiteral("old-secret-1");
        auto m = loadedAccount(s);
        QVERIFY(m);
        m->setCurrentPassword(QStringLiteral("not-the-one"));
        m->setNewPassword(QStringLiteral("new-secret-1"));
        m->setConfirmPassword(QStringLiteral("new-secret-1"));
        m->savePassword();
        QVERIFY(waitUntil([&] { return !m->savingPassword(); }));
        QCOMPARE(m->passwordMsg(), (AccountText::Line{false, QStringLiteral("Your current password is not right.")}));
        QCOMPARE(m->currentPassword(), QStringLiteral("not-the-one"));
        QCOMPARE(m->newPassword(), QStringLiteral("new-secret-1"));
        // True again because the busy flag has dropped and all three fields still hold text.
        QVERIFY(m->canSavePassword());
    }

    // --- profile and consent ---

    void profileSaveObeysItsBusyFlag()
    {
        SignedIn s;
        QVERIFY(s.ready());
        auto m = loadedAccount(s);
        QVERIFY(m);
        QCOMPARE(m->name(), QStringLiteral("Ada Lovelace"));
        m->setName(QStringLiteral("  Ada Lovelace "));
        QVERIFY(!m->canSaveProfile()); // the stored name once trimmed
        m->setName(QStringLiteral("   "));
        QVERIFY(!m->canSaveProfile());
        // Called although the save is not allowed, as Return would do. The flag staying down shows
        // that saveProfile() checks the rule itself.
        m->saveProfile();
        QVERIFY(!m->savingProfile());

        m->setName(QStringLiteral("\tAda King "));
        QVERIFY(m->canSaveProfile());
        m->saveProfile(); // the button
        m->saveProfile(); // Return while it runs
        QVERIFY(waitUntil([&] { return !m->savingProfile(); }));
        QTest::qWait(0);
        const auto sent = sentTo(s.server(), "PATCH", kProfile);
        // Two calls, one request: the second found the busy flag already up.
        QCOMPARE(sent.size(), 1);
        // The name is trimmed on its way out, the leading tab included, while the field is left
        // alone.
        QCOMPARE(bodyOf(sent.first()).value("name").toString(), QStringLiteral("Ada King"));
        QCOMPARE(m->me()->name, QStringLiteral("Ada King"));
        QCOMPARE(m->name(), QStringLiteral("\tAda King ")); // the field keeps what was typed
        QCOMPARE(m->profileMsg(), (AccountText::Line{true, QStringLiteral("Saved")}));
        // The stored name has moved on to the saved one, so the untrimmed text in the field no
        // longer counts as a change.
        QVERIFY(!m->canSaveProfile());
    }

    // The reply is valid JSON, but its user has only an id, so it is the decoding that fails. The
    // profile and consent cards stay usable without a record; the password card does not, as the
    // enabling test shows.
    void failedLoadShowsItsTextAndKeepsTheCardsUsable()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.server().script("GET", kMe, lp::Reply::json(QJsonObject{{"user", QJsonObject{{"id", "u"}}}}));
        auto m = loadedAccount(s);
        QVERIFY(m);
        QVERIFY(!m->me());
        QCOMPARE(m->profileMsg(), (AccountText::Line{false, QStringLiteral("Unexpected response from /auth/me.")}));
        QCOMPARE(m->consentText(), QStringLiteral("Not decided yet"));
        QVERIFY(m->canSetAds());
        m->setName(QStringLiteral("Ada"));
        // There is no stored name to compare with, so any name that is not blank can be saved.
        QVERIFY(m->canSaveProfile());
    }

    // Walks from undecided to granted, then lets the withdrawal fail. The text and button follow
    // what the server accepted, not what was clicked.
    void consentToggleAndFailureToast()
    {
        SignedIn s;
        QVERIFY(s.ready());
        auto m = loadedAccount(s);
        QVERIFY(m);
        QCOMPARE(m->consentButtonText(), QStringLiteral("Allow"));
        m->toggleAds();
        // Checked straight after the click: the toggle is locked while its own request runs.
        QVERIFY(!m->canSetAds());
        QVERIFY(waitUntil([&] { return !m->savingAds(); }));
        QCOMPARE(bodyOf(s.server().last()).value("adsConsent").toString(), QStringLiteral("granted"));
        QCOMPARE(m->consentText(), QStringLiteral("Allowed"));
        QCOMPARE(m->consentButtonText(), QStringLiteral("Withdraw"));

        // An empty body carries no message, so the text is built from the status code. It goes to
        // the session's notice and not to a line on the card.
        s.server().script("PUT", QStringLiteral("/api/auth/consent"), lp::Reply::empty(503));
        m->toggleAds();
        QVERIFY(waitUntil([&] { return !m->savingAds(); }));
        QCOMPARE(m->consentText(), QStringLiteral("Allowed"));
        QCOMPARE(s.session->notice(), std::optional<QString>(QStringLiteral("Request failed (503).")));
    }

    // --- two-factor status ---

    void twoFactorStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The enum travels as an int, which a test column takes without registering a metatype.
        QTest::addColumn<int>("content");
        QTest::addColumn<QString>("error");
        // A JSON null is a proper answer meaning off, and must not be mistaken for a reply that
        // could not be read.
        QTest::newRow("null is off") << 200 << QByteArray("null") << int(Content::Off) << "";
        QTest::newRow("off") << 200 << QByteArray(R"({"enabled":false})") << int(Content::Off) << "";
        QTest::newRow("on") << 200 << QByteArray(R"({"enabled":true,"recoveryCodesLeft":3})") << int(Content::On)
                            << "";
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"Database unavailable"})")
                                      << int(Content::LoadFailed) << "Database unavailable";
        // The body is not JSON despite its content type, so no message can be taken from it and
        // the status code has to serve.
        QTest::newRow("error without text") << 502 << QByteArray("<html>") << int(Content::LoadFailed)
                                            << "Request failed (502).";
        // A string where a boolean belongs counts as a failure. Reading it as off would offer
        // setup to someone who may already have two-factor on.
        QTest::newRow("undecodable") << 200 << QByteArray(R"({"enabled":"yes"})") << int(Content::LoadFailed)
                                     << "Unexpected response from /auth/2fa.";
    }
    // The script answers one request only. After a failure, the second load reaches the platform's
    // own answer, which shows that a retry clears the old error.
    void twoFactorStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, content);
        QFETCH(QString, error);
        SignedIn s;
        QVERIFY(s.ready());
        s.server().script("GET", k2fa, lp::Reply::raw(status, body, "application/json"));
        TwoFactor t(s);
        QVERIFY(t.load());
        QCOMPARE(int(t.model->content()), content);
        QCOMPARE(t.model->loadError().value_or(QString()), error);
        if (content == int(Content::LoadFailed)) {
            // No status, so no pill and no setup; the retry loads again.
            QVERIFY(!t.model->status());
            QVERIFY(t.load());
            QCOMPARE(t.model->content(), Content::Off); // the platform's own null
            QVERIFY(!t.model->loadError());
            // The failed load and the retry, with no automatic attempt in between.
            QCOMPARE(s.server().count("GET", k2fa), 2);
        }
    }

    // --- two-factor state machine ---

    void turningOnSendsTheTrimmedCodeThenShowsTheCodesAndSignsOutOnDone()
    {
        SignedIn s;
        QVERIFY(s.ready());
        TwoFactor t(s);
        QVERIFY(t.load());
        QCOMPARE(t.model->content(), Content::Off);

        t.model->begin();
        // busy() is up as soon as begin() returns, which is what makes the next call a no-op.
        QVERIFY(t.model->busy());
        t.model->begin(); // busy: nothing more
        QVERIFY(t.idle());
        QCOMPARE(s.server().count("POST", QStringLiteral("/api/auth/2fa/setup")), 1);
        QCOMPARE(t.model->step(), Step::Setup);
        QCOMPARE(t.model->setupKey().account, QStringLiteral("ada@example.com"));
        QCOMPARE(t.model->setupKey().secret.size(), 32);
        // The secret starts hidden when setup opens, until the user asks to see it.
        QVERIFY(!t.model->revealSecret());

        // Only numbers, at most six; five are not enough.
        t.model->setCode(QStringLiteral("12 a3-45"));
        // The filter drops the space, the letter and the dash: "12 a3-45" becomes 12345.
        QCOMPARE(t.model->code(), QStringLiteral("12345"));
        QVERIFY(!t.model->canEnable());
        t.model->enable(); // Return with five digits
        // enable() applies the six-digit rule itself, so Return on a short code sends nothing.
        QCOMPARE(s.server().count("POST", QStringLiteral("/api/auth/2fa/enable")), 0);

        t.model->setCode(QStringLiteral("9999999"));
        // Seven digits are cut to six, which makes a complete code that the platform then refuses.
        QCOMPARE(t.model->code(), QStringLiteral("999999"));
        t.model->enable();
        QVERIFY(t.idle());
        QCOMPARE(t.model->step(), Step::Setup);
        // A refused code leaves the step and the field as they were, so the user can correct it
        // without starting setup again.
        QCOMPARE(t.model->code(), QStringLiteral("999999"));
        QCOMPARE(t.model->msg()->text,
                 QStringLiteral("That code is not right. Use the code from \u201CBremlo \u2013 ada@example.com\u201D in "
                                "your app \u2014 not from an older entry."));
        QVERIFY(t.windows.isEmpty());

        t.model->setCode(QString::fromUtf8("\xD9\xA1\xD9\xA2\xD9\xA3") + QStringLiteral("456")); // Arabic-Indic 1 2 3
        // The filter accepts digits of other scripts. The check covers the length alone: three of
        // these and three ASCII digits make six.
        QCOMPARE(t.model->code().size(), 6);
        t.model->setCode(QStringLiteral("123456"));
        t.model->enable();
        t.model->enable(); // Return while it runs
        QVERIFY(t.idle());
        const auto sent = sentTo(s.server(), "POST", QStringLiteral("/api/auth/2fa/enable"));
        // The refused 999999 and the accepted 123456. The five-digit attempt and the repeated
        // Return added nothing.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(bodyOf(sent.last()).value("code").toString(), QStringLiteral("123456"));
        QCOMPARE(t.model->step(), Step::Idle);
        QCOMPARE(t.model->content(), Content::On);
        QCOMPARE(t.model->codesLeft(), 10);
        QVERIFY(t.model->code().isEmpty());
        QCOMPARE(t.windows.size(), 1);
        // The window gets the very codes the platform stored, in the same order.
        QCOMPARE(t.windows.first(), account(s).recoveryCodes);
        // Still the one request from the first load: content and codesLeft() come from the enable
        // reply.
        QCOMPARE(s.server().count("GET", k2fa), 1); // the status is set locally

        // The app is signed out only when the window is confirmed.
        QCOMPARE(s.session->state().kind, Session::State::Kind::SignedIn);
        // Stands for the user closing the codes window. The sign-out waits for this, so the codes
        // are not swept away with the signed-in screen.
        t.onDone();
        QCOMPARE(s.session->state(), Session::State::signedOut(TwoFactorModel::TurnedOnSignInText));
    }

    void turnedOnCodesReachTheWindowAfterThePaneHasGone()
    {
        SignedIn s;
        QVERIFY(s.ready());
        TwoFactor t(s);
        QVERIFY(t.load());
        t.model->begin();
        QVERIFY(t.idle());
        t.model->setCode(QStringLiteral("123456"));
        t.model->enable();
        // Destroying the model must neither cancel the request nor drop its answer: two-factor is
        // now on, and the user needs the codes. The callback still writes into t, which outlives
        // the model.
        t.model.reset(); // the pane closes while the request runs
        QVERIFY(waitUntil([&] { return !t.windows.isEmpty(); }));
        QCOMPARE(t.windows.first().size(), 10);
    }

    // One account goes through each confirmation in turn: new codes refused, new codes issued,
    // cancelled, and turned off. The steps build on each other, and the status request count rises
    // from 1 to 3 along the way.
    void confirmationFlows()
    {
        SignedIn s;
        QVERIFY(s.ready());
        lp::AccountState& a = account(s);
        // The platform is set up before the model loads, so the first status already says on, with
        // a date and a full set of codes.
        a.twoFactor = lp::AccountState::TwoFactor::On;
        a.everEnabled = true;
        a.enabledAt = QStringLiteral("2026-01-05T10:00:00Z");
        a.issueCodes();
        TwoFactor t(s);
        QVERIFY(t.load());
        QCOMPARE(t.model->content(), Content::On);
        QCOMPARE(t.model->codesLeft(), 10);
        QVERIFY(t.model->subtitle().startsWith(QStringLiteral("On since Jan 5, 2026. ")));

        // New codes: a refused code keeps the step and the code.
        t.model->startConfirm(false);
        // The argument chooses the action: false asks for new recovery codes, true turns
        // two-factor off, as the request paths below show.
        QCOMPARE(t.model->content(), Content::Confirm);
        t.model->setCode(QStringLiteral(" 12345 "));
        QVERIFY(!t.model->canConfirm()); // five characters once trimmed
        // Return is more lenient than the button here: it lets a short code through and leaves the
        // verdict to the server.
        QVERIFY(t.model->canConfirmByReturn());
        t.model->confirm(); // Return sends it anyway
        QVERIFY(t.idle());
        auto sent = sentTo(s.server(), "POST", QStringLiteral("/api/auth/2fa/recovery-codes"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(bodyOf(sent.first()).value("code").toString(), QStringLiteral("12345"));
        QCOMPARE(t.model->step(), Step::Confirm);
        // The request carried the trimmed code, but the field keeps its spaces.
        QCOMPARE(t.model->code(), QStringLiteral(" 12345 "));
        QCOMPARE(t.model->msg(), (AccountText::Line{false, QStringLiteral("That code is not right.")}));

        // A recovery code works once; the new codes show inline, the count
        // after a fresh load.
        const QString recovery = a.recoveryCodes.first();
        t.model->setCode(recovery + QStringLiteral("-and-more-than-twenty"));
        // This field takes letters and dashes, since recovery codes are allowed, and is cut at 20
        // characters instead of 6.
        QCOMPARE(AccountText::graphemes(t.model->code()), 20);
        t.model->setCode(recovery);
        QVERIFY(t.model->canConfirm());
        t.model->confirm();
        t.model->confirm(); // twice: one request
        QVERIFY(t.idle());
        sent = sentTo(s.server(), "POST", QStringLiteral("/api/auth/2fa/recovery-codes"));
        // The refused code and the recovery code; the double confirm() added one request, not two.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(t.model->step(), Step::Codes);
        // a refers to the platform's state, so this reads the newly issued codes. The used one was
        // copied into recovery beforehand and is unaffected.
        QCOMPARE(t.model->newCodes(), a.recoveryCodes);
        // The first load plus one reload after the codes were replaced. The refused attempt did
        // not reload.
        QCOMPARE(s.server().count("GET", k2fa), 2);
        QVERIFY(!t.model->msg());
        t.model->codesSaved();
        // The new codes stay on screen until codesSaved(); only then does the pane return to its
        // normal state with the message.
        QCOMPARE(t.model->content(), Content::On);
        QCOMPARE(t.model->msg(),
                 (AccountText::Line{true, QStringLiteral("New recovery codes saved. The old ones no longer work.")}));

        // Cancel empties the field.
        t.model->startConfirm(true);
        t.model->setCode(QStringLiteral("123"));
        t.model->cancelConfirm();
        QCOMPARE(t.model->step(), Step::Idle);
        QVERIFY(t.model->code().isEmpty());

        // Turning off, then the status reload shows off.
        t.model->startConfirm(true);
        t.model->setCode(QStringLiteral("123456"));
        t.model->confirm();
        QVERIFY(t.model->busy());
        QVERIFY(t.idle());
        QCOMPARE(sentTo(s.server(), "POST", QStringLiteral("/api/auth/2fa/disable")).size(), 1);
        QCOMPARE(t.model->step(), Step::Idle);
        // The message has to survive the status reload that follows turning off, since idle()
        // waits for both.
        QCOMPARE(t.model->msg(), (AccountText::Line{true, QStringLiteral("Two-factor authentication is off.")}));
        QCOMPARE(t.model->content(), Content::Off);
        QCOMPARE(s.server().count("GET", k2fa), 3);
    }

    // The status itself loads, but the content reports impersonation in its place. Asking and
    // confirming are both called to show that the sign-out is blocked too, and not merely hidden.
    void impersonatingHidesTheFlow()
    {
        SignedIn s;
        QVERIFY(s.ready());
        TwoFactor t(s, true);
        QVERIFY(t.load());
        QCOMPARE(t.model->content(), Content::Impersonating);
        t.model->askSignOut();
        t.model->signOutEverywhere();
        QCOMPARE(s.server().count("POST", QStringLiteral("/api/auth/sessions/revoke")), 0);
    }

    // --- sign out everywhere ---

    void signOutEverywhereEndsTheSession_data()
    {
        QTest::addColumn<bool>("paneGone");
        QTest::newRow("pane on screen") << false;
        QTest::newRow("pane gone meanwhile") << true;
    }
    // Covers the three guards in order: not asked yet, sent once, and ignored while busy. With
    // paneGone the model is destroyed during the request, and the session must still end, so
    // finishing cannot depend on the model being alive.
    void signOutEverywhereEndsTheSession()
    {
        QFETCH(bool, paneGone);
        SignedIn s;
        QVERIFY(s.ready());
        TwoFactor t(s);
        t.model->signOutEverywhere(); // not confirmed yet
        QCOMPARE(s.server().count("POST", QStringLiteral("/api/auth/sessions/revoke")), 0);
        t.model->askSignOut();
        t.model->signOutEverywhere();
        QVERIFY(t.model->busy());
        t.model->signOutEverywhere();
        if (paneGone)
            t.model.reset();
        QVERIFY(waitUntil([&] { return s.session->state().kind == Session::State::Kind::SignedOut; }));
        QCOMPARE(s.session->state(), Session::State::signedOut(TwoFactorModel::SignedOutEverywhereText));
        // Three calls to signOutEverywhere() in all, one request.
        QCOMPARE(s.server().count("POST", QStringLiteral("/api/auth/sessions/revoke")), 1);
        // Both sides are checked: the app has dropped its token, and the platform accepts none any
        // more.
        QVERIFY(!s.session->api().token);
        QVERIFY(s.platform().state().auth.tokens.isEmpty());
    }

    // On failure the user stays signed in and the confirmation stays open, so another try needs no
    // second question.
    void signOutEverywhereFailureKeepsTheConfirmation()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.server().script("POST", QStringLiteral("/api/auth/sessions/revoke"), lp::Reply::empty(500));
        TwoFactor t(s);
        t.model->askSignOut();
        t.model->signOutEverywhere();
        QVERIFY(t.idle());
        QCOMPARE(t.model->sessionsMsg(), (AccountText::Line{false, QStringLiteral("Request failed (500).")}));
        QVERIFY(t.model->confirmSignOut());
        QCOMPARE(s.session->state().kind, Session::State::Kind::SignedIn);
        t.model->cancelSignOut();
        QVERIFY(t.model->sessionsMsg()); // Cancel keeps the line
        t.model->askSignOut();
        QVERIFY(!t.model->sessionsMsg()); // asking again clears it
    }

    // --- texts ---

    // A count bounded by `most` reads only a start of the text, yet is the
    // count of the whole up to `most`: a cluster cut by a start is never
    // counted as two.
    void boundedGraphemes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("most");
        // Two code units that form one character on screen.
        const QString accent = QStringLiteral("e\u0301");
        // Two regional indicators, four code units in all, that count as one character. A cut
        // between them would leave a half that still counts as one.
        const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
        QTest::newRow("empty") << QString() << 24;
        QTest::newRow("short") << QStringLiteral("ABCDE") << 24;
        QTest::newRow("exactly most") << QString(24, QLatin1Char('A')) << 24;
        QTest::newRow("a mebibyte") << QString(1 << 20, QLatin1Char('A')) << 24;
        QTest::newRow("combining marks") << accent.repeated(100) << 24;
        QTest::newRow("one long cluster") << (QStringLiteral("a") + QString(500, QChar(0x0301))) << 24;
        // The 300 marks all join the last letter, so the count is exactly 100 even though the text
        // goes on for 400 units.
        QTest::newRow("marks across the first start") << (QString(100, QLatin1Char('a')) + QString(300, QChar(0x0301))) << 100;
        QTest::newRow("flags") << flag.repeated(3000) << int(AccountText::MaskedMost);
        // The count is 3, below the bound, but b and c come after 5001 units. Stopping at the
        // first start would give 1, so the reading has to go on until the bound or the end is
        // reached.
        QTest::newRow("few past a long cluster") << (QStringLiteral("a") + QString(5000, QChar(0x0301)) + QStringLiteral("bc")) << 24;
    }
    // The unbounded count is the reference: the bounded one must equal it, or most where that is
    // smaller.
    void boundedGraphemes()
    {
        QFETCH(QString, text);
        QFETCH(int, most);
        QCOMPARE(AccountText::graphemes(text, most), std::min(most, AccountText::graphemes(text)));
    }

    // A mask shows what a holder can show of it: a code past that is masked
    // with MaskedMost bullets.
    void longCodesMaskToTheShownLength()
    {
        QCOMPARE(AccountText::maskedCode(QString(1 << 20, QLatin1Char('a'))), QString(AccountText::MaskedMost, QChar(0x2022)));
        // The secret's mask has its own limit of 24 bullets, separate from MaskedMost.
        QCOMPARE(AccountText::maskedSecret(QString(1 << 20, QLatin1Char('A'))), QString(24, QChar(0x2022)));
    }

    void texts()
    {
        using namespace AccountText;
        // Short codes are padded to 8 bullets, so the mask does not give away that this one has 4
        // characters. From there on the length is shown: 12 stays 12.
        QCOMPARE(maskedCode("abcd"), QString(8, QChar(0x2022)));
        QCOMPARE(maskedCode("abcdefghijkl"), QString(12, QChar(0x2022)));
        // The secret has the same floor of 8 and a ceiling of 24: 32 characters show as 24
        // bullets, 5 as 8.
        QCOMPARE(maskedSecret(QString(32, 'A')), QString(24, QChar(0x2022)));
        QCOMPARE(maskedSecret("ABCDE"), QString(8, QChar(0x2022)));
        QCOMPARE(groupedSecret("ABCDE"), QStringLiteral("ABCD E"));
        // Groups of four: 32 characters make 8 groups, with no empty one at the end.
        QCOMPARE(groupedSecret(QString(32, 'A')).split(' ').size(), 8);
        QCOMPARE(codesCopyText({"a1", "b2"}), QStringLiteral("a1\nb2"));
        QCOMPARE(codesFileText({"a1", "b2"}), QStringLiteral("Bremlo recovery codes\nEach code works once.\n\na1\nb2\n"));
        // With no codes the heading and the closing line break remain, which leaves one more blank
        // line.
        QCOMPARE(codesFileText({}), QStringLiteral("Bremlo recovery codes\nEach code works once.\n\n\n"));
        QCOMPARE(accountLabel("otpauth://totp/Bremlo%3Aada%40example.com?secret=X"), QStringLiteral("ada@example.com"));
        QCOMPARE(accountLabel("otpauth://totp/?secret=X"), QString());
        QCOMPARE(accountLabel("otpauth://totp/Other%3Ax"), QStringLiteral("Other:x"));
        // These bytes are not valid UTF-8, so there is no label, rather than one with replacement
        // characters.
        QCOMPARE(accountLabel("otpauth://totp/%FF%FE"), QString());
        // Without an account label the hint falls back to general wording; with one it names the
        // entry, as the refused code in the setup test shows.
        QCOMPARE(entryHint(QString()),
                 QStringLiteral(" Use the code from the new Bremlo entry in your app \u2014 not from an older entry."));
        QCOMPARE(codesLeft(1), QStringLiteral("1 recovery code left"));
        // Only a count of one takes the singular; zero is plural.
        QCOMPARE(codesLeft(0), QStringLiteral("0 recovery codes left"));
        // Tabs, spaces and no-break spaces are trimmed at both ends and kept inside. Line breaks
        // are not horizontal, so the next case comes back unchanged.
        QCOMPARE(Text::trimHorizontal(QStringLiteral("\t a b\u00A0 ")), QStringLiteral("a b"));
        QCOMPARE(Text::trimHorizontal(QStringLiteral("\na\n")), QStringLiteral("\na\n"));
    }
};

QTEST_MAIN(TestAccount)
#include "tst_account.moc"
