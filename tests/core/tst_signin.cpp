// The browser sign-in against the local platform over TLS, with hand-driven
// timers: the offer, the approval address, the poll schedule, the outcomes,
// and cancelling at every step.
#include "Wait.h"
#include "core/AppEvents.h"
#include "core/MemoryTokenStore.h"
#include "Platform.h"
#include "Server.h"
#include "core/Session.h"
#include "core/SignInFlow.h"
#include "TestWire.h"
#include "core/Timers.h"
#include "core/UrlOpener.h"

#include <QtTest>

using Kind = Session::State::Kind;

namespace {

// Paths as the server records them. The client's own error text leaves out the /api prefix, as the
// "undecodable" row of offerFails shows.
const QString OfferPath = QStringLiteral("/api/auth/cli/sessions");
const QString PollPath = QStringLiteral("/api/auth/cli/sessions/poll");

// Builds the body of an offer. Without an interval the key is left out altogether instead of being
// sent as null, which is the case the "none" row of pollInterval needs.
QByteArray offer(const QString& verifyUrl, qint64 expiresIn = 600, std::optional<double> interval = 1,
                 const QString& code = QStringLiteral("ABCD-1234"), const QString& secret = QStringLiteral("s3cret"))
{
    QJsonObject o{{"code", code}, {"pollSecret", secret}, {"verifyUrl", verifyUrl}, {"expiresIn", double(expiresIn)}};
    if (interval)
        o.insert("interval", *interval);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A signed-out session on the local platform, hand-driven timers and a
// recording URL opener.
struct Fixture {
    // The session works on the store, the timers and the opener, so these have to outlive it. The
    // destructor takes care of that by ending the session first.
    WirePlatform wire;
    ManualTimers timers;
    MemoryTokenStore store;
    QList<QUrl> opened;
    std::unique_ptr<Session> session;
    QList<Session::State> states;

    // With a stored token the fixture still ends up signed out, but with that token in memory and
    // in the store. Tests use this to see whether a sign-in sends, keeps or removes an older
    // token.
    explicit Fixture(std::optional<QString> storedToken = std::nullopt)
    {
        // Timers and opener are installed for the whole process, and before the session exists, so
        // nothing it starts can reach a real clock or browser.
        Timers::install(&timers);
        UrlOpener::install([this](const QUrl& u) {
            opened.append(u);
            return true;
        });
        // The token and the scripted answer must both be in place before the session is built,
        // because its start-up check uses them.
        if (storedToken) {
            store.setToken(*storedToken);
            // The start-up check fails without a 401, so the token stays held.
            wire.server().script("GET", QStringLiteral("/api/auth/me"), lp::Reply::message(500, QStringLiteral("down")));
        }
        session = std::make_unique<Session>(&store);
        // Keeps a copy of the state at each change. A test can then see states that were already
        // replaced by the time it looks.
        QObject::connect(session.get(), &Session::stateChanged, [this] { states.append(session->state()); });
    }
    ~Fixture()
    {
        // The session goes first, while the timers, the store and the list its signal handler
        // writes to still exist. Only then are the installed hooks taken back, since they refer to
        // members of this fixture.
        session.reset();
        Timers::install(nullptr);
        UrlOpener::install({});
    }
    // To be called before anything else in a test: it waits for the start-up to settle as signed
    // out and then drops the states recorded so far. Without that, waits on a non-empty list of
    // states could end on a start-up change.
    bool ready()
    {
        const bool ok = wire.ok() && waitUntil([this] { return session->state().kind == Kind::SignedOut; });
        states.clear(); // from here on: what the sign-in did
        return ok;
    }
    // Offers made up by a test are unknown to the platform: keep them pending.
    void keepPending() { server().script("POST", PollPath, lp::Reply::json(QJsonObject{}, 202), -1); }
    lp::Server& server() { return wire.server(); }
    // The platform is reached through a non-const accessor, so const is cast away here just to
    // read the origin.
    QString origin() const { return const_cast<Fixture*>(this)->wire.platform().origin().toString(); }
    // Counts requests that have reached the server, whether or not they were answered. A held
    // reply therefore already counts, while the client has seen nothing yet.
    int polls() { return server().count("POST", PollPath); }
    int offers() { return server().count("POST", OfferPath); }
    // Searches the recorded changes, not the current state, so a waiting screen that was replaced
    // at once is still found.
    bool sawState(Kind k) const
    {
        return std::any_of(states.begin(), states.end(), [k](const Session::State& s) { return s.kind == k; });
    }

    // Starts the sign-in and waits for the waiting screen.
    bool startAndWait()
    {
        session->startSignIn();
        // The wait also ends when the sign-in is over, so a failed offer returns promptly instead
        // of running into the time limit. The second test then tells the two endings apart.
        return waitUntil([this] { return session->state().kind == Kind::Waiting || !session->isSigningIn(); })
            && session->state().kind == Kind::Waiting;
    }
    // Lets the next poll go out and waits until its answer has been handled
    // (a new sleep was asked for, or the sign-in ended).
    bool pollOnce()
    {
        // Both counts are taken before the timer fires, so that progress made while it runs is not
        // mistaken for the starting point.
        const int before = polls();
        const int asked = timers.requested().size();
        if (!timers.runNext())
            return false;
        // The request count alone would be met as soon as the server has the poll, before the
        // client has handled the answer. The second condition waits for that: a pending answer
        // leads to another sleep, a final one ends the sign-in.
        return waitUntil([&] {
            return polls() > before
                && (timers.requested().size() > asked || !session->isSigningIn());
        });
    }
    // Sends a request through its own client and waits for it: whatever the
    // server answered before has reached the client by then.
    void barrier() { sendAndWait(API(), QStringLiteral("/barrier")); }
    // The same, turning the event loop without running deferred deletes:
    // what was abandoned is still there when answers sent before arrive,
    // as when the user cancels in the turn an answer comes in.
    bool barrierKeepingAbandoned()
    {
        // Declared before the owner, so the owner the callback is tied to is destroyed before the
        // variable the callback writes to.
        std::optional<HttpResult> out;
        QObject owner;
        API().send(ApiPath::fromText(QStringLiteral("/barrier")), QStringLiteral("GET"), std::nullopt, &owner)
            ->then(&owner, [&out](const HttpResult& r) { out = r; });
        QElapsedTimer t;
        t.start();
        // processEvents called in a plain loop like this one leaves deferred deletes alone, unlike
        // a nested event loop. Each call returns after about 5 ms or when nothing is left to do,
        // and the loop gives up after 10 seconds.
        while (!out && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return out.has_value();
    }
};

} // namespace

// Each test builds its own Fixture, so no server script, timer or token carries over from one test
// or data row to the next. The slots ending in _data supply the rows for the test of the same
// name.
class TestSignIn : public QObject {
    Q_OBJECT
private slots:
    void offerCarriesNameAndPlatformWithoutToken()
    {
        Fixture f(QStringLiteral("held-from-earlier"));
        QVERIFY(f.ready());
        // Makes sure there is a token that could be sent. Otherwise the missing Authorization
        // header below would prove nothing.
        QCOMPARE(f.session->api().token, std::optional<QString>(QStringLiteral("held-from-earlier")));
        QVERIFY(f.startAndWait());
        // The journal also holds the start-up check, so the offers are picked out by path.
        const QList<lp::Request> offers = [&] {
            QList<lp::Request> out;
            for (const auto& r : f.server().journal())
                if (r.path == OfferPath.toUtf8())
                    out << r;
            return out;
        }();
        QCOMPARE(offers.size(), 1);
        const lp::Request& r = offers.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QVERIFY(!r.hasHeader("Authorization"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        const QJsonObject body = r.json();
        // The size is tested as well as the two values, so an extra field in the request makes the
        // test fail.
        QCOMPARE(body.size(), 2);
        QCOMPARE(body.value("hostname").toString(), Session::hostName());
        // A missing JSON value reads as an empty string, so with an empty host name the comparison
        // above would pass even if the field were not sent.
        QVERIFY(!Session::hostName().isEmpty());
        QCOMPARE(body.value("platform").toString(), QStringLiteral("Bremlo for macOS"));
    }

    void approvalAddress_data()
    {
        QTest::addColumn<QString>("verifyUrl"); // "{o}" stands for the web origin
        QTest::addColumn<QString>("opened");    // empty: refused
        // x and y keep their order and y keeps its %20. The web value of app is dropped from the
        // middle and app=mac is added at the end.
        QTest::newRow("app replaced, others kept in order")
            << "{o}/cli/verify?x=1&app=web&y=a%20b" << "{o}/cli/verify?x=1&y=a%20b&app=mac";
        QTest::newRow("no query") << "{o}/cli/verify" << "{o}/cli/verify?app=mac";
        QTest::newRow("several app items") << "{o}/v?app=1&app=2" << "{o}/v?app=mac";
        // %70 is the letter p, so ap%70 is another spelling of app and has to be dropped too.
        QTest::newRow("encoded app name") << "{o}/v?ap%70=1&b=2" << "{o}/v?b=2&app=mac";
        // The new item belongs to the query, so it goes before the #top fragment and not at the
        // end of the text.
        QTest::newRow("fragment kept") << "{o}/v?a=1#top" << "{o}/v?a=1&app=mac#top";
        QTest::newRow("http") << "http://127.0.0.1/cli/verify" << "";
        QTest::newRow("other host") << "https://bremlo.example.evil/cli/verify" << "";
        QTest::newRow("upper-case scheme") << "HTTPS://127.0.0.1/cli/verify" << "";
        QTest::newRow("user and password") << "https://bremlo:pw@127.0.0.1/cli/verify" << "";
        // What stands before the @ is a user name, even when it looks like a host. The host here
        // is 127.0.0.1.
        QTest::newRow("user only") << "https://bremlo.example@127.0.0.1/cli/verify" << "";
        QTest::newRow("not an address") << "https://127.0.0.1/a b" << "";
        QTest::newRow("no host") << "https:///cli/verify" << "";
        QTest::newRow("empty") << "" << "";
    }
    void approvalAddress()
    {
        QFETCH(QString, verifyUrl);
        QFETCH(QString, opened);
        Fixture f;
        QVERIFY(f.ready());
        // The origin is known only once the fixture's server runs, so the rows carry a placeholder
        // that is filled in here.
        verifyUrl.replace(QLatin1String("{o}"), f.origin());
        opened.replace(QLatin1String("{o}"), f.origin());
        f.server().script("POST", OfferPath, lp::Reply::raw(200, offer(verifyUrl)));
        f.session->startSignIn();
        // The first change already decides the case: either the waiting screen or the refusal.
        QVERIFY(waitUntil([&] { return !f.states.isEmpty(); }));

        if (opened.isEmpty()) {
            QCOMPARE(f.session->state(), Session::State::signedOut(QStringLiteral("Unexpected sign-in address.")));
            QVERIFY(!f.sawState(Kind::Waiting));
            QVERIFY(f.opened.isEmpty());
            // No sleep was asked for, so a refused address ends the sign-in before the poll
            // schedule begins.
            QCOMPARE(f.timers.requested().size(), 0);
        } else {
            QCOMPARE(f.session->state().kind, Kind::Waiting);
            QCOMPARE(f.session->state().code, QStringLiteral("ABCD-1234"));
            // Compared fully encoded, because the default text form of a QUrl may show %20 as a
            // plain space and hide a change in the encoding.
            QCOMPARE(f.session->state().url.toString(QUrl::FullyEncoded), opened);
            QCOMPARE(f.opened.size(), 1);
            QCOMPARE(f.opened.first().toString(QUrl::FullyEncoded), opened);
        }
    }

    void pollInterval_data()
    {
        QTest::addColumn<std::optional<double>>("interval");
        QTest::addColumn<int>("ms");
        // A missing interval means 2 seconds, while 0 and -4 are raised to 1 second. 1e12 seconds
        // is cut to one day, 86,400,000 ms, which still fits an int.
        QTest::newRow("none") << std::optional<double>() << 2000;
        QTest::newRow("zero") << std::optional<double>(0) << 1000;
        QTest::newRow("negative") << std::optional<double>(-4) << 1000;
        QTest::newRow("five") << std::optional<double>(5) << 5000;
        QTest::newRow("huge") << std::optional<double>(1e12) << 24 * 3600 * 1000;
    }
    void pollInterval()
    {
        QFETCH(std::optional<double>, interval);
        QFETCH(int, ms);
        Fixture f;
        QVERIFY(f.ready());
        f.wire.platform().setPendingPolls(1000);
        f.keepPending();
        // The offer lasts 1e12 seconds, so even with sleeps of a day the deadline stays far off
        // and the sign-in is still polling after the first pass.
        f.server().script("POST", OfferPath, lp::Reply::raw(200, offer(f.origin() + "/v", 1e12, interval)), -1);
        QVERIFY(f.startAndWait());
        // A pending answer makes the flow ask for its second sleep, so the list below covers the
        // first pass and a later one.
        QVERIFY(f.pollOnce());
        // The same interval for every pass.
        const QList<int> asked = f.timers.requested();
        QVERIFY(!asked.isEmpty());
        for (int each : asked)
            QCOMPARE(each, ms);
    }

    void pollBodyHasOnlySecretAndNoToken()
    {
        Fixture f(QStringLiteral("held-from-earlier"));
        QVERIFY(f.ready());
        f.wire.platform().setPendingPolls(1000);
        f.keepPending();
        f.server().script("POST", OfferPath, lp::Reply::raw(200, offer(f.origin() + "/v")));
        QVERIFY(f.startAndWait());
        QVERIFY(f.pollOnce());
        // The next sleep has been asked for but not run, so the poll is still the latest request
        // the server got.
        const lp::Request poll = f.server().last();
        QCOMPARE(poll.path, PollPath.toUtf8());
        QVERIFY(!poll.hasHeader("Authorization"));
        // The whole object is compared, so a field besides the secret would fail the test.
        QCOMPARE(poll.json(), (QJsonObject{{"pollSecret", "s3cret"}}));
    }

    void expiresImmediately()
    {
        Fixture f;
        QVERIFY(f.ready());
        f.server().script("POST", OfferPath, lp::Reply::raw(200, offer(f.origin() + "/v", 0)));
        f.session->startSignIn();
        // Waits for two changes, waiting and then signed out. startAndWait does not suit here,
        // since the waiting state may be gone before it looks.
        QVERIFY(waitUntil([&] { return f.states.size() >= 2; }));
        QVERIFY(f.sawState(Kind::Waiting));
        QCOMPARE(f.opened.size(), 1); // the browser still opens
        QCOMPARE(f.session->state(), Session::State::signedOut(QStringLiteral("The sign-in expired. Try again.")));
        QCOMPARE(f.timers.requested().size(), 0);
        QCOMPARE(f.polls(), 0);
    }

    void expiresAfterDeadline()
    {
        Fixture f(QStringLiteral("left-from-earlier"));
        QVERIFY(f.ready());
        f.wire.platform().setPendingPolls(1000);
        f.keepPending();
        // The offer lasts 5 seconds with 2 seconds between polls. At 0, 2 and 4 s the deadline is
        // still ahead, so a sleep begins each time; the third ends at 6 s, its poll still goes
        // out, and the test after it ends the sign-in.
        f.server().script("POST", OfferPath, lp::Reply::raw(200, offer(f.origin() + "/v", 5, 2)));
        QVERIFY(f.startAndWait());
        // Polls at 2, 4 and 6 s (the deadline is tested before each sleep).
        QVERIFY(f.pollOnce());
        QVERIFY(f.pollOnce());
        QVERIFY(f.pollOnce());
        QCOMPARE(f.polls(), 3);
        QCOMPARE(f.session->state(), Session::State::signedOut(QStringLiteral("The sign-in expired. Try again.")));
        QCOMPARE(f.timers.requested(), (QList<int>{2000, 2000, 2000}));
        // A failed sign-in also removes a token an earlier run left.
        QVERIFY(!f.session->api().token);
        // The store removes the token in the background, so its content is read only once it is
        // idle.
        QVERIFY(waitUntil([&] { return !f.store.isBusy(); }));
        QVERIFY(!f.store.item());
    }

    void pollOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString notThrough = QStringLiteral("The sign-in did not go through.");
        QTest::newRow("refused with message") << 403 << QByteArray(R"({"message":"Refused in the browser"})")
                                              << "Refused in the browser";
        QTest::newRow("refused, error only") << 403 << QByteArray(R"({"error":"nope"})") << notThrough;
        // An empty message is still a message: the fallback sentence is for a message that is
        // missing or not text.
        QTest::newRow("empty message used as is") << 400 << QByteArray(R"({"message":""})") << "";
        QTest::newRow("message not text") << 410 << QByteArray(R"({"message":7})") << notThrough;
        QTest::newRow("not json") << 500 << QByteArray("oops") << notThrough;
        QTest::newRow("200, empty token") << 200 << QByteArray(R"({"token":""})") << notThrough;
        // An empty token counts as no token even with status 200, and the body's message is then
        // used as for a refusal.
        QTest::newRow("200, empty token, message") << 200 << QByteArray(R"({"token":"","message":"Try later"})")
                                                   << "Try later";
        QTest::newRow("200, token not text") << 200 << QByteArray(R"({"token":5})") << notThrough;
        QTest::newRow("200, array body") << 200 << QByteArray(R"(["token"])") << notThrough;
    }
    void pollOutcome()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.ready());
        f.server().script("POST", OfferPath, lp::Reply::raw(200, offer(f.origin() + "/v")));
        // The answer is final, so pollOnce returns here because the sign-in ends and not because
        // of another sleep.
        f.server().script("POST", PollPath, lp::Reply::raw(status, body));
        QVERIFY(f.startAndWait());
        QVERIFY(f.pollOnce());
        QCOMPARE(f.session->state(), Session::State::signedOut(message));
        // QString treats a null string and an empty one as equal, so the comparison above cannot
        // tell them apart for the empty message. This line does.
        QCOMPARE(f.session->state().message->isNull(), false);
        QVERIFY(!f.session->isSigningIn());
    }

    void offerFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("unauthorized") << 401 << QByteArray() << "Your session has ended. Sign in again.";
        QTest::newRow("server message") << 503 << QByteArray(R"({"message":"Maintenance"})") << "Maintenance";
        QTest::newRow("bare status") << 500 << QByteArray() << "Request failed (500).";
        // The status is fine but most of the fields are missing, so the answer cannot be decoded.
        // The message names the path without its /api prefix.
        QTest::newRow("undecodable") << 200 << QByteArray(R"({"code":"A"})")
                                     << "Unexpected response from /auth/cli/sessions.";
    }
    void offerFails()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.ready());
        f.server().script("POST", OfferPath, lp::Reply::raw(status, body));
        f.session->startSignIn();
        QVERIFY(waitUntil([&] { return !f.states.isEmpty(); }));
        QCOMPARE(f.session->state(), Session::State::signedOut(message));
        QVERIFY(f.opened.isEmpty());
    }

    void approvedAfterPending()
    {
        Fixture f;
        QVERIFY(f.ready());
        // One pending answer: the first poll gets 202 and the second gets the token.
        f.wire.platform().setPendingPolls(1);
        f.wire.platform().setSignInUser(true);
        QSignalSpy activate(f.session.get(), &Session::activateRequested);
        QVERIFY(f.startAndWait());
        // Copied so that the state after the pending poll can be compared with it as a whole, not
        // just by its kind.
        const Session::State waiting = f.session->state();
        QVERIFY(f.pollOnce()); // 202
        QCOMPARE(f.session->state(), waiting);
        QCOMPARE(activate.count(), 0);
        QVERIFY(f.pollOnce()); // 200 with the token, then the check
        QVERIFY(waitUntil([&] { return f.session->state().kind == Kind::SignedIn; }));
        QCOMPARE(activate.count(), 1);
        QVERIFY(f.session->isAdmin());
        // An administrator's account does not switch admin mode on by itself.
        QVERIFY(!f.session->adminMode());
        QCOMPARE(f.session->displayName(), QStringLiteral("Ada Lovelace"));
        QVERIFY(waitUntil([&] { return !f.store.isBusy(); }));
        // The store holds the same token the session uses, as UTF-8 bytes.
        QCOMPARE(f.store.item(), std::optional<QByteArray>(f.session->api().token->toUtf8()));
        QCOMPARE(f.server().last().header("Authorization"), "Bearer " + f.session->api().token->toUtf8());
        QVERIFY(!f.session->notice());
        QVERIFY(!f.session->isSigningIn());
        // No poll is left waiting once the sign-in has succeeded.
        QCOMPARE(f.timers.pendingCount(), 0);
    }

    void tokenFailsVerification_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("401") << 401 << "Your session has ended. Sign in again.";
        QTest::newRow("500") << 500 << "Request failed (500).";
    }
    void tokenFailsVerification()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.ready());
        f.wire.platform().setPendingPolls(0);
        f.server().script("GET", QStringLiteral("/api/auth/me"), lp::Reply::empty(status));
        QVERIFY(f.startAndWait());
        QVERIFY(f.pollOnce());
        QVERIFY(waitUntil([&] { return f.session->state().kind == Kind::SignedOut; }));
        // Gives an answer still on its way the time to arrive, so the checks below show that the
        // message stays and is not replaced.
        f.barrier();
        QCOMPARE(f.session->state(), Session::State::signedOut(message));
        QVERIFY(!f.session->api().token);
        QVERIFY(waitUntil([&] { return !f.store.isBusy(); }));
        QVERIFY(!f.store.item());
        // No write was even tried: a token goes to the store only after the check has accepted it.
        QCOMPARE(f.store.writes(), 0);
    }

    // A keyring that refuses the token: the session goes on, the user is told
    // that the next start asks again, and nothing else stores the token.
    void keyringWriteFails()
    {
        Fixture f;
        QVERIFY(f.ready());
        f.store.setFailWrites(true);
        f.wire.platform().setPendingPolls(0);
        QVERIFY(f.startAndWait());
        QVERIFY(f.pollOnce());
        // Waits for the notice and not for the signed-in state, because the outcome of the write
        // is what this test is about.
        QVERIFY(waitUntil([&] { return f.session->notice().has_value(); }));
        QCOMPARE(f.session->state(), Session::State::signedIn());
        QCOMPARE(*f.session->notice(),
                 QStringLiteral("Could not save the sign-in in the keyring; you will need to sign in again next time."));
        // A refused write counts as well, so 1 here means a single attempt with no retry.
        QCOMPARE(f.store.writes(), 1);
        QVERIFY(!f.store.item());
        QVERIFY(f.session->api().token);
    }

    void cancelWhileOfferInFlight()
    {
        Fixture f;
        QVERIFY(f.ready());
        auto hold = std::make_shared<lp::Hold>();
        f.server().script("POST", OfferPath, lp::Reply::held(lp::Reply::raw(200, offer(f.origin() + "/v")), hold));
        f.session->startSignIn();
        // The server has the request but holds the reply, so the cancel below falls between the
        // two.
        QVERIFY(waitUntil([&] { return f.offers() == 1; }));
        QVERIFY(f.session->isSigningIn());
        f.session->cancelSignIn();
        QCOMPARE(f.session->state(), Session::State::signedOut());
        // The slow offer is let go, then a later answer has arrived.
        hold->release();
        f.barrier();
        QCOMPARE(f.session->state(), Session::State::signedOut());
        QVERIFY(!f.sawState(Kind::Waiting));
        QVERIFY(f.opened.isEmpty());
        QCOMPARE(f.timers.requested().size(), 0);
    }

    void cancelWhilePolling()
    {
        Fixture f(QStringLiteral("held-from-earlier"));
        QVERIFY(f.ready());
        f.wire.platform().setPendingPolls(1000);
        QVERIFY(f.startAndWait());
        QVERIFY(f.pollOnce());
        // Cleared so that the size tested below counts only the changes from the cancel on.
        f.states.clear();
        f.session->cancelSignIn();
        QCOMPARE(f.session->state(), Session::State::signedOut());
        // Carries out the deletes put off by the cancel now, so the time that passes next meets
        // the state left after the clean-up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.timers.advance(60 * 1000);
        f.barrier();
        // The one poll is from pollOnce. A minute of timer time after the cancel has added none.
        QCOMPARE(f.polls(), 1);
        QCOMPARE(f.states.size(), 1);
        // Cancel leaves the token and the store alone.
        QCOMPARE(f.session->api().token, std::optional<QString>(QStringLiteral("held-from-earlier")));
        QCOMPARE(f.store.item(), std::optional<QByteArray>("held-from-earlier"));
    }

    void cancelWhileVerifying()
    {
        Fixture f;
        QVERIFY(f.ready());
        f.wire.platform().setPendingPolls(0);
        auto hold = std::make_shared<lp::Hold>();
        f.server().script("GET", QStringLiteral("/api/auth/me"),
                          lp::Reply::held(lp::Reply::raw(200, R"({"user":{"id":"u","email":"e@x"}})"), hold));
        QVERIFY(f.startAndWait());
        // pollOnce would not return in time here: with the check held there is neither another
        // sleep nor an end of the sign-in. So the timer is run directly and the request for the
        // check is awaited.
        QVERIFY(f.timers.runNext());
        QVERIFY(waitUntil([&] { return f.server().count("GET", QStringLiteral("/api/auth/me")) == 1; }));
        // Having the token is not enough to leave the waiting screen; that takes the answer to the
        // check.
        QCOMPARE(f.session->state().kind, Kind::Waiting);
        f.session->cancelSignIn();
        QCOMPARE(f.session->state(), Session::State::signedOut());

        // The slow answer is let go and a later one has arrived: the check's
        // answer would have been handled by now, while the abandoned flow
        // that owns it still exists.
        hold->release();
        QVERIFY(f.barrierKeepingAbandoned());
        QCOMPARE(f.session->state(), Session::State::signedOut());
        QVERIFY(!f.session->user());
        // The token had been received but not confirmed, so the late answer must not cause it to
        // be stored.
        QCOMPARE(f.store.writes(), 0);
        QVERIFY(!f.session->notice());
    }

    void secondStartReplacesFirst()
    {
        Fixture f;
        QVERIFY(f.ready());
        f.wire.platform().setPendingPolls(1000);
        auto first = lp::Reply::raw(200, offer(f.origin() + "/v", 600, 1, QStringLiteral("FIRS-T000"),
                                               QStringLiteral("first-secret")));
        auto hold = std::make_shared<lp::Hold>();
        // The held reply goes to the first start only; the second start gets the platform's own
        // answer while the first is still open.
        f.server().script("POST", OfferPath, lp::Reply::held(first, hold));
        f.session->startSignIn();
        QVERIFY(waitUntil([&] { return f.offers() == 1; }));
        f.session->startSignIn(); // the platform's own offer
        QVERIFY(waitUntil([&] { return f.session->state().kind == Kind::Waiting; }));
        QCOMPARE(f.offers(), 2);
        hold->release(); // the first offer's answer comes after the second's
        f.barrier();
        QVERIFY(f.session->state().code != QStringLiteral("FIRS-T000"));
        // Only the second offer opened an address, although the first one's answer arrived as
        // well.
        QCOMPARE(f.opened.size(), 1);
        QVERIFY(f.pollOnce());
        // A single sleep is pending. Two would mean that the replaced sign-in is polling beside
        // the new one.
        QCOMPARE(f.timers.pendingCount(), 1);
        QVERIFY(f.server().last().json().value("pollSecret").toString() != QStringLiteral("first-secret"));
    }

    void sessionEndedWhileWaiting()
    {
        Fixture f(QStringLiteral("held-from-earlier"));
        QVERIFY(f.ready());
        f.wire.platform().setPendingPolls(1000);
        QVERIFY(f.startAndWait());
        // The signal carries the token whose session ended, here the one this session holds from
        // its start.
        emit AppEvents::instance()->sessionEnded(QStringLiteral("held-from-earlier"));
        QVERIFY(waitUntil([&] { return f.session->state().kind == Kind::SignedOut; }));
        QCOMPARE(f.session->state(), Session::State::signedOut(QStringLiteral("Your session has ended. Sign in again.")));
        QVERIFY(!f.session->isSigningIn());
        f.timers.advance(60 * 1000);
        f.barrier();
        // The sign-in was stopped before its first sleep ran out, so moving the time on must not
        // send a poll.
        QCOMPARE(f.polls(), 0);
    }

    void pollTransportFailure()
    {
        Fixture f;
        QVERIFY(f.ready());
        // Dropped every time: the client may try a dropped request once more.
        f.server().script("POST", PollPath, lp::Reply::dropped(), -1);
        QVERIFY(f.startAndWait());
        QVERIFY(f.pollOnce());
        QCOMPARE(f.session->state().kind, Kind::SignedOut);
        // The exact wording is left open. It only has to be there, be non-empty and differ from
        // the sentence used when the server itself turns the sign-in down.
        QVERIFY(f.session->state().message);
        QVERIFY(!f.session->state().message->isEmpty());
        QVERIFY(*f.session->state().message != QStringLiteral("The sign-in did not go through."));
    }
};

// Supplies main with an application object for the event loop. The moc output is included below it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
