/*
 * Drives a MeshPeopleModel through a signed-in session against a local server, then compares the
 * model's state, the server's journal of requests and the session's notice. A test starts a call,
 * waits for its callback or for busy() to clear, and only then reads the result. Replies scripted
 * with a final 1 replace one answer; after that the platform's own state answers again. The tests
 * for menus, toasts and commands call static functions and need no server. Manual timers are
 * installed around each test.
 */
#include "core/Session.h"
#include "core/Timers.h"
#include "core/mesh/MeshPeopleModel.h"
#include "Platform.h"
#include "Server.h"
#include "SignedIn.h"
#include "State.h"
#include "Wait.h"

#include <QJsonDocument>
#include <QtTest>

// The People tab's state against the local platform: the load chain and
// what a failure keeps, the person actions' and decisions' requests and
// toasts, the row menu's rules, and the address a command may carry.
namespace {

// The role stays absent unless given, which is not the same as an empty text. The name is fixed
// because the menu tests vary only the id, the role and the devices.
PGPerson person(const QString& id, std::optional<QString> role = std::nullopt)
{
    PGPerson p;
    p.userId = id;
    p.name = QStringLiteral("Maya Chen");
    p.role = std::move(role);
    return p;
}

} // namespace

// Qt Test runs each private slot as a test, with init() and cleanup() around it. A slot with a
// _data() partner runs once for each row.
class TestMeshPeople : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // New timers for each test, so no pending timer passes from one to the next. install()
        // gets a bare pointer; m_timers keeps the ownership.
        m_timers = std::make_unique<ManualTimers>();
        Timers::install(m_timers.get());
    }
    void cleanup()
    {
        // The pointer is withdrawn before the object is destroyed, so Timers is not left pointing
        // at freed memory.
        Timers::install(nullptr);
        m_timers.reset();
    }

    // A failed sign-ins read keeps the list it had: an outage must not read
    // as "Nothing waiting.". A failed people read keeps everything and shows
    // its message; people, sign-ins and settings go one after the other.
    void failedLoadsKeepWhatWasShown()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // Declared after s, so the model is destroyed before the session it points at.
        MeshPeopleModel m(s.session.get(), QStringLiteral("acme"));
        bool done = false;
        m.load([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(m.waiting().size(), 2);
        QVERIFY(m.approval());
        QCOMPARE(m.recent().size(), 4);

        // Two kinds of failure in one load: an error status for the sign-ins, and a 200 whose body
        // is null for the settings. The people read is not scripted and succeeds, so no error is
        // expected.
        s.server().script("GET", "/api/projects/{ws}/mesh/signins", lp::Reply::message(503, "Down"), 1);
        s.server().script("GET", "/api/projects/{ws}/mesh/settings", lp::Reply::raw(200, "null", "application/json"), 1);
        done = false;
        m.load([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(m.waiting().size(), 2);
        QVERIFY(m.approval()); // null keeps the setting
        QVERIFY(!m.error());

        s.server().script("GET", "/api/projects/{ws}/mesh/people", lp::Reply::message(500, "People are away"), 1);
        // Counted before the load, so an equal count afterwards proves that the failed people read
        // ended the chain.
        const int signIns = s.server().count("GET", "/api/projects/{ws}/mesh/signins");
        done = false;
        m.load([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(m.error(), std::optional<QString>(QStringLiteral("People are away")));
        QCOMPARE(m.data()->people.size(), 5);
        QCOMPARE(s.server().count("GET", "/api/projects/{ws}/mesh/signins"), signIns); // not read
    }

    void firstFailureShowsAnEmptyRecord()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // The status is 200, but an empty object does not decode as a people reply, so this goes
        // the same way as a failure.
        s.server().script("GET", "/api/projects/{ws}/mesh/people", lp::Reply::raw(200, "{}", "application/json"), 1);
        MeshPeopleModel m(s.session.get(), QStringLiteral("acme"));
        bool done = false;
        m.load([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        // A record exists although nothing was ever read, so the message can be shown beside an
        // empty list. The path in the message has no /api prefix.
        QVERIFY(m.data());
        QVERIFY(m.data()->people.isEmpty());
        QCOMPARE(m.error(), std::optional<QString>(QStringLiteral("Unexpected response from /projects/acme/mesh/people.")));
    }

    // The block sends the trimmed reason or nothing; the partly refused block
    // names what is left; "Finish the block" sends an empty body.
    void blockAndFinish()
    {
        SignedIn s;
        QVERIFY(s.ready());
        MeshPeopleModel m(s.session.get(), QStringLiteral("acme"));
        bool done = false;
        m.load([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        // A copy, because the reload after the block replaces the list. This person is u-3, as the
        // request path below shows.
        const PGPerson maya = m.data()->people.at(2);
        m.open(MeshPeopleModel::Kind::Block, maya);
        QVERIFY(m.sheet());
        // White space alone trims to nothing, so the body is {} and has no empty "reason". Block
        // is confirmed from sheet(), Finish further down from ask().
        m.confirm(*m.sheet(), QStringLiteral(" \t "));
        // busy() has to be set before confirm() returns, or this wait would end at once.
        QVERIFY(waitUntil([&] { return !m.busy(); }));
        // Searches backwards for the latest POST, since the GETs of the reload come after it in
        // the journal.
        const lp::Request block = s.server().journal().at([&] {
            const auto j = s.server().journal();
            for (qsizetype i = j.size() - 1; i >= 0; --i)
                if (j.at(i).method == "POST")
                    return i;
            return qsizetype(0);
        }());
        QCOMPARE(block.path, QByteArray("/api/projects/acme/mesh/people/u-3/block"));
        QCOMPARE(block.json(), QJsonObject{});
        QCOMPARE(*s.session->notice(),
                 QStringLiteral("Maya Chen is blocked, but the network refused part of it. Still signed in: maya-laptop. "
                                "Still working: Maya Chen's laptop key. Try again with \"Finish the block\"."));
        QVERIFY(!m.sheet());
        // Read again from the model: maya still holds the state from before the block.
        const PGPerson blocked = m.data()->people.at(2);
        QCOMPARE(blocked.unfinished(), (QStringList{"1 device still signed in", "1 personal key still works"}));
        // The viewer is u-1 and the owner. Finish is offered because parts of the block remain,
        // and Unblock takes the place of Block.
        QCOMPARE(MeshPeopleModel::menu(blocked, QStringLiteral("u-1"), true),
                 (QList<MeshPeopleModel::Item>{MeshPeopleModel::Item::Signout, MeshPeopleModel::Item::Finish,
                                               MeshPeopleModel::Item::Unblock, MeshPeopleModel::Item::Remove}));
        m.open(MeshPeopleModel::Kind::Finish, blocked);
        QCOMPARE(MeshPeopleModel::askTitle(*m.ask()), QStringLiteral("Finish blocking Maya Chen?"));
        m.confirm(*m.ask());
        QVERIFY(waitUntil([&] { return !m.busy(); }));
        QCOMPARE(s.server().last().method, QByteArray("GET")); // the reload after
        QCOMPARE(*s.session->notice(), QStringLiteral("Maya Chen is blocked"));
        // With nothing left over, the toast loses its second half and unfinished() is empty.
        QVERIFY(m.data()->people.at(2).unfinished().isEmpty());
    }

    void blockBodyAndToasts()
    {
        QCOMPARE(PeopleText::blockBody(QStringLiteral("  lost laptop\t")), (QJsonObject{{"reason", "lost laptop"}}));
        QCOMPARE(PeopleText::blockBody(QStringLiteral("   ")), QJsonObject{});
        // Inc lists the devices first, then the keys. Without keys the "Still working" sentence is
        // left out.
        PGBlockResult r{PGBlockResult::Inc{{"laptop", "phone"}, {}}};
        QCOMPARE(PeopleText::actionToast(QStringLiteral("A is blocked"), r),
                 QStringLiteral("A is blocked, but the network refused part of it. Still signed in: laptop, phone. Try "
                                "again with \"Finish the block\"."));
        QCOMPARE(PeopleText::actionToast(QStringLiteral("X"), PGBlockResult{PGBlockResult::Inc{}}),
                 QStringLiteral("X, but the network refused part of it.  Try again with \"Finish the block\"."));
        // A body that is not JSON names nothing refused, so the plain text stays. An Inc with two
        // empty lists, as above, still counts as a partial refusal.
        QCOMPARE(PeopleText::actionToast(QStringLiteral("X"), PGBlockResult::fromBody("not json")), QStringLiteral("X"));
        // An unknown status word is shown as it came.
        QCOMPARE(PeopleText::status(QStringLiteral("new-word")).title, QStringLiteral("new-word"));
        QCOMPARE(PeopleText::waitingSub(1), QStringLiteral("1 device waiting; each waits up to 15 minutes"));
    }

    // menu() takes the person, the viewer's id and whether the viewer is the owner. The same
    // person gives different items for different viewers.
    void menuRules()
    {
        using I = MeshPeopleModel::Item;
        PGPerson owner = person("u-1", QStringLiteral("owner"));
        QCOMPARE(MeshPeopleModel::menu(owner, QStringLiteral("u-2"), false), QList<I>{}); // an admin can't block the owner
        QCOMPARE(MeshPeopleModel::menu(owner, QStringLiteral("u-2"), true), QList<I>{I::Block});
        QCOMPARE(MeshPeopleModel::menu(owner, QStringLiteral("u-1"), true), QList<I>{}); // not oneself
        PGPerson noUser = person("u-5");
        noUser.devices = {PGPersonDevice{QStringLiteral("d"), QStringLiteral("d"), {}, {}, {}, false, {}}};
        QCOMPARE(MeshPeopleModel::menu(noUser, std::nullopt, true), QList<I>{I::Block}); // no network name: no remove
    }

    // A sign-in id is one escaped segment; approve and reject toast.
    void decideEscapesTheId()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // A reference into the platform's state, so the prepended sign-in is one the server knows
        // when the decision arrives.
        auto& list = s.platform().state().meshPolicy.workspaces[QStringLiteral("acme")].signIns;
        lp::MeshSignIn waiting;
        waiting.id = QStringLiteral("a/b c");
        waiting.status = QStringLiteral("waiting");
        list.prepend(waiting);
        MeshPeopleModel m(s.session.get(), QStringLiteral("acme"));
        PGSignIn in;
        in.id = QStringLiteral("a/b c");
        m.decide(in, QStringLiteral("reject"));
        // The busy text is "r" for the reject followed by the raw id; escaping applies to the path
        // only.
        QCOMPARE(*m.busy(), QStringLiteral("ra/b c"));
        QVERIFY(waitUntil([&] { return !m.busy(); }));
        // {id} matches one segment. An unescaped slash would split the id in two and miss this
        // route.
        QVERIFY(s.server().count("POST", "/api/projects/{ws}/mesh/signins/{id}/{action}") == 1);
        bool escaped = false;
        // The journal keeps the path percent-encoded: "/" became %2F and the space %20.
        for (const lp::Request& r : s.server().journal())
            escaped = escaped || r.path == "/api/projects/acme/mesh/signins/a%2Fb%20c/reject";
        QVERIFY(escaped);
        QCOMPARE(*s.session->notice(), QStringLiteral("Sign-in refused"));
    }

    // Only a plain http(s) address goes into a command to paste.
    void commandAddress_data()
    {
        // The refused rows hold characters a shell would act on, or lack a web scheme or a host.
        // White space is among them because it would start a new argument.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("used");
        QTest::newRow("https") << "https://acme-net.mesh.bremlo.example" << true;
        QTest::newRow("http with port and path") << "http://10.0.0.1:8080/x" << true;
        QTest::newRow("command substitution") << "https://x.example/$(rm -rf ~)" << false;
        QTest::newRow("semicolon") << "https://x.example;reboot" << false;
        QTest::newRow("white space") << "https://x.example --authkey=evil" << false;
        QTest::newRow("backtick") << "https://x.example/`id`" << false;
        QTest::newRow("pipe") << "https://x.example|sh" << false;
        QTest::newRow("new line") << "https://x.example\nreboot" << false;
        QTest::newRow("another scheme") << "file:///etc/passwd" << false;
        QTest::newRow("no host") << "https://" << false;
    }
    void commandAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, used);
        // Both functions must agree: a refused address gives no command at all, not one with the
        // address cut.
        QCOMPARE(PeopleText::commandUrl(url).has_value(), used);
        QCOMPARE(PeopleText::signInCommand(url),
                 used ? std::optional<QString>(QStringLiteral("tailscale up --login-server=") + url) : std::nullopt);
    }
    void emptyAddressStillGivesTheCommand()
    {
        // No address is not a refused address: the command still comes, ending at the equals sign.
        QCOMPARE(PeopleText::signInCommand(QString()), std::optional<QString>(QStringLiteral("tailscale up --login-server=")));
    }

private:
    std::unique_ptr<ManualTimers> m_timers;
};

// The main function without a GUI still creates a core application, whose event loop the waits
// depend on.
QTEST_GUILESS_MAIN(TestMeshPeople)
#include "tst_meshpeople.moc"
