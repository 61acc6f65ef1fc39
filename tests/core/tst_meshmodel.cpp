/*
 * Drives the Mesh models through a signed-in session against a local platform whose state the
 * tests read and edit directly, then checks what the models, the session and the platform hold
 * afterwards. A test usually scripts a reply first, triggers a load or action, waits for a visible
 * condition and compares; once the scripted reply is used up, the platform answers from its own
 * state again. Actions report through two session outlets, the notice text and the meshChanged
 * signal, and a change signal also makes the screen model reload. Poll time moves only when a test
 * advances the manual clock, which is installed before any model is built. The gates, tab titles
 * and activity icons are plain static functions and are checked without a session.
 */
#include "core/Session.h"
#include "core/Timers.h"
#include "core/mesh/MeshActivity.h"
#include "core/mesh/MeshEnable.h"
#include "core/mesh/MeshScreenModel.h"
#include "core/mesh/MeshSettings.h"
#include "Platform.h"
#include "Server.h"
#include "SignedIn.h"
#include "State.h"
#include "Wait.h"

#include <QSignalSpy>
#include <QtTest>

// The gates table passes these optionals through QTest columns, which store values as QVariant, so
// the types are registered. The macro belongs at global scope, outside the anonymous namespace
// below.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<bool>)

// The Mesh pane's state against the local platform: the status load and its
// poll, the gates, turning the network on, the power actions and the
// Settings and Activity tabs' loads. Timers are moved by hand.
namespace {

// The id gets a prefix so that it differs from the slug: "acme" has the id "ws-acme". The request
// paths checked below contain "acme", so a model that sent the id instead would fail.
Workspace workspace(const QString& slug, std::optional<bool> isOwner, std::optional<QString> role)
{
    Workspace w;
    w.id = QStringLiteral("ws-") + slug;
    w.name = slug;
    w.slug = slug;
    w.isOwner = isOwner;
    w.role = std::move(role);
    return w;
}

// An owner by both flag and role, so the viewer gate lets it load and poll whatever the record
// later says.
Workspace acme() { return workspace(QStringLiteral("acme"), true, QStringLiteral("owner")); }

// The poll intervals asked of the clock so far, oldest first. Timers with other intervals are
// dropped so they can't disturb the comparison. Entries stay after they fire: a 5 s wait followed
// by a 30 s one reads 5000, 30000.
QList<int> pollWaits(const ManualTimers& t)
{
    QList<int> out;
    for (int ms : t.requested())
        if (ms == MeshScreenModel::PollMs || ms == MeshScreenModel::ProvisioningPollMs)
            out << ms;
    return out;
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, if there is one. init and cleanup run around every data row as well, so each row
// starts with a fresh clock.
class TestMeshModel : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Install the clock before the test body builds its session and models, so that their
        // waits land on it and not on real time.
        m_timers = std::make_unique<ManualTimers>();
        Timers::install(m_timers.get());
    }
    void cleanup()
    {
        // Timers holds a raw pointer, so it has to let go of the clock before the clock is
        // destroyed. The test's local models are already gone by now.
        Timers::install(nullptr);
        m_timers.reset();
    }

    // Two gates with different sources. The role comes from the record first, then the owner flag,
    // then the workspace role, and falls back to "developer". The viewer gate ignores the record:
    // in the last row the role is "developer" and the workspace still counts as a viewer's.
    void gates_data()
    {
        QTest::addColumn<std::optional<QString>>("recordRole");
        QTest::addColumn<std::optional<bool>>("isOwner");
        QTest::addColumn<std::optional<QString>>("workspaceRole");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("viewer");
        using R = std::optional<QString>;
        using B = std::optional<bool>;
        QTest::newRow("record says admin") << R("admin") << B(true) << R("owner") << "admin" << false;
        QTest::newRow("owner by flag") << R() << B(true) << R("viewer") << "owner" << false;
        QTest::newRow("workspace role") << R() << B(false) << R("admin") << "admin" << false;
        QTest::newRow("nothing known") << R() << B() << R() << "developer" << false;
        QTest::newRow("viewer") << R() << B() << R("viewer") << "viewer" << true;
        QTest::newRow("viewer, record says developer") << R("developer") << B(false) << R("viewer") << "developer"
                                                       << true;
    }

