// The session's states against the local platform over TLS: the start-up
// check, sign-out, the session-ended and admin-forbidden events, and
// administrator mode.
#include "Wait.h"
#include "core/AppEvents.h"
#include "core/Config.h"
#include "core/MemoryTokenStore.h"
#include "Platform.h"
#include "Server.h"
#include "core/Session.h"
#include "TestWire.h"
#include "core/records/Me.h"

#include <QtTest>

using Kind = Session::State::Kind;

namespace {

// Lets queued events (the client's notifications) run.
void drain()
{
    // One pass may queue further events, so several are made. It does not wait for anything still
    // on its way, so a network answer needs waitUntil instead.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A session created over a store holding `token` (none: empty store).
struct Fixture {
    // The order of these members matters. They are destroyed in reverse, so the session goes
    // before the store it holds a raw pointer to, and both go before the wire.
    WirePlatform wire;
    MemoryTokenStore store;
    std::unique_ptr<Session> session;

    // Without an argument the store is left untouched. An empty string is still a token and is
    // stored, which the "both empty" row of sessionEndedMatchesToken relies on.
    explicit Fixture(std::optional<QString> token = std::nullopt)
    {
        if (token)
            store.setToken(*token);
    }
    // Kept apart from the constructor so that a test can fill the store and script the server
    // first. The start-up check begins with the session, so anything prepared after this call may
    // come too late for it.
    void create() { session = std::make_unique<Session>(&store); }
    // Ends on any state other than Checking, a failed check included, so callers still have to
    // look at which state was reached. Put the result in QVERIFY, or a check that never ends goes
    // unnoticed.
    bool settle()
    {
        return waitUntil([this] { return session->state().kind != Kind::Checking; });
    }
    lp::Server& server() { return wire.server(); }
    // The server sees the path with its /api prefix, while requests made through the client name
    // only /auth/me. The cast is there because server() is not const.
    int meRequests() const { return const_cast<Fixture*>(this)->server().count("GET", QStringLiteral("/api/auth/me")); }
};


} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for its namesake. Each test that needs a session builds its own Fixture as a local, so the
// session is gone before the next test starts. That matters because AppEvents is one instance
// shared by the whole process.
class TestSession : public QObject {
    Q_OBJECT
private slots:
    void stateEquality()
    {
        using S = Session::State;
        QCOMPARE(S::signedOut(), S::signedOut());
        // No message and an empty message are different states, so code that compares states must
        // not swap one for the other.
        QVERIFY(!(S::signedOut() == S::signedOut(QString())));
        QVERIFY(!(S::signedOut(QStringLiteral("a")) == S::signedOut(QStringLiteral("b"))));
        QCOMPARE(S::waiting("A-1", QUrl("https://x/a")), S::waiting("A-1", QUrl("https://x/a")));
        QVERIFY(!(S::waiting("A-1", QUrl("https://x/a")) == S::waiting("A-2", QUrl("https://x/a"))));
        // The two waiting states differ in one field at a time, here the URL and above the code,
        // which shows that each field takes part in the comparison.
        QVERIFY(!(S::waiting("A-1", QUrl("https://x/a")) == S::waiting("A-1", QUrl("https://x/b"))));
        QVERIFY(!(S::checking() == S::signedIn()));
    }

    void startupWithoutToken()
    {
        Fixture f;
        // QVERIFY leaves the test function when it fails, so nothing below runs against a wire
        // that did not come up.
        QVERIFY(f.wire.ok());
        f.create();
        // Even with an empty store the outcome is not known when the constructor returns. The
        // session stays in Checking until the event loop has run.
        QCOMPARE(f.session->state().kind, Kind::Checking);
        QVERIFY(f.settle());
        QCOMPARE(f.session->state(), Session::State::signedOut());
        QVERIFY(!f.session->api().token);
        // With no token there is nothing to check, so no request of any kind may reach the server.
        QVERIFY(f.server().journal().isEmpty());
    }

    void startupWithUnreadableToken()
    {
        Fixture f;
        QVERIFY(f.wire.ok());
        // setItem stores raw bytes, where setToken takes text. The length is given explicitly: two
        // invalid bytes plus the six of " token" make 8.
        f.store.setItem(QByteArray("\xff\xfe token", 8)); // not UTF-8
        f.create();
        QVERIFY(f.settle());
        // A token that cannot be read counts as no token: signed out without a message, and
        // without asking the server.
        QCOMPARE(f.session->state(), Session::State::signedOut());
        QVERIFY(f.server().journal().isEmpty());
    }

