/*
 * Drives the mesh models and their text rules with no widgets. Tests that need requests build a
 * SignedIn, which brings a local platform, its server and a session; they call a model, spin the
 * event loop until a callback or flag reports the end, then compare the server's journal, the
 * session's notice and the model's state. Scripted replies stand in for the platform's own answers
 * for a set number of requests, after which the platform answers again. Rules that need no request
 * are called directly with hand-made records. Time comes from the ManualTimers installed before
 * each test, so expiry, last-seen and poll checks don't depend on the real clock.
 */
#include "core/Session.h"
#include "core/Timers.h"
#include "core/mesh/KeyWizardModel.h"
#include "core/mesh/MeshDevices.h"
#include "core/mesh/MeshKeysModel.h"
#include "core/mesh/MeshLinkSignIn.h"
#include "core/mesh/MeshRoutesModel.h"
#include "core/Text.h"
#include "Platform.h"
#include "Server.h"
#include "SignedIn.h"
#include "State.h"
#include "Wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

// The Devices and Keys tabs without their widgets, against the local
// platform: the device actions' requests and toasts, the one busy flag, the
// loads and their poll (timers moved by hand), the routes card's rules, the
// keys and the key wizard's rules, and the link sign-in's rules.
namespace {

// The workspace id shared by the tests: the models are built with it, the platform's device state
// is keyed by it, and expected paths spell it out as /api/projects/acme/.
const QString Acme = QStringLiteral("acme");

// A bare record with only id and name set. The rule tests then fill in just the fields under test,
// so an unset user, expiry or last-seen time keeps its default and counts as missing.
PGMeshNode node(const QString& id, const QString& name)
{
    PGMeshNode n;
    n.id = id;
    n.name = name;
    return n;
}

// The device record the platform holds for an id.
PGMeshNode platformNode(SignedIn& s, const QString& id)
{
    // Goes through JSON on purpose: the platform's record is serialised and read back with the
    // client's own decoder, so the test holds the type the models work with. The id must be one
    // the platform knows, because the index found is used with at() unchecked.
    const lp::MeshDevicesState& d = s.platform().state().meshDevices;
    const qsizetype i = d.nodeIndex(Acme, id);
    return dec::parse<PGMeshNode>(QJsonDocument(d.networks.value(Acme).nodes.at(i).toJson()).toJson()).value();
}

// Picks the device poll's entries out of the timers asked for. The list keeps entries that have
// already fired: startAndPoll sees one after the first load and two after the second, so the size
// counts polls scheduled so far, not polls outstanding.
QList<int> polls(const ManualTimers& t)
{
    QList<int> out;
    for (int ms : t.requested())
        if (ms == MeshDevicesModel::PollMs)
            out << ms;
    return out;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each of its data rows, so no
// clock position or scheduled timer leaks from one row to the next. The platform is fresh too
// wherever a test builds its own SignedIn, which is why request counts can be compared with exact
// numbers.
class TestMeshDevices : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A fixed start, 14 December 2026 at 14:10 UTC. It is installed before any model exists,
        // so what a model schedules lands on this clock and moves only when a test advances it.
        m_timers = std::make_unique<ManualTimers>(QDateTime(QDate(2026, 12, 14), QTime(14, 10), Qt::UTC));
        Timers::install(m_timers.get());
    }
    void cleanup()
    {
        // Uninstalled before it is destroyed; the other order would leave the global hook pointing
        // at a deleted object.
        Timers::install(nullptr);
        m_timers.reset();
    }

    // Every device action: its method, path (the id escaped as one segment),
    // body and success toast; the change reaches the platform.
    void actions_data()
    {
        // The columns are the device's id on the platform, the key that actions() turns into a
        // MeshDeviceAction, and what must come of it. Names in the toasts, such as build-runner-2
        // for n-2, come from the platform's seed data, so changing that data changes these rows.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("which");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        const QByteArray n = "/api/projects/acme/mesh/nodes/";
        QTest::newRow("tags") << "n-2" << "tags" << QByteArray("PUT") << n + "n-2/tags"
                              << QByteArray(R"({"tags":["tag:internal","tag:server"]})")
                              << "build-runner-2: tags saved";
        QTest::newRow("expiry off") << "n-4" << "expiryOff" << QByteArray("POST") << n + "n-4/expiry"
                                    << QByteArray(R"({"mode":"off"})") << "grace-phone: key expiry off";
        QTest::newRow("sign out") << "n-1" << "signOut" << QByteArray("POST") << n + "n-1/expiry"
                                  << QByteArray(R"({"mode":"now"})") << "ada-laptop signed out";
        QTest::newRow("rename") << "n-3" << "rename" << QByteArray("POST") << n + "n-3/rename"
                                << QByteArray(R"({"name":"gw-main"})") << "Renamed to gw-main";
        QTest::newRow("cut off") << "n-2" << "quarantine" << QByteArray("POST") << n + "n-2/quarantine"
                                 << QByteArray("{}") << "build-runner-2 cut off";
        // The confirmation travels in the body as the device's name; platformRefuses shows that
        // the platform compares it exactly.
        QTest::newRow("remove") << "n-4" << "remove" << QByteArray("POST") << n + "n-4/remove"
                                << QByteArray(R"({"confirmName":"grace-phone"})") << "grace-phone removed";
        QTest::newRow("approve") << "n-5" << "approve" << QByteArray("POST") << n + "n-5/approve"
                                 << QByteArray(R"({"disableExpiry":true,"tags":["tag:server"]})")
                                 << "warehouse-scanner-3 approved";
        // The same choice and the same body as the row above, but a different toast: the wording
        // follows the state in the device record, here one that was cut off earlier.
        QTest::newRow("approve, cut off before") << "n-7" << "approve" << QByteArray("POST") << n + "n-7/approve"
                                                 << QByteArray(R"({"disableExpiry":true,"tags":["tag:server"]})")
                                                 << "kiosk-lobby approved and let back";
    }

    void actions()
    {
        QFETCH(QString, id);
        QFETCH(QString, which);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        SignedIn s;
        QVERIFY(s.ready());
        // The last argument is the right to act. With false the model asks for no members, as
        // noMembersWithoutRights checks.
        MeshDevicesModel m(s.session.get(), Acme, true);
        // Must be attached before act(), or an announcement made during the call would be missed.
        QSignalSpy changed(s.session.get(), &Session::meshChanged);
        const PGMeshNode n = platformNode(s, id);
        MeshDeviceAction a;
        if (which == QLatin1String("tags"))
            a = MeshDeviceAction::saveTags(n, {QStringLiteral("tag:internal"), QStringLiteral("tag:server")});
        else if (which == QLatin1String("expiryOff"))
            a = MeshDeviceAction::expiryOff(n);
        else if (which == QLatin1String("signOut"))
            a = MeshDeviceAction::signOut(n);
        else if (which == QLatin1String("rename"))
            a = MeshDeviceAction::rename(n, QStringLiteral("gw-main"));
        else if (which == QLatin1String("quarantine"))
            a = MeshDeviceAction::quarantine(n);
        else if (which == QLatin1String("remove"))
            a = MeshDeviceAction::remove(n, n.name);
        else
            a = MeshDeviceAction::approve(n, {QStringLiteral("tag:server")}, true);
        // A sheet is opened whatever the action is, so that the check for Open::None below proves
        // that success closes it. Starting from None, that check would pass without anything
        // having happened.
        m.setOpen(MeshDevicesModel::Open::Rename, n);
        bool finished = false;
        m.act(n, a, [&] { finished = true; });
        // Checked before the event loop runs again: the flag goes up inside act() itself, not when
        // the reply arrives.
        QVERIFY(m.busy());
        QVERIFY(waitUntil([&] { return finished; }));
        const QList<lp::Request> j = s.server().journal();
        // Searched by path rather than taken from the end of the journal, because a successful
        // action is followed by the reload's own requests.
        auto sent = std::find_if(j.begin(), j.end(), [&](const lp::Request& r) { return r.path == path; });
        QVERIFY(sent != j.end());
        QCOMPARE(sent->method, method);
        // Compared as parsed objects, so key order and spacing in the sent text don't matter.
        QCOMPARE(QJsonDocument::fromJson(sent->body).object(), QJsonDocument::fromJson(body).object());
        QCOMPARE(s.session->notice(), std::optional<QString>(toast));
        // One announcement for one action, even though the model also reloads its own list.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m.open(), MeshDevicesModel::Open::None); // every sheet closes
        QVERIFY(!m.busy());                                // only after the reload
        QVERIFY(m.nodes().has_value());
    }

