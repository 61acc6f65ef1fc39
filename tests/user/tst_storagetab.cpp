// The Storage tab of a service against the local platform: records, the
// owner rule, create/delete/remount, SFTP access with its one-time password,
// and the connection command.
#include "WideLists.h"
#include "Platform.h"
#include "Server.h"
#include "TabFixture.h"
#include "Wait.h"
#include "core/AppEvents.h"
#include "core/Session.h"
#include "kit/FileChooser.h"
#include "kit/feedback/Stat.h"
#include "user/tabs/storage/SFFileName.h"
#include "user/tabs/storage/SFTransfer.h"
#include "user/tabs/storage/StorageSnapshotRows.h"
#include "user/tabs/storage/StorageTab.h"
#include "user/tabs/storage/StorageVolumeCard.h"
#include "user/tabs/storage/StorageVolumeList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// Sets only the id, name and mount path and leaves the other fields at their defaults. The tests
// that use it never send the volume anywhere, so it need not exist on the platform.
SFVolume vol(const QString& id, const QString& name)
{
    SFVolume v;
    v.id = id;
    v.name = name;
    v.mountPath = QStringLiteral("/d");
    return v;
}

// Carries nothing but an id. With no creation time or file name, askTexts expects a dash for the
// date and snapshotFileNames expects a name made from the volume.
SFSnapshot snap(const QString& id)
{
    SFSnapshot s;
    s.id = id;
    return s;
}

// Text that is not a JSON object, an empty body included, comes back as an empty object. A request
// without a body and one with {} therefore compare equal, as in the check at the end of
// remountAcceptsNoContent.
QJsonObject bodyOf(const lp::Request& r) { return QJsonDocument::fromJson(r.body).object(); }

// The path as the server sees it, with the /api prefix. ApiPath values and the paths in error
// messages leave the prefix out, so the transfer tests add it when they script or look up a
// request.
const QString volumes = QStringLiteral("/api/projects/acme/services/api/volumes");