    void startupWithGoodToken_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::newRow("user") << false;
        QTest::newRow("administrator") << true;
    }
    void startupWithGoodToken()
    {
        QFETCH(bool, admin);
        Fixture f;
        QVERIFY(f.wire.ok());
        const QString token = f.wire.platform().issueToken(admin);
        f.store.setToken(token);
        f.create();
        QVERIFY(f.settle());
        QCOMPARE(f.session->state(), Session::State::signedIn());
        QCOMPARE(f.session->isAdmin(), admin);
        // Being an administrator does not switch the mode on; it starts off in both rows.
        QCOMPARE(f.session->adminMode(), false);
        QVERIFY(f.session->user());
        QCOMPARE(f.session->user()->email, QStringLiteral("ada@example.com"));
        QCOMPARE(f.session->displayName(), QStringLiteral("Ada Lovelace"));
        QCOMPARE(f.server().last().header("Authorization"), "Bearer " + token.toUtf8());
        // The start-up check does not write the token again.
        QCOMPARE(f.store.writes(), 0);
    }

    void startupRejectedToken()
    {
        Fixture f(QStringLiteral("not-a-token"));
        QVERIFY(f.wire.ok());
        f.create();
        QVERIFY(f.settle());
        drain(); // the session-ended event arrives too; the result is the same
        QCOMPARE(f.session->state(), Session::State::signedOut(Session::SessionEndedText));
        // A refused token is dropped from both the store and the client, unlike in the other
        // start-up failures below, where it is kept for a later try.
        QVERIFY(!f.store.item());
        QVERIFY(!f.session->api().token);
        QVERIFY(!f.session->user());
    }