    // An id outside letters, digits and "-_." is one escaped segment.
    void idIsOneSegment()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // The platform has no device with this id, so a scripted empty object answers instead. The
        // last argument limits the script to one request.
        s.server().script("POST", "/api/projects/{ws}/mesh/nodes/{id}/rename", lp::Reply::json(QJsonObject{}), 1);
        MeshDevicesModel m(s.session.get(), Acme, true);
        bool finished = false;
        // The action is built from an empty record, yet the request must carry the odd id. So the
        // path takes its id from the node given to act(), and the action supplies only the rest of
        // the request.
        m.act(node(QStringLiteral("a/../b c"), QStringLiteral("x")), MeshDeviceAction::rename({}, QStringLiteral("y")),
              [&] { finished = true; });
        QVERIFY(waitUntil([&] { return finished; }));
        // The route pattern has a single {id} segment. With unescaped slashes the id would spread
        // over several segments and the pattern would not match.
        QVERIFY(s.server().count("POST", "/api/projects/{ws}/mesh/nodes/{id}/rename") == 1);
        const QList<lp::Request> j = s.server().journal();
        QVERIFY(std::any_of(j.begin(), j.end(), [](const lp::Request& r) {
            // Traced: in "a/../b c" each slash becomes %2F and the space %20, while the dots stay
            // as they are. Escaping the slashes keeps ".." from acting as a path step.
            return r.path == "/api/projects/acme/mesh/nodes/a%2F..%2Fb%20c/rename";
        }));
    }

    // A refusal: the toast names it, the busy flag ends, the open sheet stays
    // with its device, nothing reloads and no change is announced.
    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("403") << 403 << QByteArray(R"({"message":"Forbidden"})") << "That did not work: Forbidden";
        QTest::newRow("409") << 409 << QByteArray(R"({"message":"Already cut off."})")
                             << "That did not work: Already cut off.";
        // With no "message" in the reply, the text comes from its "error" field.
        QTest::newRow("422 error field") << 422 << QByteArray(R"({"error":"Bad name"})") << "That did not work: Bad name";
        // With no body there is nothing to quote, so the toast falls back to a general sentence
        // with the status in it.
        QTest::newRow("500 bare") << 500 << QByteArray() << "That did not work: Request failed (500).";
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        SignedIn s;
        QVERIFY(s.ready());
        s.server().script("POST", "/api/projects/{ws}/mesh/nodes/{id}/remove",
                          lp::Reply::raw(status, body, "application/json"), 1);
        MeshDevicesModel m(s.session.get(), Acme, true);
        QSignalSpy changed(s.session.get(), &Session::meshChanged);
        const PGMeshNode n = platformNode(s, QStringLiteral("n-4"));
        // Opened for the same device the action is for, so the test can tell afterwards that both
        // the sheet and its device were left alone.
        m.setOpen(MeshDevicesModel::Open::Remove, n);
        bool finished = false;
        m.act(n, MeshDeviceAction::remove(n, n.name), [&] { finished = true; });
        QVERIFY(waitUntil([&] { return finished; }));
        QCOMPARE(s.session->notice(), std::optional<QString>(toast));
        QVERIFY(!m.busy());
        QCOMPARE(m.open(), MeshDevicesModel::Open::Remove);
        QCOMPARE(m.openFor()->id, n.id);
        QCOMPARE(changed.count(), 0);
        // The test never calls load() itself, so a single GET here would mean that the refusal had
        // triggered a reload.
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh/nodes"), 0);
    }

    // The real refusals of the platform, for each kind of check.
    void platformRefuses()
    {
        SignedIn s;
        QVERIFY(s.ready());
        MeshDevicesModel m(s.session.get(), Acme, true);
        // Returns true once the action has ended, whether it was accepted or refused; the notice
        // read afterwards tells which. Each run replaces the previous notice, so the checks must
        // follow their own run directly.
        auto run = [&](const PGMeshNode& n, const MeshDeviceAction& a) {
            bool finished = false;
            m.act(n, a, [&] { finished = true; });
            return waitUntil([&] { return finished; });
        };
        // n-5 still waits for approval, so saving its tags is refused on account of the device's
        // state, not of the tag.
        const PGMeshNode waiting = platformNode(s, QStringLiteral("n-5"));
        QVERIFY(run(waiting, MeshDeviceAction::saveTags(waiting, {QStringLiteral("tag:server")})));
        QVERIFY(s.session->notice()->startsWith(QStringLiteral("That did not work: warehouse-scanner-3 waits")));
        const PGMeshNode laptop = platformNode(s, QStringLiteral("n-1"));
        // The trailing space is the point: the platform compares the typed name exactly and does
        // not trim it.
        QVERIFY(run(laptop, MeshDeviceAction::remove(laptop, QStringLiteral("ada-laptop "))));
        QCOMPARE(*s.session->notice(), QStringLiteral("That did not work: Type the device's name to remove it."));
        QVERIFY(run(laptop, MeshDeviceAction::rename(laptop, QStringLiteral("build-runner-2"))));
        QCOMPARE(*s.session->notice(),
                 QStringLiteral("That did not work: Another device is already called build-runner-2."));
        // Built by hand because platformNode can only fetch devices that exist. It shows that an
        // unknown id comes back as an ordinary refusal with a readable text.
        QVERIFY(run(node(QStringLiteral("n-404"), QStringLiteral("ghost")),
                    MeshDeviceAction::quarantine(node(QStringLiteral("n-404"), QStringLiteral("ghost")))));
        QCOMPARE(*s.session->notice(), QStringLiteral("That did not work: There is no such device in this network."));
        // The four refusals changed nothing: the platform still holds its seven devices,
        // ada-laptop among them.
        QCOMPARE(s.platform().state().meshDevices.networks[Acme].nodes.size(), 7);
    }

    // One busy flag for all actions: the first to end clears it.
    void busyFlag()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // Whichever rename arrives first is refused at once; the other waits
        // until the test lets it go.
        auto hold = std::make_shared<lp::Hold>();
        s.server().script("POST", "/api/projects/{ws}/mesh/nodes/{id}/rename",
                          lp::Reply::held(lp::Reply::raw(200, "{}"), hold), 1);
        s.server().script("POST", "/api/projects/{ws}/mesh/nodes/{id}/rename",
                          lp::Reply::message(409, QStringLiteral("No")), 1);
        MeshDevicesModel m(s.session.get(), Acme, true);
        QVERIFY(!m.busy());
        const PGMeshNode n = platformNode(s, QStringLiteral("n-3"));
        int ended = 0;
        m.act(n, MeshDeviceAction::rename(n, QStringLiteral("x")), [&] { ++ended; });
        // A second action is accepted while the first runs. The flag only reports; act() does not
        // use it to turn calls away, and both callbacks come in the end.
        m.act(n, MeshDeviceAction::rename(n, QStringLiteral("y")), [&] { ++ended; });
        QVERIFY(m.busy());
        QVERIFY(waitUntil([&] { return ended == 1; }));
        QVERIFY(!m.busy()); // the refused one ended first
        // Makes sure the other rename has reached the server and is parked there. Only then does
        // the count of one below show that an open request has not called back.
        QVERIFY(waitUntil([&] { return hold->waiting() == 1; }));
        QCOMPARE(ended, 1);
        hold->release();
        QVERIFY(waitUntil([&] { return ended == 2; }));
        QVERIFY(!m.busy());
    }

    // A waiting device's decision lives in the model, per device: changes
    // wait while its approval runs, Approve needs a tag, a refused approval
    // keeps the choice, and an approved device's decision goes with it.
    void decisions()
    {
        SignedIn s;
        QVERIFY(s.ready());
        MeshDevicesModel m(s.session.get(), Acme, true);
        bool loaded = false;
        // load() takes a callback for its end. The waiting list is empty until then, so the test
        // must not pick devices before it has run.
        m.load([&] { loaded = true; });
        QVERIFY(waitUntil([&] { return loaded; }));
        const QList<PGMeshNode> waiting = m.waiting();
        // Two waiting devices are needed to show that decisions are kept apart; this also guards
        // the at(0) and at(1) below.
        QVERIFY(waiting.size() >= 2);
        const PGMeshNode a = waiting.at(0);
        const PGMeshNode b = waiting.at(1);
        // An id with no stored decision reads as a default one, so callers need no separate check
        // for a missing entry.
        QCOMPARE(m.decision(a.id), MeshDevicesModel::Decision{});
        QVERIFY(m.decision(a.id).noExpiry); // ticked at first

        QSignalSpy decided(&m, &MeshDevicesModel::decisionChanged);
        m.approve(a); // no tag yet: nothing sent
        QCOMPARE(s.server().count("POST", "/api/projects/{ws}/mesh/nodes/{id}/approve"), 0);
        // A decision is set as a whole, tags and the no-expiry tick together; there is no way here
        // to change one and keep the other implicitly.
        m.setDecision(a.id, {QStringLiteral("tag:internal")}, false);
        m.setDecision(b.id, {QStringLiteral("tag:server")}, true);
        // The spy was attached before the approve() without a tag, so exactly two signals mean one
        // per setDecision() and none for the approval that was not sent.
        QCOMPARE(decided.size(), 2);
        QCOMPARE(m.decision(a.id).tags, QStringList{QStringLiteral("tag:internal")});
        QVERIFY(!m.decision(a.id).noExpiry);
        QCOMPARE(m.decision(b.id).tags, QStringList{QStringLiteral("tag:server")});

        // Refused: the choice stays for another try.
        s.server().script("POST", "/api/projects/{ws}/mesh/nodes/{id}/approve", lp::Reply::message(409, QStringLiteral("No")), 1);
        m.approve(a);
        // This flag belongs to the one device's decision and is separate from the model's busy(),
        // which all actions share.
        QVERIFY(m.decision(a.id).busy);
        m.setDecision(a.id, {}, true); // ignored while it runs
        QCOMPARE(m.decision(a.id).tags, QStringList{QStringLiteral("tag:internal")});
        QVERIFY(waitUntil([&] { return !m.decision(a.id).busy; }));
        QCOMPARE(m.decision(a.id).tags, QStringList{QStringLiteral("tag:internal")});

        // Approved: the device leaves the waiting list, and its decision too.
        m.approve(a);
        // Waits for both flags. The decision's flag speaks for this device alone, while the
        // model's stays up until the reload has ended, and the check on the last journal entry
        // needs that reload.
        QVERIFY(waitUntil([&] { return !m.decision(a.id).busy && !m.busy(); }));
        const QList<lp::Request> j = s.server().journal();
        QCOMPARE(j.last().method, QByteArray("GET")); // the reload came after
        // Searched from the back, because the refused attempt left an entry with the same path;
        // the newest one is the approval that went through.
        auto sent = std::find_if(j.rbegin(), j.rend(), [](const lp::Request& r) { return r.path.endsWith("/approve"); });
        // The stored tick is sent under another name: noExpiry was set to false above, so
        // disableExpiry must be false, not left out.
        QCOMPARE(sent->json(), (QJsonObject{{"tags", QJsonArray{"tag:internal"}}, {"disableExpiry", false}}));
        // Once approved, the entry is gone and the id reads as the default again, with no tags and
        // the tick back on. The second device's choice must survive that clean-up.
        QCOMPARE(m.decision(a.id), MeshDevicesModel::Decision{});
        QCOMPARE(m.decision(b.id).tags, QStringList{QStringLiteral("tag:server")});
    }

    // Members once, then the devices and the policy's tags; every 30 s after
    // a load ended; a Mesh change loads again (members not again).
    void startAndPoll()
    {
        SignedIn s;
        QVERIFY(s.ready());
        MeshDevicesModel m(s.session.get(), Acme, true);
        // Unlike load(), start() also asks for the members and begins the polling.
        m.start();
        QVERIFY(waitUntil([&] { return m.nodes().has_value(); }));
        // Checked without waiting again: members are asked for before the devices, so they are in
        // place once nodes() has a value.
        QCOMPARE(m.members().size(), 4);
        QCOMPARE(m.nodes()->size(), 7);
        QCOMPARE(m.waiting().size(), 3);
        QCOMPARE(m.pendingTag(), QStringLiteral("tag:bremlo-pending"));
        // The pending tag is not among the options. It marks devices that wait and is not offered
        // as a choice.
        QCOMPARE(m.tagOptions(), (QStringList{QStringLiteral("tag:server"), QStringLiteral("tag:internal")}));
        // The next poll is scheduled only when the whole load has ended, which comes after nodes()
        // is filled. Advancing the clock earlier would find no poll timer to fire.
        QVERIFY(waitUntil([&] { return polls(*m_timers).size() == 1; }));
        const int nodes = s.server().count("GET", "/api/projects/{ws}/mesh/nodes");
        QCOMPARE(nodes, 1);
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh/policy"), 1);
        // Stops one millisecond short of the interval, where no new request may go out; the next
        // single millisecond completes it and the second load starts.
        m_timers->advance(MeshDevicesModel::PollMs - 1);
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh/nodes"), 1);
        m_timers->advance(1);
        QVERIFY(waitUntil([&] { return s.server().count("GET", "/api/projects/{ws}/mesh/nodes") == 2; }));
        QVERIFY(waitUntil([&] { return polls(*m_timers).size() == 2; }));
        // Sent by hand, as if another part of the app had changed the mesh. The clock doesn't move
        // here, so the third load can't come from the poll.
        emit s.session->meshChanged();
        QVERIFY(waitUntil([&] { return s.server().count("GET", "/api/projects/{ws}/mesh/nodes") == 3; }));
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh/members"), 1);
    }

    // Without the right to act no members are asked for.
    void noMembersWithoutRights()
    {
        SignedIn s;
        QVERIFY(s.ready());
        MeshDevicesModel m(s.session.get(), Acme, false);
        m.start();
        QVERIFY(waitUntil([&] { return m.nodes().has_value(); }));
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh/members"), 0);
        // With no members loaded the lookup finds nothing and returns the network user name
        // itself, so a device still shows an owner.
        QCOMPARE(MeshDeviceText::memberName(m.members(), QStringLiteral("ada")), std::optional<QString>("ada"));
    }

    // A failed first load: an empty list under the error, no policy request;
    // a failed later load keeps the list; a null policy keeps the tags.
    void loadFailures()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.server().script("GET", "/api/projects/{ws}/mesh/nodes", lp::Reply::message(500, QStringLiteral("Down")), 1);
        MeshDevicesModel m(s.session.get(), Acme, false);
        bool done = false;
        m.load([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        // The list goes from unset to empty, so has_value() means that a load has ended, not that
        // it succeeded. error() tells the two apart.
        QCOMPARE(m.nodes()->size(), 0);
        QCOMPARE(m.error(), std::optional<QString>("Down"));
        // The policy is asked for only after the devices arrived, so a failed device load ends the
        // round early.
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh/policy"), 0);
        done = false;
        m.load([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(m.nodes()->size(), 7);
        QVERIFY(!m.error());
        const QStringList tags = m.tagOptions();
        // Valid JSON of the wrong shape: a number where a list belongs. It counts as a failed
        // load, and the error names the path without its /api prefix.
        s.server().script("GET", "/api/projects/{ws}/mesh/nodes", lp::Reply::raw(200, "{\"nodes\": 3}"), 1);
        done = false;
        m.load([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(m.error(), std::optional<QString>("Unexpected response from /projects/acme/mesh/nodes."));
        QCOMPARE(m.nodes()->size(), 7);
        // A policy of null is not a failure: the tags from the earlier load stay and no error is
        // shown, whereas a device reply that can't be read does set one.
        s.server().script("GET", "/api/projects/{ws}/mesh/policy", lp::Reply::raw(200, "null"), 1);
        done = false;
        m.load([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(m.tagOptions(), tags);
        QVERIFY(!m.error());
    }

    void filter_data()
    {
        // The number is cast to MeshDeviceText::Filter: 0 shows all, 1 the waiting devices, 2
        // those offline for a week. The expected names keep the order of the input, because
        // shown() filters without sorting.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("q");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("all") << 0 << "" << QStringList{"online", "week", "week-1s", "never", "waiting", "bad-date"};
        QTest::newRow("waiting") << 1 << "" << QStringList{"waiting"};
        // A week is 7 × 86400 = 604800 seconds and the bound is inclusive: "week" at exactly
        // 604800 is listed, "week-1s" at 604799 is not. A missing or unreadable last-seen time
        // counts as offline long enough.
        QTest::newRow("offline a week") << 2 << "" << QStringList{"week", "never", "bad-date"};
        // The search text is trimmed and compared without regard to case, so "  ONLINE" with a tab
        // after it finds "online".
        QTest::newRow("search upper with spaces") << 0 << "  ONLINE\t" << QStringList{"online"};
        QTest::newRow("search ipv6 part") << 0 << "a1e0::9" << QStringList{"waiting"};
        QTest::newRow("search tag") << 0 << "tag:srv" << QStringList{"week"};
        // The search looks at the device's network user, here "grace", and not at the display name
        // a member list would give, so the longer text finds nothing.
        QTest::newRow("search user, not member name") << 0 << "grace h" << QStringList{};
        QTest::newRow("search network user") << 0 << "grace" << QStringList{"never"};
    }

    void filter()
    {
        QFETCH(int, filter);
        QFETCH(QString, q);
        QFETCH(QStringList, names);
        // Both the last-seen times and shown() use this one instant. With two readings of a real
        // clock the one-second difference between "week" and "week-1s" could tip over.
        const QDateTime now = m_timers->now();
        auto at = [&](qint64 secsAgo) {
            return std::optional<QString>(now.addSecs(-secsAgo).toString(Qt::ISODateWithMs));
        };
        PGMeshNode online = node("1", "online");
        online.online = true;
        // Last seen 999999 seconds ago, well over a week, yet the online flag keeps it out of the
        // offline filter.
        online.lastSeen = at(999999);
        PGMeshNode week = node("2", "week");
        week.lastSeen = at(604800);
        week.tags = QList<QString>{"tag:srv"};
        PGMeshNode almost = node("3", "week-1s");
        almost.lastSeen = at(604799);
        PGMeshNode never = node("4", "never");
        never.user = "grace";
        PGMeshNode waiting = node("5", "waiting");
        waiting.pending = true;
        waiting.online = true;
        waiting.ipv6 = "fd7a:115c:a1e0::9";
        PGMeshNode bad = node("6", "bad-date");
        bad.lastSeen = "yesterday";
        QStringList got;
        for (const PGMeshNode& n : MeshDeviceText::shown({online, week, almost, never, waiting, bad},
                                                         MeshDeviceText::Filter(filter), q, now))
            got << n.name;
        QCOMPARE(got, names);
    }

    void texts()
    {
        // The fields are id, name, e-mail, role and network user. memberName looks up by the last
        // one and shows the first of name, e-mail and network user that is set: "grace" gives
        // Grace, "ed" gives e@x, "anon" gives itself.
        const QList<PGMeshMember> members = {{"u1", std::nullopt, "e@x", "admin", "ed"},
                                             {"u2", "Grace", std::nullopt, std::nullopt, "grace"},
                                             {"u3", std::nullopt, std::nullopt, std::nullopt, "anon"}};
        QVERIFY(!MeshDeviceText::memberName(members, std::nullopt));
        QCOMPARE(MeshDeviceText::memberName(members, QStringLiteral("grace")), std::optional<QString>("Grace"));
        QCOMPARE(MeshDeviceText::memberName(members, QStringLiteral("ed")), std::optional<QString>("e@x"));
        QCOMPARE(MeshDeviceText::memberName(members, QStringLiteral("anon")), std::optional<QString>("anon"));
        QCOMPARE(MeshDeviceText::memberName(members, QStringLiteral("nobody")), std::optional<QString>("nobody"));

        const QDateTime now = m_timers->now();
        PGMeshNode n = node("1", "box");
        QCOMPARE(MeshDeviceText::expiryText(n, now), QStringLiteral("Key never expires"));
        // An expiry that can't be read is treated like none at all, so bad data never shows a
        // device as signed out.
        n.expiry = QStringLiteral("not a date");
        QCOMPARE(MeshDeviceText::expiryText(n, now), QStringLiteral("Key never expires"));
        // An expiry in the past, by even a minute, means the key has run out and the device counts
        // as signed out.
        n.expiry = now.addSecs(-60).toString(Qt::ISODate);
        QCOMPARE(MeshDeviceText::expiryText(n, now), QStringLiteral("Signed out"));
        n.expiry = now.addDays(3).toString(Qt::ISODate);
        QCOMPARE(MeshDeviceText::expiryText(n, now), QStringLiteral("Key expires in 3d"));

        QCOMPARE(MeshDeviceText::methodLabel(QStringLiteral("authkey")), QStringLiteral("Key"));
        // An unknown method is shown as it came, so a new one from the platform still gets a
        // label; only a missing one becomes a dash.
        QCOMPARE(MeshDeviceText::methodLabel(QStringLiteral("magic")), QStringLiteral("magic"));
        QCOMPARE(MeshDeviceText::methodLabel(std::nullopt), QStringLiteral("—"));
        // The comparison minds case: BOX differs from the name box and gets the extra line, while
        // an identical host name adds nothing.
        n.hostname = QStringLiteral("BOX");
        QCOMPARE(MeshDeviceText::callsItself(n), std::optional<QString>("Calls itself BOX"));
        n.hostname = QStringLiteral("box");
        QVERIFY(!MeshDeviceText::callsItself(n));

        QCOMPARE(MeshDeviceText::waitingSubtitle(1), QStringLiteral("1 device can't reach anything until approved"));
        QCOMPARE(MeshDeviceText::waitingSegment(0), QStringLiteral("Waiting"));
        QCOMPARE(MeshDeviceText::waitingSegment(1), QStringLiteral("Waiting 1"));
        PGIsolation iso;
        // No problem is listed here, so nothing stands between the colon and the next sentence;
        // that is why the expected text has two spaces there.
        iso.ok = false;
        QCOMPARE(*MeshDeviceText::isolationText(iso),
                 QStringLiteral("The live policy was changed outside Bremlo:  Fix it on the Policy tab. Cutting a "
                                "device off still works, because it signs the device out."));
        // The ok flag decides alone: a problem in the list gives no text while ok is true.
        iso.ok = true;
        iso.problems = QList<PGIsolation::P>{{"x", std::nullopt, std::nullopt}};
        QVERIFY(!MeshDeviceText::isolationText(iso));
    }

    void renameRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("clean");
        QTest::addColumn<bool>("valid");
        // Each row has the typed text, what cleanName makes of it and whether the cleaned name is
        // valid. A valid name has 1 to 63 characters, made of small letters, digits and dashes,
        // with no dash at either end.
        QTest::newRow("spaces around") << "  gw-main\t" << "gw-main" << true;
        QTest::newRow("capitals") << "GW" << "gw" << true;
        QTest::newRow("one letter") << "a" << "a" << true;
        QTest::newRow("63") << QString(63, 'a') << QString(63, 'a') << true;
        QTest::newRow("64") << QString(64, 'a') << QString(64, 'a') << false;
        QTest::newRow("dash first") << "-a" << "-a" << false;
        QTest::newRow("dash last") << "a-" << "a-" << false;
        QTest::newRow("two dashes") << "a--b" << "a--b" << true;
        QTest::newRow("underscore") << "a_b" << "a_b" << false;
        QTest::newRow("space inside") << "a b" << "a b" << false;
        QTest::newRow("empty") << "" << "" << false;
        // A line end is neither trimmed, as the spaces and tab in the first row are, nor accepted.
        // A pattern ending in a plain $ would let it through, since $ also matches just before a
        // final line end.
        QTest::newRow("line end") << "ab\n" << "ab\n" << false;
    }

    void renameRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, clean);
        QFETCH(bool, valid);
        QCOMPARE(MeshDeviceText::cleanName(typed), clean);
        // Given the cleaned text, not the typed one. "GW" is valid because cleaning has already
        // made it "gw"; validity by itself does not trim or lower the case.
        QCOMPARE(MeshDeviceText::validName(clean), valid);
    }

    void confirmAndTags()
    {
        // The same word in two encodings, é as one code point and as e plus the combining accent
        // U+0301. Both must match, since keyboards and systems differ in which form they produce;
        // spaces and case still count.
        QVERIFY(MeshDeviceText::confirms(QStringLiteral("café"), QStringLiteral("cafe\u0301")));
        QVERIFY(!MeshDeviceText::confirms(QStringLiteral("box "), QStringLiteral("box")));
        QVERIFY(!MeshDeviceText::confirms(QStringLiteral("Box"), QStringLiteral("box")));
        PGMeshNode n = node("1", "x");
        n.tags = QList<QString>{"tag:pending", "a", "x"};
        // The pending tag is taken out of the starting choice and the rest keep their order, so
        // editing a device's tags doesn't carry that mark along.
        const QStringList start = MeshDeviceText::startTags(n, "tag:pending");
        QCOMPARE(start, (QStringList{"a", "x"}));
        // The policy's tags come first, then those the device has that the policy doesn't list.
        // Here "a" is in both and appears once, and "x" is added at the end so that it can still
        // be unticked.
        QCOMPARE(MeshDeviceText::offeredTags({"a", "b"}, start), (QStringList{"a", "b", "x"}));
        QCOMPARE(MeshDeviceText::offeredTags({"a", "b"}, {"a"}), (QStringList{"a", "b"}));
        QCOMPARE(MeshDeviceText::toggled({}, "B"), QStringList{"B"});
        QCOMPARE(MeshDeviceText::toggled({"B"}, "A"), (QStringList{"B", "A"}));
        // Switching a tag off removes each copy of it, so a doubled "A" doesn't stay ticked after
        // one click. Switching one on appends it and leaves the order of the others alone.
        QCOMPARE(MeshDeviceText::toggled({"A", "X", "A"}, "A"), QStringList{"X"});
        QCOMPARE(MeshDeviceText::toggled({"X", "A"}, "B"), (QStringList{"X", "A", "B"}));
    }

    // Which lines get which button, and the count of the subtitle.
    void routeLines()
    {
        PGRouteDevice gw;
        gw.nodeId = "n/1";
        gw.name = "gw";
        // The two flags are offered and approved, in that order. The routes below use the same
        // pair after the address, followed by an optional note such as "overlaps".
        gw.exit = {true, false};
        gw.routes = {{"10.0.0.0/8", true, false, std::nullopt},
                     {"10.1.0.0/16", true, false, QStringLiteral("overlaps")},
                     {"10.2.0.0/16", true, true, QStringLiteral("overlaps")},
                     {"10.3.0.0/16", false, true, std::nullopt}};
        PGRouteDevice old;
        old.nodeId = "n2";
        old.name = "old";
        old.exit = {false, true};
        PGRouteDevice waiting;
        waiting.nodeId = "n3";
        waiting.name = "w";
        waiting.pending = true;
        waiting.routes = {{"192.168.0.0/24", true, false, std::nullopt}};
        const QList<PGRouteDevice> all{gw, old, waiting};
        QCOMPARE(MeshRoutesModel::pendingCount(all), 3);
        QCOMPARE(MeshRoutesModel::subtitle({}), QStringLiteral("Networks and exit nodes devices share"));
        // A waiting device's route is counted although its line gets no button: this list has only
        // that one offer and the text says 1.
        QCOMPARE(MeshRoutesModel::subtitle({waiting}),
                 QStringLiteral("1 offered and not approved: devices don't use them until you approve"));

        // Flattens each line into label, status and button, so one comparison covers all three.
        // Device lines are headings and have no status.
        auto describe = [](const QList<MeshRouteLine>& lines) {
            QStringList out;
            for (const MeshRouteLine& l : lines) {
                QString s = l.label;
                if (l.kind != MeshRouteLine::Kind::Device)
                    s += QLatin1Char(' ') + l.status();
                if (l.ask)
                    s += l.ask->approve ? QStringLiteral(" +approve") : QStringLiteral(" +remove");
                out << s;
            }
            return out;
        };
        QCOMPARE(describe(MeshRoutesModel::lines(all, true)),
                 (QStringList{"gw", "Exit node (the internet) Offered +approve", "10.0.0.0/8 Offered +approve",
                              "10.1.0.0/16 Offered", "10.2.0.0/16 Approved +remove",
                              "10.3.0.0/16 Approved, no longer offered +remove", "old",
                              "Exit node (the internet) Approved, no longer offered +remove", "w",
                              "192.168.0.0/24 Offered"}));
        for (const MeshRouteLine& l : MeshRoutesModel::lines(all, false))
            QVERIFY(!l.ask);

        const MeshRouteAsk exit = MeshRoutesModel::lines(all, true).at(1).ask.value();
        QCOMPARE(exit.title, QStringLiteral("Use gw as an exit node?"));
        QCOMPARE(exit.body(), (QJsonObject{{"approve", QJsonArray{"0.0.0.0/0"}}}));
        QCOMPARE(MeshRouteAsk::routeRemove(gw, "10.3.0.0/16").body(),
                 (QJsonObject{{"remove", QJsonArray{"10.3.0.0/16"}}}));
        QCOMPARE(MeshRouteAsk::routeApprove(gw, "10.0.0.0/8").title, QStringLiteral("Route 10.0.0.0/8 through gw?"));

        // Every line holds its question: a name and a route of megabytes give
        // what of them can be read (both ends), and the body sends the route whole.
        PGRouteDevice big = gw;
        // 1 << 20 is 1,048,576 characters, long enough that a title holding the whole name or
        // route would break the size limits below.
        big.name = QStringLiteral("gw-") + QString(1 << 20, QLatin1Char('n')) + QStringLiteral("-end");
        const QString route = QStringLiteral("10.0.0.0/8-") + QString(1 << 20, QLatin1Char('r'));
        const MeshRouteAsk ask = MeshRouteAsk::routeApprove(big, route);
        // The title quotes two shortened values, the route and the name, so it gets a larger limit
        // than the exit title further down, which quotes only the name. Only shown text is
        // shortened: the route sent must match the offered one exactly.
        QVERIFY(ask.title.size() < 5 * Text::ShownEnd);
        QVERIFY(ask.title.startsWith(QStringLiteral("Route 10.0.0.0/8-rrr")));
        QVERIFY(ask.title.endsWith(QStringLiteral("-end?")));
        QCOMPARE(ask.body().value(QStringLiteral("approve")).toArray().first().toString(), route);
        QVERIFY(MeshRouteAsk::exitRemove(big).title.size() < 3 * Text::ShownEnd);
    }

    // The card stays hidden for a failed, null or empty load; a change posts
    // the body to the device's routes and reloads.
    void routesCard()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.server().script("GET", "/api/projects/{ws}/mesh/routes", lp::Reply::raw(200, "null"), 1);
        MeshRoutesModel m(s.session.get(), Acme, true);
        QSignalSpy changed(&m, &MeshRoutesModel::changed);
        m.load();
        // A null reply still ends the load and sets devices(), so this wait finishes. Visibility
        // is a separate question, answered by whether there is something to show.
        QVERIFY(waitUntil([&] { return m.devices().has_value(); }));
        QVERIFY(!m.visible());
        m.load();
        QVERIFY(waitUntil([&] { return m.visible(); }));
        QCOMPARE(m.devices()->size(), 2);
        // Held as a copy, so the reload after run() can't change it. The fixed position depends on
        // the platform's seed routes and counts device headings as lines too.
        const MeshRouteLine exit = m.lines().at(3); // office-gateway's exit node
        QCOMPARE(exit.kind, MeshRouteLine::Kind::Exit);
        QVERIFY(exit.ask && exit.ask->approve);
        m.run(*exit.ask);
        QVERIFY(waitUntil([&] { return s.session->notice() == std::optional<QString>("Route approved"); }));
        QCOMPARE(s.server().last().path.startsWith("/api/projects/acme/mesh/"), true);
        const QList<lp::Request> j = s.server().journal();
        auto post = std::find_if(j.begin(), j.end(), [](const lp::Request& r) { return r.method == "POST"; });
        QCOMPARE(post->path, QByteArray("/api/projects/acme/mesh/nodes/n-3/routes"));
        QCOMPARE(QJsonDocument::fromJson(post->body).object(), (QJsonObject{{"approve", QJsonArray{"0.0.0.0/0"}}}));
        // Read from the model again each time round: the line turns approved only when the reload
        // brings the new state, not when the button is pressed.
        QVERIFY(waitUntil([&] { return m.lines().at(3).approved; }));
        // A refusal: toast only.
        s.server().script("POST", "/api/projects/{ws}/mesh/nodes/{id}/routes",
                          lp::Reply::message(409, QStringLiteral("Not offered")), 1);
        // Taken from the current device list, but for a route no device offered; the scripted
        // refusal answers it, and its message follows the usual opening words.
        m.run(MeshRouteAsk::routeApprove(m.devices()->first(), "10.9.0.0/16"));
        QVERIFY(waitUntil([&] { return s.session->notice() == std::optional<QString>("That did not work: Not offered"); }));
    }

    void keys()
    {
        SignedIn s;
        QVERIFY(s.ready());
        MeshKeysModel m(s.session.get(), Acme, true);
        m.start();
        // The members are asked for last, so waiting for them also means that the keys are there.
        QVERIFY(waitUntil([&] { return !m.members().isEmpty(); }));
        QCOMPARE(m.keys()->size(), 5);
        QCOMPARE(s.server().journal().at(s.server().journal().size() - 2).path,
                 QByteArray("/api/projects/acme/mesh/keys")); // keys first, members after
        const PGMeshKey personal = m.keys()->at(2);
        QCOMPARE(MeshKeysModel::forText(personal, m.members()), QStringLiteral("Linus Wu"));
        // With no members loaded, a personal key still says that it belongs to someone, without
        // showing a raw user id.
        QCOMPARE(MeshKeysModel::forText(personal, {}), QStringLiteral("A member"));
        QCOMPARE(m.who(QStringLiteral("u-old")), std::optional<QString>("ops@legacy.example"));
        // No fallback here: an unknown id gives nothing, unlike memberName, which returns what it
        // was given.
        QVERIFY(!m.who(QStringLiteral("nobody")));
        QCOMPARE(MeshKeysModel::templateLabel("server"), QStringLiteral("Server / VM"));
        QCOMPARE(MeshKeysModel::templateLabel("robot"), QStringLiteral("robot"));
        QCOMPARE(MeshKeysModel::stateText("active"), QStringLiteral("Active"));
        QCOMPARE(MeshKeysModel::stateText("not yet used"), QStringLiteral("Not Yet Used"));
        QCOMPARE(MeshKeysModel::expiresText(m.keys()->at(3)), QStringLiteral("Jan 5, 2027")); // revoked: a day
        // A copy, so clearing its fields leaves the model's list alone. It shows what stands in
        // for a missing hint and a missing use count.
        PGMeshKey bare = m.keys()->at(4);
        bare.keyHint.reset();
        bare.used.reset();
        QCOMPARE(MeshKeysModel::hintText(bare), QStringLiteral("…"));
        QCOMPARE(MeshKeysModel::usedText(bare), QStringLiteral("—"));
        QCOMPARE(MeshKeysModel::revokeTitle(std::nullopt), QStringLiteral("Revoke key?"));

        QSignalSpy changed(s.session.get(), &Session::meshChanged);
        m.revoke(m.keys()->first());
        QVERIFY(waitUntil([&] { return s.session->notice() == std::optional<QString>("Warehouse scanners revoked"); }));
        QCOMPARE(changed.count(), 1);
        // The notice comes before the reload has finished, so the new state needs its own wait.
        // The next revoke relies on the key being shown as revoked.
        QVERIFY(waitUntil([&] { return m.keys()->first().state == QStringLiteral("revoked"); }));
        m.revoke(m.keys()->first()); // no longer active: refused
        QVERIFY(waitUntil([&] {
            return s.session->notice()
                   == std::optional<QString>("The key could not be revoked: Only an active key can be revoked.");
        }));
        // Still one: the refused second revoke announced no change.
        QCOMPARE(changed.count(), 1);
    }

    void keysWithoutRights()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // The scripted failure has an empty message, so the model shows its own general text
        // instead of an empty error.
        s.server().script("GET", "/api/projects/{ws}/mesh/keys", lp::Reply::message(500, QString()), 1);
        MeshKeysModel m(s.session.get(), Acme, false);
        m.start();
        QVERIFY(waitUntil([&] { return m.keys().has_value(); }));
        QCOMPARE(m.keys()->size(), 0);
        QCOMPARE(m.error(), std::optional<QString>("Keys could not be loaded"));
        m.load();
        QVERIFY(waitUntil([&] { return !m.keys()->isEmpty(); }));
        QVERIFY(!m.error());
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh/members"), 0);
    }

    // The template's tags are kept only when the policy offers them; before
    // the policy arrived every template tag stays.
    void templateTags()
    {
        // No session is needed as long as nothing is sent: choosing, checking and building the
        // body all work on the model's own state. start() is not called, so the policy's tags are
        // still unknown.
        KeyWizardModel before(nullptr, Acme, "tag:pending");
        before.choose(KeyWizardModel::templates().at(1));
        QCOMPARE(before.tags(), QStringList{"tag:server"});
        QCOMPARE(before.days(), 7);
        QVERIFY(before.approval());
        QCOMPARE(before.step(), KeyWizardModel::Step::Form);

        SignedIn s;
        QVERIFY(s.ready());
        KeyWizardModel w(s.session.get(), Acme, "tag:bremlo-pending");
        w.start();
        // The members' arrival serves as the sign that the policy is there too; the tag options
        // are read through the optional directly after it.
        QVERIFY(waitUntil([&] { return !w.members().isEmpty(); }));
        QCOMPARE(*w.tagOptions(), (QStringList{"tag:server", "tag:internal"}));
        w.choose(KeyWizardModel::templates().at(0)); // warehouse: the policy has no tag:warehouse
        QVERIFY(w.tags().isEmpty());
        QCOMPARE(w.days(), 90);
        // The only tag of this template was dropped, and a key of this kind needs at least one, so
        // the form can't be sent until the user picks a tag.
        QVERIFY(!w.valid());
        // Typed while the first template is chosen, to show that going back and choosing another
        // replaces the tags and days but keeps the label.
        w.setLabel(QStringLiteral("Label kept"));
        w.back();
        w.choose(KeyWizardModel::templates().at(1));
        QCOMPARE(w.tags(), QStringList{"tag:server"});
        QCOMPARE(w.label(), QStringLiteral("Label kept"));
        QVERIFY(w.valid());
    }

    void createBody_data()
    {
        QTest::addColumn<int>("tpl");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("forUser");
        QTest::addColumn<QByteArray>("body");
        // The member chosen is left out of this body: only the personal template sends forUserId,
        // so a choice left over from another template does no harm. The label is sent trimmed.
        QTest::newRow("server") << 1 << "  Build box \t" << "u-linus"
                                << QByteArray(R"({"template":"server","days":7,"label":"Build box",)"
                                              R"("tags":["tag:server"],"requireApproval":true})");
        // A label of spaces trims to nothing and is then left out altogether, not sent as an empty
        // string.
        QTest::newRow("spaces only label") << 1 << "   " << ""
                                           << QByteArray(R"({"template":"server","days":7,"tags":["tag:server"],)"
                                                         R"("requireApproval":true})");
        // A personal key carries neither tags nor an approval flag; it is tied to a member
        // instead.
        QTest::newRow("personal") << 2 << "" << "u-linus"
                                  << QByteArray(R"({"template":"personal","days":7,"forUserId":"u-linus"})");
    }

    void createBody()
    {
        QFETCH(int, tpl);
        QFETCH(QString, label);
        QFETCH(QString, forUser);
        QFETCH(QByteArray, body);
        KeyWizardModel w(nullptr, Acme, QString());
        // Member and label are set before the template, so the test also shows that choose()
        // doesn't reset them.
        w.setForUserId(forUser);
        w.setLabel(label);
        w.choose(KeyWizardModel::templates().at(tpl));
        QCOMPARE(w.body(), QJsonDocument::fromJson(body).object());
        QVERIFY(w.valid());
        w.setForUserId(QString());
        // Taking the member away makes only the personal template, number 2, invalid.
        QCOMPARE(w.valid(), tpl != 2);
    }

    void days_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("days");
        // The result is held between 1 and 90. Letters are dropped, so "1a2" reads as 12, and an
        // empty field gives 1.
        QTest::newRow("0") << "0" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("250") << "250" << 90;
        QTest::newRow("1a2") << "1a2" << 12;
        // Too large to fit in a number, so it counts as unreadable and gives the minimum, not 90
        // as 250 does. The next row has 19 digits but still fits, so leading zeros do no harm.
        QTest::newRow("25 digits") << QString(25, '9') << 1;
        QTest::newRow("19 digits fit") << QStringLiteral("0000000000000000030") << 30;
        QTest::newRow("arabic-indic digit") << QStringLiteral("1\u0663") << 1;
        // The fraction sign is not dropped the way the letter in "1a2" is. It makes the whole text
        // unreadable, so the result is 1 and not 4.
        QTest::newRow("fraction") << QStringLiteral("4\u00bd") << 1;
        QTest::newRow("45") << " 45 days" << 45;
    }

    void days()
    {
        QFETCH(QString, typed);
        QFETCH(int, days);
        KeyWizardModel w(nullptr, Acme, QString());
        // The call returns the value it stored, so a field can be corrected to what the model
        // really holds.
        QCOMPARE(w.setDaysText(typed), days);
        QCOMPARE(w.days(), days);
        w.setDays(0);
        QCOMPARE(w.days(), 1);
        w.setDays(91);
        QCOMPARE(w.days(), 90);
    }

    void labelIsCut()
    {
        KeyWizardModel w(nullptr, Acme, QString());
        w.setLabel(QString(100, 'x'));
        QCOMPARE(w.label().size(), 80);
        // The limit counts characters as a reader sees them, not code units. Of 81 flags 80 stay,
        // which is 80 × 4 = 320 units; a cut at 80 units would leave only 20 flags.
        const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA"); // one character, four UTF-16 units
        QString flags;
        for (int i = 0; i < 81; ++i)
            flags += flag;
        w.setLabel(flags);
        QCOMPARE(w.label(), flags.left(80 * 4));
    }

    // A reply of null: the key may exist, so the list must show it; the
    // wizard stays on the form with a clear message.
    void nullCreateReply()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.server().script("POST", "/api/projects/{ws}/mesh/keys", lp::Reply::raw(200, "null"), 1);
        KeyWizardModel w(s.session.get(), Acme, QString());
        QSignalSpy changed(s.session.get(), &Session::meshChanged);
        w.choose(KeyWizardModel::templates().at(1));
        w.create();
        QVERIFY(w.busy());
        QVERIFY(waitUntil([&] { return !w.busy(); }));
        // Without a key in the reply there is nothing to show on the Done step, so the wizard must
        // not move there.
        QCOMPARE(w.step(), KeyWizardModel::Step::Form);
        QCOMPARE(w.error(), std::optional<QString>(KeyWizardModel::NullReplyText));
        QVERIFY(!w.created());
        QCOMPARE(changed.count(), 1);
        // Closing is allowed at once: the reminder to save applies only while a created key is on
        // show.
        QVERIFY(w.close());
    }

    void createAndClose()
    {
        SignedIn s;
        QVERIFY(s.ready());
        KeyWizardModel w(s.session.get(), Acme, QString());
        QSignalSpy changed(s.session.get(), &Session::meshChanged);
        QSignalSpy closed(&w, &KeyWizardModel::closed);
        w.choose(KeyWizardModel::templates().at(1));
        // Used up by the first create(), so the second one reaches the platform and makes a real
        // key from the same form.
        s.server().script("POST", "/api/projects/{ws}/mesh/keys",
                          lp::Reply::message(422, QStringLiteral("Give the key at least one tag.")), 1);
        w.create();
        QVERIFY(waitUntil([&] { return !w.busy(); }));
        QCOMPARE(w.error(), std::optional<QString>("Give the key at least one tag."));
        // A refusal made no key, so no list needs to reload; a null reply, where that is unknown,
        // does announce a change.
        QCOMPARE(changed.count(), 0);
        w.create();
        QVERIFY(!w.error()); // cleared as it starts
        QVERIFY(!w.close()); // busy
        QVERIFY(waitUntil([&] { return w.step() == KeyWizardModel::Step::Done; }));
        QCOMPARE(changed.count(), 1);
        // Copied before the wizard closes, because created() is empty afterwards and the last
        // check still needs the text.
        const QString key = w.created()->key;
        QVERIFY(key.startsWith(QStringLiteral("bkey-")));
        // Hidden until asked for: the key field shows 32 bullets (U+2022), while a command line
        // shows 12 in the key's place and keeps the rest of its text readable.
        QCOMPARE(w.keyText(), QString(32, QChar(0x2022)));
        QCOMPARE(*KeyWizardModel::masked("up --authkey=" + key, key, false), "up --authkey=" + QString(12, QChar(0x2022)));
        QCOMPARE(*KeyWizardModel::masked("up --authkey=" + key, key, true), "up --authkey=" + key);
        // The warning ends with the key's last four characters, which lets the user match it to
        // the right key without showing it whole.
        QVERIFY(w.warning().endsWith(key.right(4) + QStringLiteral(").")));
        QVERIFY(!w.dismissible());
        // The key is done but not ticked as saved. close() refuses, says why in a notice and keeps
        // the key, since closing would lose it.
        QVERIFY(!w.close());
        QVERIFY(s.session->notice()->startsWith(QStringLiteral("Tick “I've saved the key” first.")));
        w.setSaved(true);
        QVERIFY(w.close());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!w.created()); // the key goes with the wizard
        const QJsonArray keys = s.platform().state().meshDevices.keysJson(Acme);
        QVERIFY(!QJsonDocument(keys).toJson().contains(key.toUtf8())); // the platform keeps no secret either
    }

    void links_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ok");
        const QString p = QStringLiteral("abcdefghijkl--");
        // The part after /register/ must have 8 to 128 characters, with at most one slash after
        // it; the rows on either side of each bound fix those numbers.
        QTest::newRow("8 chars") << "https://m.example/register/abcd1234" << true;
        QTest::newRow("trailing slash") << "https://m.example/register/abcd1234/" << true;
        QTest::newRow("spaces around") << " \thttps://m.example/register/abcd1234  " << true;
        QTest::newRow("7 chars") << "https://m.example/register/abcd123" << false;
        QTest::newRow("128 chars") << "https://m.example/register/" + QString(128, 'a') << true;
        QTest::newRow("129 chars") << "https://m.example/register/" + QString(129, 'a') << false;
        QTest::newRow("two slashes") << "https://m.example/register/abcd1234//" << false;
        QTest::newRow("query after") << "https://m.example/register/abcd1234?x=1" << false;
        // Spaces and tabs around the link are trimmed, a line end is not, so this link is refused
        // although the same one with spaces passes.
        QTest::newRow("line end after") << "https://m.example/register/abcd1234\n" << false;
        // The other kind of link has a code parameter, anywhere in the query: the exact prefix and
        // then at least 24 characters. 30 also pass, and further parameters may follow.
        QTest::newRow("code") << "https://m.example/a?x=1&code=" + p + QString(24, 'Z') << true;
        QTest::newRow("longer code") << "https://m.example/a?code=" + p + QString(30, 'Z') + "&y" << true;
        QTest::newRow("23 chars") << "https://m.example/a?code=" + p + QString(23, 'Z') << false;
        // The wrong prefix has the same length and shape as the right one, so only a comparison of
        // the text itself can refuse it.
        QTest::newRow("other prefix") << "https://m.example/a?code=zzzzzzzzzzzz--" + QString(24, 'Z') << false;
        QTest::newRow("query name case") << "https://m.example/a?CODE=" + p + QString(24, 'Z') << false;
        QTest::newRow("prefix case") << "https://m.example/a?code=" + p.toUpper() + QString(24, 'Z') << false;
    }

    void links()
    {
        QFETCH(QString, url);
        QFETCH(bool, ok);
        // The prefix is passed in, so these rows don't depend on the stored setting, which
        // prefixSetting changes.
        QCOMPARE(MeshLinkSignIn::accepts(url, QStringLiteral("abcdefghijkl--")), ok);
    }

    // The prefix is a setting; a malformed setting falls back to the placeholder.
    void prefixSetting()
    {
        // QSettings outlives the process, so the key is removed first to start from a known state
        // and again at the end, so that later runs and tests see the default.
        QSettings().remove(MeshLinkSignIn::PrefixKey);
        QCOMPARE(MeshLinkSignIn::authPrefix(), MeshLinkSignIn::PlaceholderPrefix);
        QSettings().setValue(MeshLinkSignIn::PrefixKey, QStringLiteral("abcdefghijkl--"));
        QCOMPARE(MeshLinkSignIn::authPrefix(), QStringLiteral("abcdefghijkl--"));
        // Stands for a value with characters a prefix may not have. It is ignored when read, not
        // stored in a corrected form.
        QSettings().setValue(MeshLinkSignIn::PrefixKey, QStringLiteral("a.c*"));
        QCOMPARE(MeshLinkSignIn::authPrefix(), MeshLinkSignIn::PlaceholderPrefix);
        QSettings().remove(MeshLinkSignIn::PrefixKey);
    }

    void linkSignIn()
    {
        SignedIn s;
        QVERIFY(s.ready());
        MeshLinkSignIn l(s.session.get(), Acme);
        QSignalSpy changed(s.session.get(), &Session::meshChanged);
        // Spaces are put around the link deliberately; the request checked below must carry it
        // without them.
        l.setUrl(QStringLiteral("  https://acme-net.mesh.bremlo.example/register/nodekey-abc123 "));
        QVERIFY(!l.canSubmit()); // no member yet
        l.setMember(QStringLiteral("u-linus"));
        QVERIFY(l.canSubmit());
        int done = 0;
        l.submit([&] { ++done; });
        QVERIFY(l.busy());
        // Waits on the flag and not on the callback, because submit() calls back only after
        // success. The refused second try could never be awaited that way.
        QVERIFY(waitUntil([&] { return !l.busy(); }));
        QCOMPARE(s.server().last().json(),
                 (QJsonObject{{"url", "https://acme-net.mesh.bremlo.example/register/nodekey-abc123"},
                              {"memberUserId", "u-linus"}}));
        QCOMPARE(s.session->notice(), std::optional<QString>("Device signed in"));
        QCOMPARE(done, 1);
        QCOMPARE(changed.count(), 1);
        // The link works once and is cleared, while the member stays chosen for signing in another
        // device.
        QVERIFY(l.url().isEmpty());
        QCOMPARE(l.member(), QStringLiteral("u-linus"));
        // The platform starts with seven devices; the eighth is the one just signed in.
        QCOMPARE(s.platform().state().meshDevices.networks[Acme].nodes.size(), 8);
        // The same link again: refused, the input stays.
        l.setUrl(QStringLiteral("https://acme-net.mesh.bremlo.example/register/nodekey-abc123"));
        l.submit([&] { ++done; });
        QVERIFY(waitUntil([&] { return !l.busy(); }));
        QCOMPARE(*s.session->notice(), QStringLiteral("The device could not be signed in: This link was used already. "
                                                      "Start the device again for a new one."));
        // Still one after the refusal, so a caller may treat the callback as proof of success. A
        // device action differs: its callback also runs when it is refused.
        QCOMPARE(done, 1);
        QVERIFY(!l.url().isEmpty());
        // With name, e-mail and role all missing, only the fixed parts of the title remain; the id
        // is not used in their place.
        QCOMPARE(MeshLinkSignIn::memberTitle({"u", std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
                 QStringLiteral(" ()"));
        QCOMPARE(MeshLinkSignIn::memberTitle({"u", std::nullopt, "e@x", "admin", std::nullopt}),
                 QStringLiteral("e@x (admin)"));
    }

private:
    // Owned here, while Timers is handed only the raw pointer. That is why init() sets this before
    // installing it and cleanup() uninstalls before resetting it.
    std::unique_ptr<ManualTimers> m_timers;
};

// Runs the tests under a QCoreApplication, so no display is needed, but there is still an event
// loop for the requests and queued signals.
QTEST_GUILESS_MAIN(TestMeshDevices)
#include "tst_meshdevices.moc"