    void gates()
    {
        QFETCH(std::optional<QString>, recordRole);
        QFETCH(std::optional<bool>, isOwner);
        QFETCH(std::optional<QString>, workspaceRole);
        QFETCH(QString, role);
        QFETCH(bool, viewer);
        const Workspace w = workspace(QStringLiteral("acme"), isOwner, workspaceRole);
        std::optional<PGMeshStatus> rec;
        if (recordRole) {
            // The record exists only in rows that give it a role, so the other rows exercise the
            // case before any status has loaded.
            rec = PGMeshStatus{};
            rec->role = recordRole;
        }
        QCOMPARE(MeshScreenModel::roleOf(rec, w), role);
        QCOMPARE(MeshScreenModel::isViewerWorkspace(w), viewer);
    }

    // No pending count and a count of zero both leave the title plain; 3 gives "Devices · 3". The
    // People tab is missing from the row built with false, and tab values match case-sensitively,
    // so "Settings" gives no tab.
    void tabRow()
    {
        PGMeshStatus s;
        s.enabled = true;
        QCOMPARE(PGMeshTabs::title(PGMeshTab::Devices, s), QStringLiteral("Devices"));
        s.pending = 0;
        QCOMPARE(PGMeshTabs::title(PGMeshTab::Devices, s), QStringLiteral("Devices"));
        s.pending = 3;
        QCOMPARE(PGMeshTabs::title(PGMeshTab::Devices, s), QStringLiteral("Devices · 3"));
        QCOMPARE(PGMeshTabs::row(true).size(), 7);
        QVERIFY(!PGMeshTabs::row(false).contains(PGMeshTab::People));
        QCOMPARE(PGMeshTabs::fromValue(QStringLiteral("settings")), std::optional<PGMeshTab>(PGMeshTab::Settings));
        QVERIFY(!PGMeshTabs::fromValue(QStringLiteral("Settings")));
    }

    // Every 30 s once a record is in; every 5 s while the network starts,
    // back to 30 s once it runs; the first poll one interval after the start.
    void pollIntervals()
    {
        SignedIn s;
        QVERIFY(s.ready());
        s.platform().state().mesh.startReads = 1; // a starting network runs at its second read
        // The network is put into its starting state by hand, without an enable request, so its
        // remaining reads are set here too. The first read still says "provisioning" and the next
        // one finds it running.
        s.platform().state().mesh.networks[QStringLiteral("acme")].status = QStringLiteral("provisioning");
        s.platform().state().mesh.networks[QStringLiteral("acme")].readsLeft = 1;
        MeshScreenModel m(s.session.get(), acme());
        m.start();
        // Waiting for the record alone isn't enough: the load must be finished before the poll and
        // its interval are checked.
        QVERIFY(waitUntil([&] { return m.status().has_value() && !m.isLoading(); }));
        QCOMPARE(m.status()->status, std::optional<QString>(QStringLiteral("provisioning")));
        QVERIFY(m.isPolling());
        QCOMPARE(pollWaits(*m_timers), (QList<int>{5000}));
        // Taken as a baseline because the reads sent up to this point aren't what is tested; the
        // later counts are relative to it.
        const int before = s.server().count("GET", "/api/projects/{ws}/mesh");
        // One millisecond short of the 5 s interval must send nothing; the next millisecond makes
        // 5000 and sends exactly one read.
        m_timers->advance(4999);
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh"), before);
        m_timers->advance(1);
        QVERIFY(waitUntil([&] { return m.isRunning(); }));
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh"), before + 1);
        // Running now: the poll starts again at 30 s.
        QCOMPARE(pollWaits(*m_timers), (QList<int>{5000, 30000}));
        m_timers->advance(29999);
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh"), before + 1);
        m_timers->advance(1);
        QVERIFY(waitUntil([&] { return s.server().count("GET", "/api/projects/{ws}/mesh") == before + 2; }));
        // The count rises when the request reaches the server, which can be before the model has
        // the answer and asks for its next wait. The third wait therefore gets its own check.
        QVERIFY(waitUntil([&] { return pollWaits(*m_timers).size() == 3; }));
        QCOMPARE(pollWaits(*m_timers).last(), 30000);
    }