// Extra goes straight after the status and before the closing brace, so a non-empty value must
// start with its own comma. With "a", "active" and ,"sizeGB":10 the result ends in
// "status":"active","sizeGB":10}. The one arg call fills all places in a single pass, so a percent
// sign inside a value is not taken for a place marker.
QByteArray volumeJson(const QString& id, const QString& status, const QString& extra = {})
{
    return QStringLiteral(R"({"id":"%1","name":"n-%1","mountPath":"/d","status":"%2"%3})")
        .arg(id, status, extra)
        .toUtf8();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, each _data slot filling the table
// for the slot of the same name. Tests script replies on the local server, open a tab, act through
// its model and then compare the tab's state with the requests in the server's journal. The
// platform's volumes outlive a single test: createSendsOwnerAndResetsForm leaves the volume
// "media" behind and deleteConfirmsAndDropsPassword looks it up, so those two must keep their
// order and cannot run apart.
class TestStorageTab : public QObject {
    Q_OBJECT

    TabFixture fx;
    // Stands in for the save dialog. A test sets the answer before it starts a download, then
    // reads the recorded request to see which name was proposed.
    ScriptedFileChooser m_chooser;
    // Shared by the transfer tests and removed with its contents when this object is destroyed.
    // Each test uses its own file names, and the checks for leftovers filter by those names.
    QTemporaryDir m_dir;

    // The node is the service "api", which is what makes the requests match the volumes path
    // above. Tests read the volume list straight after this call, so a reply meant for the first
    // load has to be scripted before it. The caller owns the tab, which goes away at the end of
    // the test.
    std::unique_ptr<StorageTab> open()
    {
        return fx.showLoaded<StorageTab>(CanvasNode(TabFixture::service(QStringLiteral("api"))), {720, 900});
    }

private slots:
    // A failed check here makes Qt Test skip all the test functions, so none of them runs against
    // a platform that did not start.
    void initTestCase()
    {
        QVERIFY(fx.ready());
        FileChooser::install(&m_chooser);
    }

    // The chooser is taken out first because the installed pointer refers to a member of this
    // object and must not be left behind when the object goes.
    void cleanupTestCase()
    {
        FileChooser::install(nullptr);
        fx.end();
    }

    // Qt Test calls this before each test function and again before each data row, so rows of one
    // table do not start from the state the previous row left.
    void init()
    {
        fx.reset();
    }

    // ---- records -------------------------------------------------------------

    void volumeListDecoding_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("minimal") << QByteArray(R"({"volumes":[{"id":"a","name":"b","mountPath":"/c"}]})") << true;
        // One bad volume fails the whole list: the parse gives no value at all, not a list with
        // the owner left out. The same holds for the text in place of a boolean in the next row.
        QTest::newRow("owner without gid") << QByteArray(R"({"volumes":[{"id":"a","name":"b","mountPath":"/c","owner":{"uid":33}}]})") << false;
        QTest::newRow("enabled as text") << QByteArray(R"({"volumes":[{"id":"a","name":"b","mountPath":"/c","access":{"enabled":"yes"}}]})") << false;
        // An explicit null counts as a missing field, so it is accepted where a value of the wrong
        // type is not.
        QTest::newRow("null schedule") << QByteArray(R"({"volumes":[{"id":"a","name":"b","mountPath":"/c","snapshotSchedule":null}]})") << true;
        // Retention has to be a whole number. 7.5 is refused and not cut to 7.
        QTest::newRow("fractional retention") << QByteArray(R"({"volumes":[{"id":"a","name":"b","mountPath":"/c","snapshotRetention":7.5}]})") << false;
        // The volumes key is required, so an empty object is an error and not an empty list.
        QTest::newRow("no list") << QByteArray(R"({})") << false;
    }
    void volumeListDecoding()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QCOMPARE(dec::parse<SFVolumeList>(body).has_value(), ok);
    }

    void nullableReplies()
    {
        // Two optionals are nested here. The outer one says whether the text could be decoded, the
        // inner one whether the reply was something other than null. "null" gives a filled outer
        // and an empty inner value, while "{}" fills both and leaves the fields inside unset.
        auto u = dec::parse<std::optional<SFVolumeUsage>>("null");
        QVERIFY(u && !*u);
        auto e = dec::parse<std::optional<SFVolumeUsage>>("{}");
        QVERIFY(e && *e && !(*e)->pct);
        auto s = dec::parse<std::optional<SFSnapshotList>>("{}");
        QVERIFY(s && *s && !(*s)->snapshots);
    }

    void gbLabel_data()
    {
        QTest::addColumn<std::optional<double>>("gb");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << std::optional<double>(10.0) << "10 GB";
        QTest::newRow("zero") << std::optional<double>(0.0) << "0 GB";
        QTest::newRow("half") << std::optional<double>(0.5) << "0.5 GB";
        // Whether decimals are shown depends on the value before rounding. 1.96 is not whole, so
        // it keeps one decimal and becomes 2.0, whereas 10.0 is whole and loses it.
        QTest::newRow("rounds up") << std::optional<double>(1.96) << "2.0 GB";
        QTest::newRow("absent") << std::optional<double>() << QStringLiteral("\u2014");
        // Infinity has no integer form, so a test for whole numbers that converts to an integer
        // would be undefined for it. This row pins the printed text.
        QTest::newRow("infinite") << std::optional<double>(qInf()) << "inf GB";
    }
    void gbLabel()
    {
        QFETCH(std::optional<double>, gb);
        QFETCH(QString, text);
        QCOMPARE(sfGB(gb), text);
    }

    // ---- rules ---------------------------------------------------------------

    void ownerRule_data()
    {
        QTest::addColumn<QString>("text");
        // Valid and present are separate because the result is nested: the outer optional is empty
        // for text that breaks the rule, the inner one for text that names no owner. Blank input
        // is valid but not present.
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("uid");
        QTest::addColumn<qint64>("gid");
        // A single number serves as both ids, so "33" means uid 33 and gid 33.
        QTest::newRow("one") << "33" << true << true << qint64(33) << qint64(33);
        // The leading character is a no-break space, so trimming has to cover more than ASCII
        // blanks. What remains, 1000:1001, splits into uid and gid.
        QTest::newRow("two, spaced") << QStringLiteral("\u00a01000:1001 ") << true << true << qint64(1000) << qint64(1001);
        QTest::newRow("empty") << "" << true << false << qint64(0) << qint64(0);
        QTest::newRow("spaces") << "   " << true << false << qint64(0) << qint64(0);
        // Twenty digits do not fit in 64 bits. In the gid place such a number falls back to the
        // uid, giving 1000 and 1000; in the uid place, as in the list below, the whole text is
        // refused.
        QTest::newRow("gid too large") << "1000:99999999999999999999" << true << true << qint64(1000) << qint64(1000);
        // Each text doubles as its row name. The last one holds Arabic-Indic digits, which count
        // as digits in Unicode but are refused here: only ASCII 0 to 9 pass. A sign, an inner
        // space or an empty half is refused too.
        for (const char* bad : {"1000:", ":1000", "1:2:3", "-1", "+5", "10 00", "uid", "33:abc", "99999999999999999999",
                                "\u0661\u0662"})
            QTest::newRow(bad) << QString::fromUtf8(bad) << false << false << qint64(0) << qint64(0);
        // Spaces around the number are trimmed but a line break is not, so it reaches the digit
        // check and the text is refused.
        QTest::newRow("line break kept") << "33\n" << false << false << qint64(0) << qint64(0);
    }
    void ownerRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, present);
        QFETCH(qint64, uid);
        QFETCH(qint64, gid);
        const auto r = StorageModel::parseOwner(text);
        QCOMPARE(r.has_value(), valid);
        // Each level is opened only after the one above it is known to hold a value, since reading
        // through an empty optional is undefined.
        if (valid) {
            QCOMPARE(r->has_value(), present);
            if (present)
                QCOMPARE(**r, (StorageModel::OwnerIds{uid, gid}));
        }
    }

    void accessCommand_data()
    {
        QTest::addColumn<QByteArray>("access");
        QTest::addColumn<QString>("command"); // "" = no command shown
        QTest::newRow("sftp") << QByteArray(R"({"protocol":"sftp","host":"h.example","port":2222,"username":"u_1"})")
                              << "sftp -P 2222 u_1@h.example";
        // Without a protocol the access is treated as SFTP, and the port is written out even when
        // it is the usual 22.
        QTest::newRow("no protocol") << QByteArray(R"({"host":"h","port":22,"username":"u"})") << "sftp -P 22 u@h";
        // The FTP form takes the port as a second argument and needs no user name, so this row
        // leaves the user out and still gets a command.
        QTest::newRow("ftp") << QByteArray(R"({"protocol":"ftp","host":"h","port":21})") << "ftp h 21";
        QTest::newRow("all missing") << QByteArray(R"({})") << "";
        // The command is meant to be pasted into a shell, so a host with characters a shell would
        // act on gives no command at all. It is not quoted or cleaned up.
        QTest::newRow("shell in host") << QByteArray(R"({"host":"h;rm -rf ~","port":22,"username":"u"})") << "";
        // Written with escapes because the text contains a closing parenthesis followed by a
        // quote, which would end a raw string literal early.
        QTest::newRow("shell in user") << QByteArray("{\"host\":\"h\",\"port\":22,\"username\":\"$(id)\"}") << "";
        // This host has no shell characters, but a leading dash could make a program read it as an
        // option, so it is refused as well.
        QTest::newRow("option as host") << QByteArray(R"({"host":"-oProxyCommand=x","port":22,"username":"u"})") << "";
        QTest::newRow("ftp, odd host") << QByteArray(R"({"protocol":"ftp","host":"a b","port":21})") << "";
    }
    void accessCommand()
    {
        QFETCH(QByteArray, access);
        QFETCH(QString, command);
        const auto a = dec::parse<SFVolume::Access>(access);
        QVERIFY(a);
        const auto c = StorageModel::accessCommand(*a);
        // The missing command is folded into an empty string, which lets one text column describe
        // both outcomes.
        QCOMPARE(c.value_or(QString()), command);
    }

    void askTexts()
    {
        // The pure text functions need no tab or server, so this volume is built by hand. Its name
        // appears between quotes in the title.
        SFVolume v = vol(QStringLiteral("v1"), QStringLiteral("uploads"));
        using K = StorageTab::Ask::Kind;
        QCOMPARE(StorageModel::askTitle(StorageTab::Ask{K::DeleteVolume, v, std::nullopt}),
                 QStringLiteral("Delete volume \"uploads\"?"));
        // Having no question open is a normal state and gives an empty title.
        QCOMPARE(StorageModel::askTitle(std::nullopt), QString());
        const StorageTab::Ask del{K::DeleteSnapshot, v, snap(QStringLiteral("s1"))};
        QCOMPARE(StorageModel::askMessage(del),
                 QStringLiteral("The snapshot from \u2014 is removed and cannot be restored afterwards."));
        // Identities differ by case and by target.
        QVERIFY(StorageTab::Ask({K::DeleteVolume, v, std::nullopt}).id() != StorageTab::Ask({K::DisableAccess, v, std::nullopt}).id());
        // Both questions name the same volume and the same snapshot, so the kind alone has to make
        // the ids differ.
        QVERIFY(del.id() != StorageTab::Ask({K::Restore, v, snap(QStringLiteral("s1"))}).id());
    }

    // ---- the tab against the platform ----------------------------------------

    void loadShowsTotalsAndAsksUsageOnlyForActive()
    {
        // Size is added up over both volumes whatever their status: 10 + 2.5 = 12.5 GB. Only b has
        // a cost, and the missing one counts as nothing, which leaves $1.00. The volume that is
        // still provisioning comes first in the list, so choosing b as primary cannot be a matter
        // of position.
        fx.server().script("GET", volumes,
                           lp::Reply::raw(200, "{\"volumes\":[" + volumeJson("a", "provisioning", R"(,"sizeGB":10)") + ","
                                                   + volumeJson("b", "active", R"(,"sizeGB":2.5,"estimatedMonthlyCost":1)") + "]}"));
        fx.server().script("GET", volumes + QStringLiteral("/b/usage"), lp::Reply::raw(200, R"({"pct":74.9})"));
        auto tab = open();
        QCOMPARE(tab->volumes().size(), 2);
        QCOMPARE(tab->stats().at(0)->value(), QStringLiteral("12.5 GB"));
        QCOMPARE(tab->stats().at(1)->value(), QStringLiteral("$1.00"));
        QCOMPARE(tab->stats().at(3)->value(), QStringLiteral("Manual"));
        QCOMPARE(tab->model()->primary()->id, QStringLiteral("b"));
        // Usage is read after the list has arrived, so the test waits for b's figure before it
        // looks at the journal. Checking sooner could find no request for a merely because none
        // had been sent yet.
        QVERIFY(waitUntil([&] { return tab->model()->usage().contains(QStringLiteral("b")); }));
        QVERIFY(fx.sent("GET", volumes + QStringLiteral("/a/usage")).isEmpty());
        QCOMPARE(fx.sent("GET", volumes + QStringLiteral("/b/usage")).size(), 1);
    }

    void failedReloadKeepsCardsAndNotice()
    {
        auto tab = open();
        const int before = int(tab->volumes().size());
        QVERIFY(before > 0);
        // A scripted reply without a count answers one request. The second load below gets the
        // platform's own answer again without any further setup, which is how the test shows that
        // a good load clears the message.
        fx.server().script("GET", volumes, lp::Reply::message(500, QStringLiteral("Disk service down")));
        // Created after open(), so the first load is not recorded. Each wait() needs a new signal,
        // which allows the same spy to serve both loads.
        QSignalSpy done(tab.get(), &StorageTab::loadFinished);
        tab->model()->load();
        QVERIFY(done.wait(kWaitMs));
        QCOMPARE(tab->problem(), std::optional<QString>(QStringLiteral("Disk service down")));
        // A failed load leaves the last good list in place; only the message changes.
        QCOMPARE(int(tab->volumes().size()), before);
        tab->model()->load();
        QVERIFY(done.wait(kWaitMs));
        QVERIFY(!tab->problem());
    }

    void createSendsOwnerAndResetsForm()
    {
        auto tab = open();
        tab->model()->toggleAdd();
        // The spaces around the name are there to be trimmed: the request further down must carry
        // "media".
        tab->model()->setNameField(QStringLiteral("  media "));
        tab->model()->setMountPathField(QStringLiteral("/srv/media"));
        // The setter limits the value at once, so 5000 is stored as 1000 before anything is sent.
        // The size is then set to 3 to have a distinct number to find in the request.
        tab->model()->setSizeField(5000);
        QCOMPARE(tab->model()->sizeField(), 1000);
        tab->model()->setSizeField(3);
        tab->model()->setOwnerField(QStringLiteral(" 33 "));
        tab->model()->create();
        // The flag goes up inside create(), before any reply, so the state can be checked without
        // waiting.
        QVERIFY(tab->model()->isCreating());
        QVERIFY(waitAction(tab.get(), QStringLiteral("create")));
        const auto posts = fx.sent("POST", volumes);
        QCOMPARE(posts.size(), 1);
        const QJsonObject b = bodyOf(posts.first());
        QCOMPARE(b.value("name").toString(), QStringLiteral("media"));
        QCOMPARE(b.value("sizeGB").toInt(), 3);
        QCOMPARE(b.value("ownerUid").toInt(), 33);
        QCOMPARE(b.value("ownerGid").toInt(), 33);
        // This wording follows from the platform's own reply. A bare {} leads to the other notice,
        // the one asking for a remount, as the rows of createReplies show.
        QCOMPARE(tab->notice(), std::optional<QString>(QStringLiteral("Volume created and mounted into the running service.")));
        QVERIFY(!tab->model()->isAddShown());
        QVERIFY(tab->model()->nameField().isEmpty());
        // The mount path goes back to its default, not to an empty text as the name does.
        QCOMPARE(tab->model()->mountPathField(), QStringLiteral("/data"));
        QVERIFY(!tab->model()->isCreating());
    }

    void badOwnerSendsNothing()
    {
        auto tab = open();
        tab->model()->toggleAdd();
        tab->model()->setNameField(QStringLiteral("x"));
        tab->model()->setOwnerField(QStringLiteral("1:2:3"));
        tab->model()->create();
        // The owner is checked before a request is made, so the message is there as soon as
        // create() returns. The form stays open with the user's input.
        QCOMPARE(tab->problem(), std::optional<QString>(StorageModel::ownerMessage()));
        QVERIFY(!tab->model()->isCreating());
        QVERIFY(tab->model()->isAddShown());
        // A full load gives a wrongly sent POST time to reach the server. Looking at the journal
        // right after create() would prove little, because requests travel through the event loop.
        tab->model()->load();
        // The spy connects only after load() has returned. This works because loadFinished comes
        // later from the event loop; if it were emitted inside load(), the wait would time out.
        QVERIFY(QSignalSpy(tab.get(), &StorageTab::loadFinished).wait(kWaitMs));
        QVERIFY(fx.sent("POST", volumes).isEmpty());
    }

    void createReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("problem");
        // The reply has no volume and says nothing about mounting, so the notice tells the user to
        // remount or redeploy.
        QTest::newRow("{}") << 200 << QByteArray("{}")
                            << "Volume created. Click \"Remount\" or redeploy to mount it." << "";
        // An empty 2xx is the server having created the volume: not a failure.
        QTest::newRow("empty 201") << 201 << QByteArray() << "Volume created. Click \"Remount\" or redeploy to mount it."
                                   << "";
        // A success status is not enough: the body must be an object when there is one. The
        // message names the path without the /api prefix.
        QTest::newRow("array") << 200 << QByteArray("[]") << ""
                               << "Unexpected response from /projects/acme/services/api/volumes.";
        QTest::newRow("402") << 402 << QByteArray(R"({"message":"Upgrade to add volumes"})") << ""
                             << "Upgrade to add volumes";
    }
    void createReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, notice);
        QFETCH(QString, problem);
        fx.server().script("POST", volumes, lp::Reply::raw(status, body));
        auto tab = open();
        tab->model()->toggleAdd();
        tab->model()->setNameField(QStringLiteral("x"));
        tab->model()->create();
        QVERIFY(waitAction(tab.get(), QStringLiteral("create")));
        QCOMPARE(tab->notice().value_or(QString()), notice);
        QCOMPARE(tab->problem().value_or(QString()), problem);
        // The form closes on success and stays open on failure, so a row with a problem text
        // expects it to be visible still.
        QCOMPARE(tab->model()->isAddShown(), !problem.isEmpty());
    }

    void remountAcceptsNoContent()
    {
        auto tab = open();
        tab->model()->remount();
        // Set by the call itself and cleared when the reply is in, so it has to be read on both
        // sides of the wait.
        QVERIFY(tab->model()->isRemounting());
        QVERIFY(waitAction(tab.get(), QStringLiteral("remount")));
        QCOMPARE(tab->notice(), std::optional<QString>(QStringLiteral("Volumes remounted into the running service.")));
        QVERIFY(!tab->model()->isRemounting());
        QCOMPARE(bodyOf(fx.sent("POST", volumes + QStringLiteral("/remount")).first()), QJsonObject());
    }

    void accessPasswordLivesOnlyInTheTab()
    {
        fx.server().script("GET", volumes, lp::Reply::raw(200, "{\"volumes\":[" + volumeJson("v1", "active") + "]}"));
        auto tab = open();
        const SFVolume v = tab->volumes().first();
        // Only this reply carries the password. The list scripted next has none, so a password
        // found after the reload must have been kept by the model.
        fx.server().script("POST", volumes + QStringLiteral("/v1/access"),
                           lp::Reply::raw(200, "{\"volume\":" + volumeJson("v1", "active", R"(,"access":{"enabled":true,"password":"s3cret"})") + "}"));
        // The count of -1 keeps this reply in force for the later reloads in this test. It also
        // switches the protocol to ftp, which the last part relies on.
        fx.server().script("GET", volumes,
                           lp::Reply::raw(200, "{\"volumes\":[" + volumeJson("v1", "active", R"(,"access":{"enabled":true,"protocol":"ftp","host":"h","port":21,"username":"u"})") + "]}"),
                           -1);
        tab->model()->toggleAccess(v, true);
        QCOMPARE(tab->model()->busyId(), std::optional<QString>(QStringLiteral("v1")));
        QVERIFY(waitAction(tab.get(), QStringLiteral("access")));
        QVERIFY(!tab->model()->busyId());
        QCOMPARE(tab->model()->passwords().value(QStringLiteral("v1")), QStringLiteral("s3cret"));
        // Turning access on asks for sftp: the volume passed in came from the first list, which
        // had no access data to take a protocol from.
        QCOMPARE(bodyOf(fx.sent("POST", volumes + QStringLiteral("/v1/access")).first()),
                 (QJsonObject{{"enabled", true}, {"protocol", "sftp"}}));
        // The row shows bullets, never the password, until revealed.
        auto* row = tab->findChild<QWidget*>(QStringLiteral("password"));
        QVERIFY(row);

        // A failed disable keeps the password and shows the message.
        const SFVolume on = tab->volumes().first();
        fx.server().script("POST", volumes + QStringLiteral("/v1/access"), lp::Reply::message(500, QStringLiteral("busy")));
        // Disabling goes through a confirmation. ask() only records the question, and the request
        // leaves after answer(true), which is also how the other destructive actions are driven.
        tab->ask({StorageTab::Ask::Kind::DisableAccess, on, std::nullopt});
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Disable SFTP access to \"n-v1\"?"));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(tab.get(), QStringLiteral("access")));
        QCOMPARE(tab->problem(), std::optional<QString>(QStringLiteral("busy")));
        // Access is still on after the failed request, so the password is still needed. It cannot
        // be fetched again from the list.
        QVERIFY(tab->model()->passwords().contains(QStringLiteral("v1")));

        // Turning off sends the volume's own protocol and drops the password.
        fx.server().script("POST", volumes + QStringLiteral("/v1/access"), lp::Reply::raw(200, "{}"));
        // Calling the model directly skips the confirmation, which was already covered above.
        tab->model()->toggleAccess(on, false);
        QVERIFY(waitAction(tab.get(), QStringLiteral("access")));
        // By now the journal holds three POSTs to this path, so the last one is taken. Its
        // protocol comes from the reloaded volume, ftp, and not from the default used for turning
        // access on.
        QCOMPARE(bodyOf(fx.sent("POST", volumes + QStringLiteral("/v1/access")).last()).value("protocol").toString(),
                 QStringLiteral("ftp"));
        QVERIFY(tab->model()->passwords().isEmpty());
    }

    void deleteConfirmsAndDropsPassword()
    {
        auto tab = open();
        // The volume made by createSendsOwnerAndResetsForm.
        SFVolume v;
        // Looked up by name because the platform chose the id when the volume was created.
        for (const auto& x : tab->volumes())
            if (x.name == QLatin1String("media"))
                v = x;
        QVERIFY(v.isActive());
        // Access is turned on first so that there is a password to lose. Otherwise the check after
        // the delete would pass without showing anything.
        tab->model()->toggleAccess(v, true);
        QVERIFY(waitAction(tab.get(), QStringLiteral("access")));
        QVERIFY(tab->model()->passwords().contains(v.id));
        tab->ask({StorageTab::Ask::Kind::DeleteVolume, v, std::nullopt});
        QCOMPARE(fx.confirmer.asked().last().confirm, QStringLiteral("Delete volume"));
        QVERIFY(fx.confirmer.answer(true));
        // The volume is marked busy as soon as the answer is given, before the server has replied.
        QCOMPARE(tab->model()->busyId(), std::optional<QString>(v.id));
        QVERIFY(waitAction(tab.get(), QStringLiteral("delete")));
        QCOMPARE(tab->notice(), std::optional<QString>(QStringLiteral("Volume deleted. It unmounts on the next deploy.")));
        QVERIFY(!tab->model()->passwords().contains(v.id));
        for (const auto& left : tab->volumes())
            QVERIFY(left.id != v.id);
    }

    void cancelledConfirmationSendsNothing()
    {
        auto tab = open();
        tab->ask({StorageTab::Ask::Kind::DeleteVolume, tab->volumes().first(), std::nullopt});
        QVERIFY(fx.confirmer.answer(false));
        // The load serves as a fence: a DELETE sent in spite of the refusal would have time to
        // show up in the journal.
        tab->model()->load();
        QVERIFY(QSignalSpy(tab.get(), &StorageTab::loadFinished).wait(kWaitMs));
        for (const auto& r : fx.server().journal())
            QVERIFY(r.method != "DELETE");
    }

    void dotIdIsRefusedUnsent()
    {
        // Used as a path segment, this id would make the delete address the parent once dot
        // segments are resolved, which is the service and not a volume.
        fx.server().script("GET", volumes, lp::Reply::raw(200, "{\"volumes\":[" + volumeJson("..", "active") + "]}"));
        auto tab = open();
        tab->ask({StorageTab::Ask::Kind::DeleteVolume, tab->volumes().first(), std::nullopt});
        QVERIFY(fx.confirmer.answer(true));
        // The refusal is reported through the same end of action as a server error, so the usual
        // wait works although no request goes out.
        QVERIFY(waitAction(tab.get(), QStringLiteral("delete")));
        QCOMPARE(tab->problem(), std::optional<QString>(QStringLiteral("Invalid name")));
        for (const auto& r : fx.server().journal())
            QVERIFY(r.method != "DELETE");
    }

    // ---- snapshots -----------------------------------------------------------

    void nextSnapshot_data()
    {
        QTest::addColumn<QByteArray>("volume");
        QTest::addColumn<QString>("label");
        // The clock stands at 2026-01-01 12:00 UTC.
        QTest::newRow("manual") << QByteArray(R"({"id":"a","name":"b","mountPath":"/c","lastSnapshotAt":"2026-01-01T11:00:00Z"})")
                                << QStringLiteral("\u2014");
        // A daily schedule with no earlier snapshot has no time to count from, so the label names
        // the condition and not a duration.
        QTest::newRow("never ran") << QByteArray(R"({"id":"a","name":"b","mountPath":"/c","snapshotSchedule":"daily"})")
                                   << "after first run";
        // Daily means 24 hours after the last one. 11:00 on December 31 plus a day is 11:00 on
        // January 1, an hour before the clock, so the snapshot is due.
        QTest::newRow("25 hours ago") << QByteArray(R"({"id":"a","name":"b","mountPath":"/c","snapshotSchedule":"daily","lastSnapshotAt":"2025-12-31T11:00:00Z"})")
                                      << "due now";
        // The next one falls at 11:00 on January 2, 23 hours after noon on the 1st. The time here
        // has milliseconds, so both forms of the timestamp must be read.
        QTest::newRow("an hour ago") << QByteArray(R"({"id":"a","name":"b","mountPath":"/c","snapshotSchedule":"daily","lastSnapshotAt":"2026-01-01T11:00:00.000Z"})")
                                     << "in 23h 0m";
        // The next one is at 17:03:59, which is 5 hours, 3 minutes and 59 seconds away. Seconds
        // are dropped, not rounded up to 4 minutes.
        QTest::newRow("minutes cut") << QByteArray(R"({"id":"a","name":"b","mountPath":"/c","snapshotSchedule":"daily","lastSnapshotAt":"2025-12-31T17:03:59Z"})")
                                     << "in 5h 3m";
        // A time that cannot be read is treated like a missing one.
        QTest::newRow("unparsable") << QByteArray(R"({"id":"a","name":"b","mountPath":"/c","snapshotSchedule":"daily","lastSnapshotAt":"yesterday"})")
                                    << "after first run";
    }
    void nextSnapshot()
    {
        QFETCH(QByteArray, volume);
        QFETCH(QString, label);
        const auto v = dec::parse<SFVolume>(volume);
        QVERIFY(v);
        // The fixture's clock is passed in, so the expected labels do not depend on the real time
        // of day.
        QCOMPARE(StorageModel::nextSnapshotLabel(*v, fx.timers.now()), label);
    }

    void saveNames_data()
    {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "report.pdf" << "report.pdf";
        // Only the part after the last separator survives, and the next row shows that a backslash
        // counts as a separator on every platform.
        QTest::newRow("folders") << "a/b/c.tar.gz" << "c.tar.gz";
        QTest::newRow("backslash") << "..\\..\\evil.sh" << "evil.sh";
        QTest::newRow("dot dot") << ".." << "download";
        QTest::newRow("dot") << "." << "download";
        // Nothing follows the last slash, so the result would be empty and the fallback name takes
        // its place. The rows with dots or blanks alone end the same way.
        QTest::newRow("trailing slash") << "dir/" << "download";
        // Leading dots are removed, so a proposed name cannot create a hidden file.
        QTest::newRow("hidden") << ".bashrc" << "bashrc";
        // The line break, the bell and the right-to-left override U+202E are dropped without a
        // replacement. The last of these can make a name look as if it had a different ending.
        QTest::newRow("control") << QStringLiteral("a\nb\u0007c\u202Etxt") << "abctxt";
        QTest::newRow("empty") << "" << "download";
        QTest::newRow("spaces") << "   " << "download";
        // The limit of 255 counts UTF-8 bytes, and one x is one byte. In the next row 84
        // characters of three bytes make 252, and .gz brings it to 255: the name is shortened in
        // front of the last extension, so .tar is lost and .gz kept.
        QTest::newRow("long") << QString(300, QLatin1Char('x')) << QString(255, QLatin1Char('x'));
        // 255 bytes at a character boundary: 200 CJK characters are 600 bytes.
        QTest::newRow("CJK") << QString(200, QChar(0x6587)) + ".tar.gz" << QString(84, QChar(0x6587)) + ".gz";
        // Each emoji takes four bytes, so 63 of them make 252 and a 64th would reach 256. In a
        // QString each is a surrogate pair, and the cut must not fall inside one.
        QTest::newRow("emoji") << QString::fromUtf8("\U0001F4E6").repeated(100)
                               << QString::fromUtf8("\U0001F4E6").repeated(63);
    }
    void saveNames()
    {
        QFETCH(QString, proposed);
        QFETCH(QString, safe);
        QCOMPARE(SFFileName::safe(proposed), safe);
    }

    void snapshotFileNames()
    {
        SFVolume v = vol(QStringLiteral("v"), QStringLiteral("data"));
        SFSnapshot s = snap(QStringLiteral("s"));
        QCOMPARE(StorageTab::snapshotFileName(v, s), QStringLiteral("data-snapshot.tar.gz"));
        // A file name that is present but empty is treated like an absent one.
        s.filename = QString();
        QCOMPARE(StorageTab::snapshotFileName(v, s), QStringLiteral("data-snapshot.tar.gz"));
        s.filename = QStringLiteral("x/y/data-1.tar.gz");
        QCOMPARE(StorageTab::snapshotFileName(v, s), QStringLiteral("data-1.tar.gz"));
        // The volume name goes through the same cleaning as a server's file name.
        // "../..-snapshot.tar.gz" is cut to "..-snapshot.tar.gz" at the slash, then loses its
        // leading dots.
        v.name = QStringLiteral("../..");
        s.filename.reset();
        QCOMPARE(StorageTab::snapshotFileName(v, s), QStringLiteral("-snapshot.tar.gz"));
    }

    void snapshotListFoldsAfterFive()
    {
        QByteArray list = "{\"snapshots\":[";
        // Six is one more than the folded list shows, the smallest number that brings up the
        // button.
        for (int i = 0; i < 6; ++i)
            list += (i ? "," : "") + QStringLiteral(R"({"id":"s%1","status":"completed","createdAt":"2026-01-01T00:00:00Z"})").arg(i).toUtf8();
        list += "]}";
        fx.server().script("GET", volumes, lp::Reply::raw(200, "{\"volumes\":[" + volumeJson("v1", "active") + "]}"));
        fx.server().script("GET", volumes + QStringLiteral("/v1/snapshots"), lp::Reply::raw(200, list));
        auto tab = open();
        QVERIFY(waitUntil([&] { return tab->snaps().value(QStringLiteral("v1")).size() == 6; }));
        // Rows of the current drawing (replaced ones are hidden until deleted).
        // Folded, a row widget each; all of them, one painted list.
        auto rows = [&] {
            int n = 0;
            for (QWidget* w : tab->findChildren<QWidget*>(QStringLiteral("snapshotRow")))
                n += w->isVisibleTo(tab.get()) ? 1 : 0;
            for (StorageSnapshotRows* l : tab->findChildren<StorageSnapshotRows*>())
                n += l->isVisibleTo(tab.get()) ? l->rows() : 0;
            return n;
        };
        // Snapshots can be in the model before the cards are drawn again, so the visible rows are
        // polled and not read once.
        QTRY_COMPARE(rows(), 5);
        // Looks for a visible button because one from an earlier drawing may still exist until its
        // deferred deletion has run.
        auto more = [&]() -> QAbstractButton* {
            for (QAbstractButton* b : tab->findChildren<QAbstractButton*>(QStringLiteral("moreSnapshots")))
                if (b->isVisibleTo(tab.get()))
                    return b;
            return nullptr;
        };
        QTRY_VERIFY(more());
        QCOMPARE(more()->text(), QStringLiteral("+1 more"));
        tab->model()->toggleAllSnaps(QStringLiteral("v1"));
        QTRY_COMPARE(rows(), 6);
        // A delete removes the row at once, without a reload; at five the button goes.
        const SFVolume v = tab->volumes().first();
        // Emptied before the delete so that the check for snapshot requests further down sees only
        // what the delete caused, not the read from opening the tab.
        fx.server().clearJournal();
        fx.server().script("DELETE", volumes + QStringLiteral("/v1/snapshots/s2"), lp::Reply::empty(204));
        // The list keeps the server's order, so index 2 is s2, the snapshot whose DELETE is
        // scripted above.
        tab->model()->deleteSnapshot(v, tab->snaps().value(QStringLiteral("v1")).at(2));
        QVERIFY(waitAction(tab.get(), QStringLiteral("deleteSnapshot")));
        QCOMPARE(tab->snaps().value(QStringLiteral("v1")).size(), 5);
        QVERIFY(fx.sent("GET", volumes + QStringLiteral("/v1/snapshots")).isEmpty());
        QTRY_COMPARE(rows(), 5);
        QTRY_VERIFY(!more());
    }

    // Thousands of volumes, each with thousands of snapshots: only the
    // volumes in view have a card (and have their usage and snapshots read);
    // End reaches the last volume, whose buttons act on it; a reload keeps
    // the current volume in view; all of a volume's snapshots are one
    // painted list whose last row acts on its own snapshot.
    void thousandsOfVolumesBuildOnlyTheCardsInView()
    {
        constexpr int kRows = 3000;
        // Declared before the tab, so it is destroyed after it and the long lists stay in place
        // for as long as the tab can ask for them.
        const WideLists wide(fx.platform(), kRows);
        auto tab = open();
        QCOMPARE(tab->volumes().size(), kRows);
        StorageVolumeList* list = tab->volumeList();
        QVERIFY(list);
        QCOMPARE(list->count(), kRows);
        // Replaced cards are removed with deleteLater and would still be found as children.
        // Sending the deferred deletions by hand makes the count cover live cards only; the same
        // call precedes the later counts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto cards = [&] { return int(tab->findChildren<StorageVolumeCard*>().size()); };
        const auto [first, last] = list->rowsInView();
        QCOMPARE(first, 0);
        QVERIFY(last >= 0 && last < 20);
        QVERIFY(cards() > 0);
        // Both ends of the range are included, hence the + 1: rows 0 to 3 would allow four cards.
        QVERIFY(cards() <= last - first + 1);
        QVERIFY(waitUntil([&] { return !tab->model()->usage().isEmpty(); }));
        int usageAsked = 0;
        for (const auto& r : fx.server().journal())
            usageAsked += r.method == "GET" && r.path.endsWith("/usage") ? 1 : 0;
        QVERIFY(usageAsked > 0);
        // Requests are held to the same bound as cards, since a card in view is what causes its
        // volume to be read. Without it, opening the tab would send 3000 usage requests.
        QVERIFY(usageAsked <= last - first + 1);

        // End: the last volume is current, its card built and in view.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentRow(), kRows - 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(cards() <= 20);
        StorageVolumeCard* lastCard = list->cardAt(kRows - 1);
        QVERIFY(lastCard);
        QVERIFY(list->viewport()->rect().intersects(lastCard->geometry()));
        const SFVolume lastVolume = tab->volumes().last();
        auto* del = lastCard->findChild<QAbstractButton*>(QStringLiteral("delete"));
        QVERIFY(del);
        // Pressing the real button shows that the card is tied to its own row. The title must name
        // the last volume, and the refusal below leaves it in place for the following steps.
        del->click();
        QCOMPARE(fx.confirmer.asked().last().title,
                 StorageModel::askTitle(StorageTab::Ask{StorageTab::Ask::Kind::DeleteVolume, lastVolume, std::nullopt}));
        QVERIFY(fx.confirmer.answer(false));

        // A reload keeps the last volume current and in view.
        QSignalSpy done(tab.get(), &StorageTab::loadFinished);
        tab->model()->load();
        QVERIFY(done.wait(kWaitMs));
        QCOMPARE(list->currentRow(), kRows - 1);
        QVERIFY(list->cardAt(kRows - 1));
        // The current row alone would not prove that the list kept its scroll position, so the
        // last row in view is compared as well.
        QCOMPARE(list->rowsInView().second, kRows - 1);

        // Home, then Page Down moves on by the volumes in view.
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(list->cardAt(0));
        QTest::keyClick(list, Qt::Key_PageDown);
        QVERIFY(list->currentRow() > 0);
        QVERIFY(list->cardAt(list->currentRow()));

        // Tab from the last control of the last card in view goes on to the
        // next volume's card, built and brought into view; Shift+Tab back.
        QTest::keyClick(list, Qt::Key_Home);
        // Keyboard focus is only handed out in an active window, and the Tab key steps below
        // depend on it.
        tab->activateWindow();
        const int edgeRow = list->rowsInView().second;
        QVERIFY(edgeRow + 1 < kRows);
        StorageVolumeCard* edge = list->cardAt(edgeRow);
        QVERIFY(edge);
        QWidget* lastOwn = nullptr;
        // The focus chain is a ring, so the walk starts at the card and ends at the first widget
        // outside it. The last control that takes Tab, is enabled and is not hidden is where the
        // next Tab leaves the card.
        for (QWidget* w = edge->nextInFocusChain(); w && edge->isAncestorOf(w); w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden())
                lastOwn = w;
        QVERIFY(lastOwn);
        lastOwn->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), lastOwn);
        QTest::keyClick(lastOwn, Qt::Key_Tab);
        StorageVolumeCard* after = list->cardAt(edgeRow + 1);
        QVERIFY(after);
        // Focus must land inside the next card, not merely move on. That card was outside the view
        // before, so it had to be built and scrolled to during the key press.
        QVERIFY(after->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(list->viewport()->rect().contains(after->geometry().topLeft()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(list->cardAt(edgeRow));
        // Comparing pointers shows that the way back reaches the very same control, so its card
        // was not rebuilt in between.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(lastOwn));

        // All of the first volume's snapshots: one painted list.
        const SFVolume v = tab->volumes().first();
        QVERIFY(waitUntil([&] { return tab->snaps().value(v.id).size() == kRows; }));
        tab->model()->toggleAllSnaps(v.id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StorageSnapshotRows* snaps = nullptr;
        for (StorageSnapshotRows* l : tab->findChildren<StorageSnapshotRows*>())
            if (l->isVisibleTo(tab.get()))
                snaps = l;
        QVERIFY(snaps);
        QCOMPARE(snaps->rows(), kRows);
        // The expanded volume paints its rows in one widget. Row widgets can then come only from
        // folded cards, at most five each, so their number follows the cards in view and not the
        // 3000 snapshots.
        QVERIFY(tab->findChildren<QWidget*>(QStringLiteral("snapshotRow")).size() <= 5 * cards());
        QTest::keyClick(snaps, Qt::Key_End);
        QCOMPARE(snaps->currentRow(), kRows - 1);
        snaps->pressButton(kRows - 1, StorageSnapshotRows::Button::Delete);
        const SFSnapshot lastSnap = tab->snaps().value(v.id).last();
        QCOMPARE(fx.confirmer.asked().last().title,
                 StorageModel::askTitle(StorageTab::Ask{StorageTab::Ask::Kind::DeleteSnapshot, v, lastSnap}));
        // Cleared before the confirmation so that the count of DELETE requests below starts from
        // zero.
        fx.server().clearJournal();
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(tab.get(), QStringLiteral("deleteSnapshot")));
        QCOMPARE(fx.sent("DELETE", volumes + QStringLiteral("/%1/snapshots/%2").arg(v.id, lastSnap.id)).size(), 1);
    }

    void scheduleOffSendsNull()
    {
        auto tab = open();
        const SFVolume v = tab->volumes().first();
        tab->model()->setDaily(v, false);
        QVERIFY(waitAction(tab.get(), QStringLiteral("schedule")));
        const auto patches = fx.sent("PATCH", volumes + QLatin1Char('/') + v.id);
        QCOMPARE(patches.size(), 1);
        const QJsonObject b = bodyOf(patches.first());
        // Switching the schedule off is sent as an explicit null. A body without the key would not
        // ask for any change.
        QVERIFY(b.contains("snapshotSchedule"));
        QVERIFY(b.value("snapshotSchedule").isNull());
        QVERIFY(!tab->volumes().first().isDaily());
        // The volume is read again from the tab because v still holds the schedule from before the
        // first change. This second call also puts the daily schedule back.
        tab->model()->setDaily(tab->volumes().first(), true);
        QVERIFY(waitAction(tab.get(), QStringLiteral("schedule")));
        QVERIFY(tab->volumes().first().isDaily());
    }

    void retentionFailureKeepsEditor()
    {
        auto tab = open();
        const SFVolume v = tab->volumes().first();
        tab->model()->setRetentionEdit(120);
        // The editor limits the value when it is set: 120 is stored as 90.
        QCOMPARE(tab->model()->retentionEdit(), std::optional<qint64>(90));
        // Answers only the first save. The second one, with the same arguments, reaches the
        // platform and succeeds.
        fx.server().script("PATCH", volumes + QLatin1Char('/') + v.id, lp::Reply::message(500, QStringLiteral("nope")));
        tab->model()->saveRetention(v, 30);
        QVERIFY(waitAction(tab.get(), QStringLiteral("retention")));
        QCOMPARE(tab->problem(), std::optional<QString>(QStringLiteral("nope")));
        // An editor that is still open after the failure lets the user try again without entering
        // the value anew.
        QVERIFY(tab->model()->retentionEdit());
        tab->model()->saveRetention(v, 30);
        QVERIFY(waitAction(tab.get(), QStringLiteral("retention")));
        QVERIFY(!tab->model()->retentionEdit());
        QCOMPARE(tab->volumes().first().snapshotRetention, std::optional<qint64>(30));
    }

    // Typing a value and pressing the checkmark closes the editor and shows
    // the saved value, although the rebuild takes the field's focus away.
    void retentionSaveClosesEditor()
    {
        auto tab = open();
        tab->activateWindow();
        // The field can only receive focus in an active window, and losing that focus during the
        // save is the case under test.
        QApplication::setActiveWindow(tab.get());
        const SFVolume v = tab->volumes().first();
        // Opens the editor with the stored value, or with 7 when the volume has none.
        tab->model()->setRetentionEdit(v.snapshotRetention.value_or(7));
        // The card is built anew: the one on screen holds the editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* card = nullptr;
        for (auto* c : tab->findChildren<QWidget*>(QStringLiteral("retention")))
            if (c->isVisibleTo(tab.get()))
                card = c;
        QVERIFY(card);
        auto* input = card->findChild<QLineEdit*>(QStringLiteral("retentionInput"));
        QVERIFY(input);
        input->setFocus();
        QVERIFY(waitUntil([&] { return input->hasFocus(); }));
        // Selecting the old value makes the typed digits replace it. Otherwise 14 would be added
        // to the digits already there.
        input->selectAll();
        QTest::keyClicks(input, QStringLiteral("14"));
        QAbstractButton* save = nullptr;
        for (auto* b : card->findChildren<QAbstractButton*>())
            if (b->toolTip() == QLatin1String("Save"))
                save = b;
        QVERIFY(save);
        save->click();
        QVERIFY(waitAction(tab.get(), QStringLiteral("retention")));
        QVERIFY(!tab->model()->retentionEdit());
        QCOMPARE(tab->volumes().first().snapshotRetention, std::optional<qint64>(14));
        // The save rebuilt the card once more, so the old pointer must not be used. The deletions
        // are carried out and the visible card is looked up again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        card = nullptr;
        for (auto* c : tab->findChildren<QWidget*>(QStringLiteral("retention")))
            if (c->isVisibleTo(tab.get()))
                card = c;
        QVERIFY(card);
        QVERIFY(!card->findChild<QLineEdit*>(QStringLiteral("retentionInput")));
        bool shown = false;
        for (auto* l : card->findChildren<QLabel*>())
            shown = shown || (l->isVisibleTo(card) && l->text() == QLatin1String("14 days"));
        QVERIFY(shown);
    }

    void snapshotNowReloadsAfterThePause()
    {
        auto tab = open();
        const SFVolume v = tab->volumes().first();
        // Waits for the first reads to finish. One that was still under way could arrive after the
        // journal is cleared and look like an early reload.
        QVERIFY(waitUntil([&] { return tab->snaps().contains(v.id) && tab->model()->usage().contains(v.id); }));
        fx.server().clearJournal();
        fx.timers.clearRequested();
        tab->model()->snapshotNow(v);
        QCOMPARE(tab->snapBusy(), std::optional<QString>(v.id));
        // Time in the fixture stands still until a test moves it, so the test waits for the
        // request for the delay and then knows that the reload is pending.
        QVERIFY(waitUntil([&] { return fx.timers.requested().contains(StorageModel::snapshotReloadMs); }));
        QVERIFY(fx.sent("GET", volumes + QLatin1Char('/') + v.id + QStringLiteral("/snapshots")).isEmpty());
        QCOMPARE(tab->snapBusy(), std::optional<QString>(v.id));
        // Taken before the clock moves, because the reload may change the list at any time after
        // that. One new snapshot is expected on top of this number.
        const auto before = tab->snaps().value(v.id).size();
        fx.timers.advance(StorageModel::snapshotReloadMs);
        // The mark stays until the reloaded list shows the new snapshot.
        QCOMPARE(tab->snapBusy(), std::optional<QString>(v.id));
        QVERIFY(waitUntil([&] { return !tab->snapBusy(); }));
        QVERIFY(!fx.sent("GET", volumes + QLatin1Char('/') + v.id + QStringLiteral("/snapshots")).isEmpty());
        QCOMPARE(tab->snaps().value(v.id).size(), before + 1);
    }

    // ---- transfers -----------------------------------------------------------

    void snapshotDownloadCommitsWholeFile()
    {
        auto tab = open();
        QVERIFY(waitUntil([&] { return !tab->snaps().value(tab->volumes().first().id).isEmpty(); }));
        const SFVolume v = tab->volumes().first();
        const SFSnapshot s = tab->snaps().value(v.id).first();
        const QString dest = m_dir.filePath(QStringLiteral("snap.tar.gz"));
        m_chooser.answerWith(dest);
        tab->downloadSnapshot(v, s);
        QCOMPARE(m_chooser.requests().last().suggestedName, StorageTab::snapshotFileName(v, s));
        QVERIFY(waitAction(tab.get(), QStringLiteral("download")));
        // The notice gives only the file name, not the folder it was saved to.
        QCOMPARE(tab->notice(), std::optional<QString>(QStringLiteral("Snapshot saved to snap.tar.gz.")));
        QCOMPARE(QFileInfo(dest).size(), 256 * 1024);
        const lp::Request r = fx.sent("GET", volumes + QLatin1Char('/') + v.id + QStringLiteral("/snapshots/") + s.id + QStringLiteral("/download")).first();
        QCOMPARE(r.header("Accept"), QByteArray("*/*"));
        QVERIFY(r.header("Authorization").startsWith("Bearer "));
        // A GET without a body must not announce a content type.
        QVERIFY(!r.hasHeader("Content-Type"));
        // A cancelled save dialog sends nothing.
        m_chooser.cancelNext();
        fx.server().clearJournal();
        tab->downloadSnapshot(v, s);
        // Nothing was started, so the volume must not stay marked as busy; no later reply would
        // clear the mark.
        QVERIFY(!tab->snapBusy());
        tab->model()->load();
        QVERIFY(QSignalSpy(tab.get(), &StorageTab::loadFinished).wait(kWaitMs));
        for (const auto& q : fx.server().journal())
            QVERIFY(!q.path.endsWith("/download"));
    }

    void failedDownloadLeavesExistingFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("404") << 404 << QByteArray(R"({"message":"Snapshot not found"})") << "Snapshot not found";
        // A redirect is reported as a failure and not followed. With no body to take a message
        // from, the text falls back to the status number.
        QTest::newRow("302") << 302 << QByteArray() << "Request failed (302).";
        // The message sits at the front of a body of more than 70000 bytes. Error bodies are read
        // only up to a limit, the cut text is no longer valid JSON, and so the general text
        // appears in place of "hidden".
        QByteArray big = "{\"message\":\"hidden\",\"pad\":\"" + QByteArray(70000, 'x') + "\"}";
        QTest::newRow("capped error body") << 500 << big << "Request failed (500).";
        QTest::newRow("403") << 403 << QByteArray("<html>") << "This account is not allowed to do that.";
    }
    void failedDownloadLeavesExistingFile()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        const QString dest = m_dir.filePath(QStringLiteral("keep.bin"));
        {
            // Puts a file at the destination beforehand. Its content must survive, which it would
            // not if the download opened the destination directly for writing.
            QFile f(dest);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("original");
        }
        const ApiPath path = ApiPath::fromText(QStringLiteral("/projects/acme/services/api/volumes/x/snapshots/y/download"));
        lp::Reply reply = lp::Reply::raw(status, body);
        if (status == 302)
            reply.headers.append(qMakePair(QByteArray("Location"), QByteArray("https://elsewhere.example/file")));
        fx.server().script("GET", QStringLiteral("/api") + path, reply);
        QObject owner;
        auto* t = SFTransfer::download(fx.session->api(), path, dest, &owner);
        QSignalSpy done(t, &SFTransfer::finished);
        QVERIFY(done.wait(kWaitMs));
        // The signal carries an optional error, and an empty one means success. This test needs it
        // filled, uploadStreamsTheFile needs it empty.
        const auto e = done.first().at(0).value<std::optional<APIError>>();
        QVERIFY(e);
        QCOMPARE(e->text(), text);
        QFile f(dest);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("original"));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("keep.bin*")}, QDir::Files | QDir::Hidden).size(), 1); // no temporary file left
        f.close();
        QFile::remove(dest);
    }

    // A download whose owner goes away before the reply arrives stops
    // without a report and leaves nothing behind.
    void abandonedDownloadLeavesNothing()
    {
        const QString dest = m_dir.filePath(QStringLiteral("never.bin"));
        const ApiPath path = ApiPath::fromText(QStringLiteral("/projects/acme/services/api/volumes/x/snapshots/y/download"));
        // Keeps the reply back until release() is called, so the owner can be destroyed at a known
        // point. It is shared because the scripted reply holds on to it too.
        auto hold = std::make_shared<lp::Hold>();
        fx.server().script("GET", QStringLiteral("/api") + path,
                           lp::Reply::held(lp::Reply::raw(200, QByteArray(1 << 20, 'a'), "application/octet-stream"), hold));
        auto owner = std::make_unique<QObject>();
        auto* t = SFTransfer::download(fx.session->api(), path, dest, owner.get());
        QSignalSpy done(t, &SFTransfer::finished);
        // The request must have reached the server first. Without this wait the owner could go
        // before anything was sent, which is a different case.
        QVERIFY(waitUntil([&] { return !fx.sent("GET", QStringLiteral("/api") + path).isEmpty(); }));
        // Destroyed before the reply is released, so the data arrives with nobody left to take it.
        // Swapping these two steps would let the download finish normally.
        owner.reset();
        hold->release();
        QCoreApplication::processEvents();
        QVERIFY(done.isEmpty());
        QVERIFY(!QFile::exists(dest));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("never.bin*")}, QDir::Files | QDir::Hidden).size(), 0);
    }

    void uploadStreamsTheFile()
    {
        const QString src = m_dir.filePath(QStringLiteral("up.bin"));
        {
            QFile f(src);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(300000, 'z'));
        }
        // The query belongs to the request only. The script and the journal lookup below use the
        // bare path, which is what the server matches on.
        const ApiPath path = ApiPath::fromText(QStringLiteral("/projects/acme/services/api/volumes/x/files/upload?name=up.bin"));
        fx.server().script("POST", QStringLiteral("/api/projects/acme/services/api/volumes/x/files/upload"), lp::Reply::empty(204));
        QObject owner;
        auto* t = SFTransfer::upload(fx.session->api(), path, src, &owner);
        QSignalSpy done(t, &SFTransfer::finished);
        QVERIFY(done.wait(kWaitMs));
        QVERIFY(!done.first().at(0).value<std::optional<APIError>>());
        const auto posts = fx.sent("POST", QStringLiteral("/api/projects/acme/services/api/volumes/x/files/upload"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().header("Content-Type"), QByteArray(SFTransfer::UploadType));
        QCOMPARE(posts.first().header("Accept"), QByteArray("*/*"));
        // The whole file must arrive in a single request: 300000 bytes, as written above.
        QCOMPARE(posts.first().body.size(), 300000);
        QFile::remove(src);
        QFile::remove(m_dir.filePath(QStringLiteral("keep.bin")));
    }

    void unauthorizedTransferEndsTheSession()
    {
        const ApiPath path = ApiPath::fromText(QStringLiteral("/projects/acme/services/api/volumes/x/snapshots/y/download"));
        fx.server().script("GET", QStringLiteral("/api") + path, lp::Reply::message(401, QStringLiteral("expired")));
        QSignalSpy ended(AppEvents::instance(), &AppEvents::sessionEnded);
        QObject owner;
        // A separate client with its own token, so that the signal can be traced to this transfer
        // and not to the fixture's session.
        API api(QStringLiteral("stale-token"));
        auto* t = SFTransfer::download(api, path, m_dir.filePath(QStringLiteral("x.bin")), &owner);
        QSignalSpy done(t, &SFTransfer::finished);
        QVERIFY(done.wait(kWaitMs));
        // For a 401 the server's own message, "expired", is replaced by a fixed text.
        QCOMPARE(done.first().at(0).value<std::optional<APIError>>()->text(), QStringLiteral("Your session has ended. Sign in again."));
        QCOMPARE(ended.size(), 1);
        // The signal carries the token that was refused, so a listener can tell which session it
        // is about.
        QCOMPARE(ended.first().at(0).toString(), QStringLiteral("stale-token"));
    }
};

// Supplies main(), creates the application object the widgets need and runs the slots. The moc
// output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestStorageTab)
#include "tst_storagetab.moc"