    void startupOtherFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // The rows follow the source of the text: the body's "message", its "error", or a sentence
        // built from the status when the body is empty.
        QTest::newRow("message") << 500 << QByteArray(R"({"message":"Database asleep"})") << "Database asleep";
        QTest::newRow("error") << 502 << QByteArray(R"({"error":"Bad gateway"})") << "Bad gateway";
        QTest::newRow("bare status") << 503 << QByteArray() << "Request failed (503).";
        QTest::newRow("forbidden") << 403 << QByteArray("{}") << "This account is not allowed to do that.";
        // A success status is not enough. The body must also decode as a Me record, and a null
        // user does not, so this ends like a failed request.
        QTest::newRow("undecodable") << 200 << QByteArray(R"({"user":null})")
                                     << "Unexpected response from /auth/me.";
    }
    void startupOtherFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        Fixture f(QStringLiteral("kept-token"));
        QVERIFY(f.wire.ok());
        // Without the scripted answer the platform would refuse this made-up token, and the test
        // would follow the path of startupRejectedToken instead.
        f.server().script("GET", QStringLiteral("/api/auth/me"), lp::Reply::raw(status, body));
        f.create();
        QVERIFY(f.settle());
        // In the "bare status" row, for example, the message is CouldNotReachText followed
        // directly by "Request failed (503)."
        QCOMPARE(f.session->state(), Session::State::signedOut(Session::CouldNotReachText + text));
        // The token stays, in the client and in the store.
        QCOMPARE(f.session->api().token, std::optional<QString>(QStringLiteral("kept-token")));
        QCOMPARE(f.store.item(), std::optional<QByteArray>("kept-token"));
        // Shows that the token was never removed, and not merely removed and written back.
        QCOMPARE(f.store.removes(), 0);
    }

    void startupDroppedConnection()
    {
        Fixture f(QStringLiteral("kept-token"));
        QVERIFY(f.wire.ok());
        // Dropped every time: the client may try a dropped request once more.
        f.server().script("GET", QStringLiteral("/api/auth/me"), lp::Reply::dropped(), -1);
        f.create();
        QVERIFY(f.settle());
        QCOMPARE(f.session->state().kind, Kind::SignedOut);
        QVERIFY(f.session->state().message->startsWith(Session::CouldNotReachText));
        // The wording after the prefix depends on the network layer, so the test asks only that
        // some reason follows.
        QVERIFY(f.session->state().message->size() > Session::CouldNotReachText.size());
        QCOMPARE(f.store.item(), std::optional<QByteArray>("kept-token"));
    }

    void signOutClearsEverythingButNotice()
    {
        Fixture f;
        QVERIFY(f.wire.ok());
        f.store.setToken(f.wire.platform().issueToken(true));
        f.create();
        QVERIFY(f.settle());
        bool done = false;
        f.session->setAdminMode(true, this, [&done] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QVERIFY(f.session->adminMode());
        f.session->setNotice(QStringLiteral("Keep me"));

        // Created once the mode is already on, so the spy counts only the change from on to off
        // made by the sign-out.
        QSignalSpy adminSpy(f.session.get(), &Session::adminModeChanged);
        f.session->signOut(QStringLiteral("Bye."));
        QCOMPARE(f.session->state(), Session::State::signedOut(QStringLiteral("Bye.")));
        QVERIFY(!f.session->api().token);
        QVERIFY(!f.session->user());
        QVERIFY(!f.session->isAdmin());
        QVERIFY(!f.session->adminMode());
        QCOMPARE(adminSpy.count(), 1);
        QCOMPARE(f.session->notice(), std::optional<QString>(QStringLiteral("Keep me")));
        QCOMPARE(f.session->displayName(), QString());
        // The session's own state changes within signOut, but the store removes its item in its
        // own time, so wait until it is idle before looking.
        QVERIFY(waitUntil([&] { return !f.store.isBusy(); }));
        QVERIFY(!f.store.item());

        // Repeating it changes nothing and announces nothing.
        QSignalSpy stateSpy(f.session.get(), &Session::stateChanged);
        // The message has to be the same one. States compare by message too, so a different text
        // would be a real change and would be announced.
        f.session->signOut(QStringLiteral("Bye."));
        QCOMPARE(stateSpy.count(), 0);
    }

    // The event acts only for the token the session holds ("" included).
    void sessionEndedMatchesToken_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("signsOut");
        QTest::newRow("same token") << "tok-1" << "tok-1" << true;
        QTest::newRow("both empty") << "" << "" << true;
        QTest::newRow("earlier token") << "tok-1" << "tok-0" << false;
        // An empty token in the event is no wildcard; it matches only a session that holds an
        // empty token itself.
        QTest::newRow("empty event, real token") << "tok-1" << "" << false;
    }
    void sessionEndedMatchesToken()
    {
        QFETCH(QString, held);
        QFETCH(QString, event);
        QFETCH(bool, signsOut);
        Fixture f(held);
        QVERIFY(f.wire.ok());
        // The start-up check fails without a 401, so the token stays held.
        f.server().script("GET", QStringLiteral("/api/auth/me"), lp::Reply::message(500, QStringLiteral("down")));
        f.create();
        QVERIFY(f.settle());
        // This state is already signed out, with the could-not-reach message. What tells the two
        // outcomes apart is therefore the message, the held token and the store, not the kind of
        // state.
        const Session::State before = f.session->state();

        // Emitted directly, so that the event can carry any token without a request having been
        // sent with it.
        emit AppEvents::instance()->sessionEnded(event);
        drain();
        if (signsOut) {
            QCOMPARE(f.session->state(), Session::State::signedOut(Session::SessionEndedText));
            QVERIFY(!f.session->api().token);
            QVERIFY(waitUntil([&] { return !f.store.isBusy(); }));
            QVERIFY(!f.store.item());
        } else {
            QCOMPARE(f.session->state(), before);
            QCOMPARE(f.session->api().token, std::optional<QString>(held));
            QCOMPARE(f.store.removes(), 0);
        }
    }

    // A late 401 for a request sent with an earlier token leaves the newer
    // sign-in alone.
    void staleUnauthorizedKeepsNewSession()
    {
        Fixture f;
        QVERIFY(f.wire.ok());
        // Issued and revoked before the session exists, so a request with this token gets a 401
        // while the session's own token stays good.
        const QString old = f.wire.platform().issueToken(false);
        f.wire.platform().revokeToken(old);
        f.store.setToken(f.wire.platform().issueToken(false));
        f.create();
        QVERIFY(f.settle());
        QCOMPARE(f.session->state().kind, Kind::SignedIn);

        const HttpResult r = sendAndWait(API(old), QStringLiteral("/auth/me"));
        // ok() means that an answer arrived, whatever its status. A 401 passes here, and the
        // status is checked separately.
        QVERIFY(r.ok());
        QCOMPARE(r.value().status, 401);
        drain();
        QCOMPARE(f.session->state(), Session::State::signedIn());
        QVERIFY(f.store.item());

        // The same 401 for the current token ends it.
        f.wire.platform().revokeToken(*f.session->api().token);
        QVERIFY(sendAndWait(f.session->api(), QStringLiteral("/auth/me")).ok());
        QVERIFY(waitUntil([&] { return f.session->state().kind == Kind::SignedOut; }));
        QCOMPARE(f.session->state(), Session::State::signedOut(Session::SessionEndedText));
    }

    void adminMode_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("failStatus"); // 0: the server answers normally
        QTest::addColumn<bool>("mode");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<QString>("notice");
        QTest::newRow("administrator") << true << 0 << true << true << QString();
        QTest::newRow("not an administrator") << false << 0 << false << false << Session::NotAdminText;
        // A failed check says nothing about the user's rights, so isAdmin keeps its value from
        // start-up. Only the mode stays off, and the server's message becomes the notice.
        QTest::newRow("check fails") << true << 500 << false << true << QStringLiteral("Nope");
    }
    void adminMode()
    {
        QFETCH(bool, admin);
        QFETCH(int, failStatus);
        QFETCH(bool, mode);
        QFETCH(bool, isAdmin);
        QFETCH(QString, notice);
        Fixture f;
        QVERIFY(f.wire.ok());
        f.store.setToken(f.wire.platform().issueToken(admin));
        f.create();
        QVERIFY(f.settle());
        QCOMPARE(f.session->isAdmin(), admin);
        // Scripted only after the session has settled, so that the start-up check gets the normal
        // answer and the mode check gets the failure.
        if (failStatus)
            f.server().script("GET", QStringLiteral("/api/auth/me"),
                              lp::Reply::message(failStatus, QStringLiteral("Nope")));
        const std::optional<Me::User> userBefore = f.session->user();

        bool done = false;
        f.session->setAdminMode(true, this, [&done] { done = true; });
        // Switching the mode on needs an answer from the server, so the callback must not run
        // inside the call.
        QVERIFY(!done);
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(f.session->adminMode(), mode);
        QCOMPARE(f.session->isAdmin(), isAdmin);
        // A null string in the row stands for no notice at all. Wrapping it as it is would give an
        // optional holding an empty string, which is not equal to nullopt.
        QCOMPARE(f.session->notice(), notice.isNull() ? std::nullopt : std::optional<QString>(notice));
        QCOMPARE(f.session->user(), userBefore);
        QCOMPARE(f.session->state(), Session::State::signedIn());
    }

    void adminModeOffSendsNothing()
    {
        Fixture f;
        QVERIFY(f.wire.ok());
        f.store.setToken(f.wire.platform().issueToken(true));
        f.create();
        QVERIFY(f.settle());
        bool done = false;
        f.session->setAdminMode(true, this, [&done] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        f.session->setNotice(QStringLiteral("Earlier"));
        // Counted after the mode was switched on, since that sends a request of its own.
        const int before = f.meRequests();

        done = false;
        f.session->setAdminMode(false, this, [&done] { done = true; });
        // Switching off needs no answer from the server, so the callback has already run when the
        // call returns, unlike when switching on.
        QVERIFY(done);
        QVERIFY(!f.session->adminMode());
        QVERIFY(f.session->isAdmin());
        QCOMPARE(f.session->notice(), std::optional<QString>(QStringLiteral("Earlier")));
        drain();
        QCOMPARE(f.meRequests(), before);
    }

    // An answer to the mode check that arrives after a sign-out does not
    // bring the user or the mode back.
    void adminModeAnswerAfterSignOutIsDropped()
    {
        Fixture f;
        QVERIFY(f.wire.ok());
        f.store.setToken(f.wire.platform().issueToken(true));
        f.create();
        QVERIFY(f.settle());
        bool done = false;
        f.session->setAdminMode(true, this, [&done] { done = true; });
        // No events run between these two calls, so the answer to the mode check cannot have been
        // handled before the sign-out.
        f.session->signOut();
        // The callback still runs although the answer is discarded, so a caller waiting for it is
        // not left hanging.
        QVERIFY(waitUntil([&] { return done; }));
        QVERIFY(!f.session->adminMode());
        QVERIFY(!f.session->isAdmin());
        QVERIFY(!f.session->user());
        QVERIFY(!f.session->notice());
    }

    void adminForbidden()
    {
        Fixture f;
        QVERIFY(f.wire.ok());
        f.store.setToken(f.wire.platform().issueToken(true));
        f.create();
        QVERIFY(f.settle());
        bool done = false;
        f.session->setAdminMode(true, this, [&done] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QVERIFY(f.session->adminMode());
        const int before = f.meRequests();

        f.server().script("GET", QStringLiteral("/api/admin/overview"), lp::Reply::message(403, QStringLiteral("No")));
        // isAdmin is false only until the refresh answers, so reading it later could miss the
        // drop. The spy records it, and its first signal must carry false.
        QSignalSpy isAdminSpy(f.session.get(), &Session::isAdminChanged);
        const HttpResult r = sendAndWait(f.session->api(), QStringLiteral("/admin/overview"));
        QVERIFY(r.ok());
        drain();
        QVERIFY(!f.session->adminMode());
        QCOMPARE(f.session->notice(), std::optional<QString>(QStringLiteral("Admin access was refused by the server.")));
        QVERIFY(!isAdminSpy.isEmpty());
        QCOMPARE(isAdminSpy.at(0).at(0).toBool(), false);

        // The refresh restores isAdmin from the server, never the mode.
        QVERIFY(waitUntil([&] { return f.session->isAdmin(); }));
        // Exactly one further request: the refusal leads to a single refresh and not to a loop of
        // them.
        QCOMPARE(f.meRequests(), before + 1);
        QVERIFY(!f.session->adminMode());
        QCOMPARE(f.session->state(), Session::State::signedIn());
    }

    void adminForbiddenWithoutFlags()
    {
        Fixture f;
        QVERIFY(f.wire.ok());
        // This user has neither isAdmin nor the mode, so the event has nothing to clear and must
        // cause neither a notice nor a refresh.
        f.store.setToken(f.wire.platform().issueToken(false));
        f.create();
        QVERIFY(f.settle());
        const int before = f.meRequests();
        emit AppEvents::instance()->adminForbidden();
        drain();
        QVERIFY(sendAndWait(API(), QStringLiteral("/health-barrier")).ok()); // lets any request land first
        QVERIFY(!f.session->notice());
        QCOMPARE(f.meRequests(), before);
    }

    void displayName_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("name");
        // The name comes first, then the GitHub name, then the email. A null or missing value is
        // passed over, but an empty name counts as present and is shown as it is.
        QTest::newRow("name") << QByteArray(R"({"id":"u","email":"e@x","name":"Ada","githubUsername":"gh"})") << "Ada";
        QTest::newRow("null name, GitHub") << QByteArray(R"({"id":"u","email":"e@x","name":null,"githubUsername":"gh"})")
                                           << "gh";
        QTest::newRow("empty name") << QByteArray(R"({"id":"u","email":"e@x","name":"","githubUsername":"gh"})") << "";
        QTest::newRow("email only") << QByteArray(R"({"id":"u","email":"e@x"})") << "e@x";
    }
    void displayName()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, name);
        Fixture f(QStringLiteral("any"));
        QVERIFY(f.wire.ok());
        f.server().script("GET", QStringLiteral("/api/auth/me"),
                          lp::Reply::raw(200, "{\"user\":" + user + "}"));
        f.create();
        QVERIFY(f.settle());
        QCOMPARE(f.session->state(), Session::State::signedIn());
        QCOMPARE(f.session->displayName(), name);
        // None of the rows has an isAdmin field, and its absence must mean no administrator
        // rights.
        QVERIFY(!f.session->isAdmin());
    }

    void meRecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::newRow("id and email") << QByteArray(R"({"user":{"id":"u","email":"e"}})") << true;
        QTest::newRow("all fields") << QByteArray(R"({"user":{"id":"u","email":"e","name":"n","isAdmin":true,"githubUsername":"g"}})")
                                    << true;
        // The text "true" is not converted to a boolean. One field of the wrong type makes the
        // whole record fail, even an optional one.
        QTest::newRow("isAdmin as text") << QByteArray(R"({"user":{"id":"u","email":"e","isAdmin":"true"}})") << false;
        QTest::newRow("no email") << QByteArray(R"({"user":{"id":"u"}})") << false;
        QTest::newRow("user null") << QByteArray(R"({"user":null})") << false;
        QTest::newRow("empty object") << QByteArray("{}") << false;
    }
    void meRecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const std::optional<Me> me = dec::parse<Me>(json);
        QCOMPARE(me.has_value(), ok);
    }

    void meRecordMinimalUser()
    {
        // A field the record does not know, here "extra", is ignored, so the server can add fields
        // without breaking sign-in.
        const std::optional<Me> me = dec::parse<Me>(R"({"user":{"id":"u","email":"e","extra":1}})");
        QVERIFY(me);
        QCOMPARE(me->user.id, QStringLiteral("u"));
        QCOMPARE(me->user.email, QStringLiteral("e"));
        QVERIFY(!me->user.name);
        QVERIFY(!me->user.isAdmin);
        QVERIFY(!me->user.githubUsername);
    }
};

// Supplies main() with an application object, which the event loop needs. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSession)
#include "tst_session.moc"