    void viewersNeitherLoadNorPoll()
    {
        SignedIn s;
        QVERIFY(s.ready());
        MeshScreenModel m(s.session.get(), workspace(QStringLiteral("audit-sandbox"), std::nullopt,
                                                    QStringLiteral("viewer")));
        // For a viewer start() must leave everything idle: no loading flag, no request and no
        // timer.
        m.start();
        QVERIFY(m.isViewer());
        QVERIFY(!m.isLoading());
        QVERIFY(!m.isPolling());
        // 120 s would cover four polls at 30 s or twenty-four at 5 s, so either interval would
        // show up in the count.
        m_timers->advance(120000);
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh"), 0);
        QVERIFY(pollWaits(*m_timers).isEmpty());
        // A viewer that owns the workspace is no viewer.
        QVERIFY(!MeshScreenModel::isViewerWorkspace(workspace(QStringLiteral("x"), true, QStringLiteral("viewer"))));
    }

    // 403 and 404 fill the unavailable text and leave the error empty; other failures do the
    // reverse. A 500 shows the server's message unless that is empty, and then the model's own
    // text.
    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("unavailable");
        QTest::addColumn<QString>("error");
        QTest::newRow("403") << 403 << QByteArray("{}") << MeshScreenModel::NotIncludedText << QString();
        QTest::newRow("404") << 404 << QByteArray("{}") << MeshScreenModel::NotAvailableText << QString();
        QTest::newRow("500 with message") << 500 << QByteArray("{\"message\": \"Control server down\"}") << QString()
                                          << "Control server down";
        QTest::newRow("500 empty message") << 500 << QByteArray("{\"message\": \"\"}") << QString()
                                           << MeshScreenModel::LoadFailedText;
        // A 200 can fail too: this body has a role but no "enabled", and the record isn't
        // accepted. The error names the path without its /api prefix.
        QTest::newRow("undecodable") << 200 << QByteArray("{\"role\": \"owner\"}") << QString()
                                     << "Unexpected response from /projects/acme/mesh.";
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, unavailable);
        QFETCH(QString, error);
        SignedIn s;
        QVERIFY(s.ready());
        // The final 1 limits the scripted reply to a single request, so the reload further down
        // gets the platform's normal answer.
        s.server().script("GET", "/api/projects/{ws}/mesh", lp::Reply::raw(status, body, "application/json"), 1);
        MeshScreenModel m(s.session.get(), acme());
        m.start();
        // This wait depends on start() raising the loading flag before it returns; otherwise it
        // would pass before any reply had arrived.
        QVERIFY(waitUntil([&] { return !m.isLoading(); }));
        QCOMPARE(m.unavailable().value_or(QString()), unavailable);
        QCOMPARE(m.error().value_or(QString()), error);
        QVERIFY(!m.status());
        QVERIFY(!m.isPolling()); // no record, no poll
        // The next good load (a Mesh change) clears both.
        emit s.session->meshChanged();
        QVERIFY(waitUntil([&] { return m.status().has_value(); }));
        QVERIFY(!m.unavailable() && !m.error());
        QVERIFY(m.isPolling());
    }

    // A failed reload sets the error next to the old record instead of dropping it, so the pane
    // still has something to show. This differs from a failed first load, which leaves no record.
    void failedReloadKeepsTheRecord()
    {
        SignedIn s;
        QVERIFY(s.ready());
        MeshScreenModel m(s.session.get(), acme());
        m.start();
        QVERIFY(waitUntil([&] { return m.status().has_value(); }));
        s.server().script("GET", "/api/projects/{ws}/mesh", lp::Reply::message(502, QStringLiteral("Bad gateway")), 1);
        m.load();
        QVERIFY(waitUntil([&] { return m.error().has_value(); }));
        QCOMPARE(*m.error(), QStringLiteral("Bad gateway"));
        QVERIFY(m.status().has_value());
    }

    // A reload can change the role under an open tab. "admin" keeps People selected; "developer"
    // has no such tab, so the selection has to move to Devices.
    void peopleTabFollowsTheRole()
    {
        SignedIn s;
        QVERIFY(s.ready());
        MeshScreenModel m(s.session.get(), acme());
        m.start();
        QVERIFY(waitUntil([&] { return m.status().has_value(); }));
        m.setTab(PGMeshTab::People);
        s.server().script("GET", "/api/projects/{ws}/mesh",
                          lp::Reply::json(QJsonObject{{"enabled", true}, {"role", "admin"}}), 1);
        m.load();
        // Dereferencing the status while the reload runs relies on the old record staying in place
        // until the new one replaces it.
        QVERIFY(waitUntil([&] { return m.status()->role == QStringLiteral("admin"); }));
        QCOMPARE(m.tab(), PGMeshTab::People);
        s.server().script("GET", "/api/projects/{ws}/mesh",
                          lp::Reply::json(QJsonObject{{"enabled", true}, {"role", "developer"}}), 1);
        m.load();
        QVERIFY(waitUntil([&] { return m.status()->role == QStringLiteral("developer"); }));
        QCOMPARE(m.tab(), PGMeshTab::Devices);
    }

    // Turning on: the name goes in the body; success toasts the address and
    // announces the change; a refusal reports the server's text.
    void turnOn()
    {
        SignedIn s;
        QVERIFY(s.ready());
        QSignalSpy changed(s.session.get(), &Session::meshChanged);
        // The outer optional says whether the callback has run, the inner one carries the error
        // text. Set but empty inside means success.
        std::optional<std::optional<QString>> outcome;
        QObject ctx;
        MeshEnable::turnOn(s.session.get(), QStringLiteral("side-project"), QStringLiteral("side-net"), &ctx,
                           [&](const std::optional<QString>& e) { outcome = e; });
        QVERIFY(waitUntil([&] { return outcome.has_value(); }));
        QVERIFY(!outcome->has_value());
        const lp::Request sent = s.server().last();
        QCOMPARE(sent.path, QByteArray("/api/projects/side-project/mesh/enable"));
        QCOMPARE(sent.json(), (QJsonObject{{"label", "side-net"}}));
        QCOMPARE(s.session->notice(), std::optional<QString>("Mesh is on: https://side-net.mesh.bremlo.example"));
        QCOMPARE(changed.count(), 1);
        // The platform's own state shows that the network is now starting, not yet running,
        // although the toast already says it is on.
        QCOMPARE(s.platform().state().mesh.networks[QStringLiteral("side-project")].status,
                 QStringLiteral("provisioning"));

        outcome.reset();
        // Clear the first toast, or the final check couldn't tell a leftover notice from one set
        // by the refusal. A refusal here goes to the callback alone: no toast, and the signal
        // count stays at 1.
        s.session->setNotice(std::nullopt);
        s.server().script("POST", "/api/projects/{ws}/mesh/enable",
                          lp::Reply::message(402, QStringLiteral("Top up to turn Mesh on.")), 1);
        MeshEnable::turnOn(s.session.get(), QStringLiteral("side-project"), QStringLiteral("side-net"), &ctx,
                           [&](const std::optional<QString>& e) { outcome = e; });
        QVERIFY(waitUntil([&] { return outcome.has_value(); }));
        QCOMPARE(outcome->value_or(QString()), QStringLiteral("Top up to turn Mesh on."));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!s.session->notice());
    }

    // The power flow: turn off, resume, try again; each request, its toast,
    // the change signal and the screen's reload.
    void powerFlow()
    {
        SignedIn s;
        QVERIFY(s.ready());
        QSignalSpy changed(s.session.get(), &Session::meshChanged);
        int reloads = 0;
        // The last argument is the callback that asks the owning screen to reload; counting its
        // calls marks the end of each action.
        MeshSettingsModel m(s.session.get(), QStringLiteral("acme"), true, [&] { ++reloads; });

        m.run(QStringLiteral("off"));
        // busy has to name the action as soon as run() returns, before any reply.
        QCOMPARE(m.busy(), std::optional<QString>(QStringLiteral("off")));
        // The toast, the signal and the cleared busy flag are compared right after this wait, so
        // the model must have finished them by the time the reload is seen.
        QVERIFY(waitUntil([&] { return reloads == 1; }));
        lp::Request sent = s.server().last();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QByteArray("/api/projects/acme/mesh/disable"));
        QCOMPARE(sent.body, QByteArray("{}"));
        QCOMPARE(s.session->notice(), std::optional<QString>(QStringLiteral("Mesh is off")));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!m.busy());
        QCOMPARE(s.platform().state().mesh.networks[QStringLiteral("acme")].status, QStringLiteral("disabled"));

        m.run(QStringLiteral("resume"));
        QVERIFY(waitUntil([&] { return reloads == 2; }));
        sent = s.server().last();
        QCOMPARE(sent.path, QByteArray("/api/projects/acme/mesh/resume"));
        QCOMPARE(s.session->notice(), std::optional<QString>(QStringLiteral("Mesh is on again")));
        QCOMPARE(changed.count(), 2);

        // The platform is put into the error state by hand so that retry has a failed network to
        // start.
        s.platform().state().mesh.networks[QStringLiteral("acme")].status = QStringLiteral("error");
        m.run(QStringLiteral("retry"));
        QVERIFY(waitUntil([&] { return reloads == 3; }));
        sent = s.server().last();
        QCOMPARE(sent.path, QByteArray("/api/projects/acme/mesh/enable"));
        // Retry shares the enable path with turning on for the first time but sends no label. Its
        // toast equals the one for resume, so the path and the signal count tell the two apart.
        QCOMPARE(sent.json(), QJsonObject{});
        QCOMPARE(s.session->notice(), std::optional<QString>(QStringLiteral("Mesh is on again")));
        QCOMPARE(changed.count(), 3);

        // A refusal: the toast with the reason, no change signal, a reload all the same.
        s.server().script("POST", "/api/projects/{ws}/mesh/disable", lp::Reply::raw(500, "{}", "application/json"), 1);
        m.run(QStringLiteral("off"));
        QVERIFY(waitUntil([&] { return reloads == 4; }));
        QCOMPARE(s.session->notice(),
                 std::optional<QString>(QStringLiteral("Mesh could not be turned off: Request failed (500).")));
        QCOMPARE(changed.count(), 3);
        QVERIFY(!m.busy());
    }

    // The request must finish without the model that sent it: the toast, the signal and the reload
    // callback still happen after the delete. The callback refers to a local of this test, which
    // outlives the request.
    void powerActionOutlivesItsPanel()
    {
        SignedIn s;
        QVERIFY(s.ready());
        QSignalSpy changed(s.session.get(), &Session::meshChanged);
        int reloads = 0;
        auto* m = new MeshSettingsModel(s.session.get(), QStringLiteral("acme"), true, [&] { ++reloads; });
        m->run(QStringLiteral("off"));
        delete m; // the tab went away while the request runs
        QVERIFY(waitUntil([&] { return reloads == 1; }));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s.session->notice(), std::optional<QString>(QStringLiteral("Mesh is off")));
    }

    void settingsLoads_data()
    {
        QTest::addColumn<bool>("canAdmin");
        QTest::newRow("admin") << true;
        QTest::newRow("developer") << false;
    }

    // Usage first (owners and admins only), then the setting, never together.
    void settingsLoads()
    {
        QFETCH(bool, canAdmin);
        SignedIn s;
        QVERIFY(s.ready());
        MeshSettingsModel m(s.session.get(), QStringLiteral("acme"), canAdmin, {});
        m.load();
        QVERIFY(waitUntil([&] { return m.isLoaded(); }));
        // The journal also holds requests from signing in. The slash after "mesh" keeps just the
        // calls below the status path, in the order they arrived.
        QStringList paths;
        for (const lp::Request& r : s.server().journal())
            if (r.path.contains("/mesh/"))
                paths << QString::fromLatin1(r.path);
        QStringList expected;
        if (canAdmin)
            expected << "/api/projects/acme/mesh/usage";
        expected << "/api/projects/acme/mesh/settings";
        QCOMPARE(paths, expected);
        QCOMPARE(m.approval(), std::optional<bool>(true));
        // A developer has no usage figures because they were never requested, yet the model still
        // counts as loaded.
        QCOMPARE(m.usage().has_value(), canAdmin);
        if (canAdmin)
            QCOMPARE(m.usage()->peakDevices, 6);
    }

    void approvalShowsWhatTheServerSays()
    {
        SignedIn s;
        QVERIFY(s.ready());
        MeshSettingsModel m(s.session.get(), QStringLiteral("acme"), true, {});
        m.load();
        QVERIFY(waitUntil([&] { return m.isLoaded(); }));
        // The scripted answer contradicts the request on purpose: false is sent, true comes back.
        // The model must take the answer, and the toast follows it too, so approval ends as true.
        s.server().script("PUT", "/api/projects/{ws}/mesh/settings",
                          lp::Reply::json(QJsonObject{{"signInApproval", true}}), 1);
        m.toggleApproval(false);
        QVERIFY(m.isSavingApproval());
        QVERIFY(waitUntil([&] { return !m.isSavingApproval(); }));
        QCOMPARE(s.server().last().json(), (QJsonObject{{"signInApproval", false}}));
        QCOMPARE(m.approval(), std::optional<bool>(true));
        QCOMPARE(s.session->notice(), std::optional<QString>(QStringLiteral("Sign-ins now wait for an admin")));

        // A refused save leaves the last value the server confirmed. The empty message turns into
        // the general "Something went wrong" after the toast's own opening words.
        s.server().script("PUT", "/api/projects/{ws}/mesh/settings", lp::Reply::message(403, QString()), 1);
        m.toggleApproval(false);
        QVERIFY(waitUntil([&] { return !m.isSavingApproval(); }));
        QCOMPARE(s.session->notice(),
                 std::optional<QString>(QStringLiteral("The setting was not saved: Something went wrong")));
        QCOMPARE(m.approval(), std::optional<bool>(true));
    }

    void activity()
    {
        SignedIn s;
        QVERIFY(s.ready());
        MeshActivityModel m(s.session.get(), QStringLiteral("acme"));
        s.server().script("GET", "/api/projects/{ws}/mesh/events", lp::Reply::raw(200, "{}", "application/json"), 1);
        m.load();
        // With no earlier list to keep, an unreadable first answer yields an empty list together
        // with an error, so the wait on events ends for failures too.
        QVERIFY(waitUntil([&] { return m.events().has_value(); }));
        QVERIFY(m.events()->isEmpty());
        QCOMPARE(m.error(), std::optional<QString>("Unexpected response from /projects/acme/mesh/events."));
        // target includes the query string, which the path used elsewhere leaves out, so the limit
        // can be checked.
        QCOMPARE(s.server().last().target, QByteArray("/api/projects/acme/mesh/events?limit=200"));

        m.load();
        // This relies on the old error staying until the new answer is in. If load() cleared it at
        // the start, the next lines could still see the empty list.
        QVERIFY(waitUntil([&] { return !m.error(); }));
        const QList<PGMeshEvent> good = *m.events();
        QCOMPARE(good.size(), 16);
        QCOMPARE(good.first().id, QStringLiteral("ev-31")); // the server's order

        // After a good load a failure changes just the error: the 16 events stay. The empty
        // message gives the model's own load text here, not the general one used for the approval
        // toast.
        s.server().script("GET", "/api/projects/{ws}/mesh/events", lp::Reply::message(500, QString()), 1);
        m.load();
        QVERIFY(waitUntil([&] { return m.error().has_value(); }));
        QCOMPARE(*m.error(), MeshActivityModel::LoadFailedText);
        QCOMPARE(*m.events(), good);
    }

    // Symbol and tone are chosen separately: device.gone and route.removed share a symbol but are
    // Muted and Warn. Matching is case-sensitive, so "Device.joined" loses its laptop symbol and
    // gets the same pair as network.maintenance.
    void activityIcons()
    {
        using T = PGMesh::Tone;
        using I = MeshActivityModel::Icon;
        QCOMPARE(MeshActivityModel::icon(QStringLiteral("device.joined")), (I{"laptopcomputer.and.iphone", T::Ok}));
        QCOMPARE(MeshActivityModel::icon(QStringLiteral("device.gone")), (I{"bolt.horizontal", T::Muted}));
        QCOMPARE(MeshActivityModel::icon(QStringLiteral("route.removed")), (I{"bolt.horizontal", T::Warn}));
        QCOMPARE(MeshActivityModel::icon(QStringLiteral("device.quarantine_enforced")), (I{"shield.slash", T::Bad}));
        QCOMPARE(MeshActivityModel::icon(QStringLiteral("service.mesh_only")), (I{"shield.slash", T::Text}));
        QCOMPARE(MeshActivityModel::icon(QStringLiteral("service.public_again")), (I{"power", T::Text}));
        QCOMPARE(MeshActivityModel::icon(QStringLiteral("network.maintenance")), (I{"waveform.path.ecg", T::Muted}));
        QCOMPARE(MeshActivityModel::icon(QStringLiteral("Device.joined")), (I{"waveform.path.ecg", T::Muted}));
    }

private:
    // Owned here, while Timers keeps just a pointer to it between init and cleanup.
    std::unique_ptr<ManualTimers> m_timers;
};

// The waits need an event loop but no window system, so a core application is enough. The moc
// output is included below because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(TestMeshModel)
#include "tst_meshmodel.moc"
