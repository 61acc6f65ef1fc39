// The volume file browser against the local platform: listing and
// navigation, the paths every action sends (also when a listing lands while
// a dialog is open), upload batches, previews and their size cap.
#include "Accessible.h"
#include "core/paths/ApiPath.h"
#include "Platform.h"
#include "Server.h"
#include "TabFixture.h"
#include "Wait.h"
#include "core/Session.h"
#include "core/serviceconfig/SFNet.h"
#include "kit/FileChooser.h"
#include "kit/ShownText.h"
#include "user/tabs/storage/SFFileBrowser.h"
#include "user/tabs/storage/SFPanels.h"
#include "user/tabs/storage/SFTransfer.h"

#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The browser is given this path, while the server's scripts and journal use the same path with
// "/api" in front. wireBase is built from it at start-up, so it has to stay below it in this file.
const ApiPath base = ApiPath::fromText(QStringLiteral("/projects/acme/services/api/volumes/vol_7f3a9c21e4b8d05a6c19"));
const QString wireBase = QStringLiteral("/api") + base;

// A body that isn't a JSON object gives an empty object, so a comparison on one of its values
// fails instead of crashing.
QJsonObject bodyOf(const lp::Request& r) { return QJsonDocument::fromJson(r.body).object(); }

// The id repeats the last segment of the base path, so the volume and the requests name the same
// thing.
SFVolume volume()
{
    SFVolume v;
    v.id = QStringLiteral("vol_7f3a9c21e4b8d05a6c19");
    v.name = QStringLiteral("uploads");
    v.mountPath = QStringLiteral("/app/uploads");
    return v;
}

} // namespace

// Most tests open a browser, call what a click would call, wait for the action to end and then
// compare the request in the server's journal. The fixture, file chooser and temporary folder are
// shared by all tests, and files changed on the platform can outlive the test that changed them,
// so a test shouldn't count on names an earlier one may have altered.
class TestStorageFiles : public QObject {
    Q_OBJECT

    TabFixture fx;
    // Stands in for the save dialog. Its answer is set with answerWith() or cancelNext() before
    // the call that will ask.
    ScriptedFileChooser m_chooser;
    QTemporaryDir m_dir;

    // Constructing the browser already starts the listing of the root folder, so a scripted reply
    // for that listing must be in place before this call. Returns when the listing has ended.
    std::unique_ptr<SFFileBrowser> open()
    {
        auto b = std::make_unique<SFFileBrowser>(fx.session->api(), base, volume(), fx.session.get());
        // With this set, a prompt is answered through submitPrompt() instead of a QInputDialog.
        // The tests of the dialogs themselves switch it off again.
        b->setProperty("noDialogs", true);
        [&] { QVERIFY(waitUntil([&] { return !b->isLoading(); })); }();
        return b;
    }

    // True means that a listing ended, not that it succeeded: the signal also comes after a failed
    // one, with the old folder still shown. The spy is made before load() so the emission can't be
    // missed.
    bool go(SFFileBrowser* b, const QString& folder)
    {
        QSignalSpy listed(b, &SFFileBrowser::listed);
        b->load(folder);
        return listed.wait(kWaitMs);
    }

    // Gives an empty entry when the name isn't listed, which is why tests check that the returned
    // name isn't empty to prove that a file is there.
    SFFileEntry entry(SFFileBrowser* b, const QString& name)
    {
        for (const auto& e : b->entries())
            if (e.name == name)
                return e;
        return {};
    }

    // The QFile is closed and flushed as the function returns, so the bytes are on disk before an
    // upload reads them.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString f = m_dir.filePath(name);
        QFile file(f);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return f;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.ready());
        FileChooser::install(&m_chooser);
    }

    void cleanupTestCase()
    {
        // The open handler and the chooser are installed globally. The chooser is a member of this
        // object, so its pointer must be withdrawn before the object is destroyed.
        SFPanels::installOpen({});
        FileChooser::install(nullptr);
        fx.end();
    }

    void init()
    {
        fx.reset();
    }

    // ---- rules ---------------------------------------------------------------

    void paths()
    {
        // The root folder leaves the path parameter out altogether instead of sending it empty.
        QCOMPARE(SFFileBrowser::listPath(ApiPath::fromText(QStringLiteral("/b")), QString()), QStringLiteral("/b/files"));
        // The folder travels as a query value, so its slash is escaped as well: "a b/c" becomes
        // "a%20b%2Fc".
        QCOMPARE(SFFileBrowser::listPath(ApiPath::fromText(QStringLiteral("/b")), QStringLiteral("a b/c")), QStringLiteral("/b/files?path=a%20b%2Fc"));
        // An unescaped "&" or "=" in a file name would split the query and cut the name short.
        QCOMPARE(SFFileBrowser::uploadPath(ApiPath::fromText(QStringLiteral("/b")), QString(), QStringLiteral("x&y=z.txt")),
                 QStringLiteral("/b/files/upload?name=x%26y%3Dz.txt"));
        QCOMPARE(SFFileBrowser::uploadPath(ApiPath::fromText(QStringLiteral("/b")), QStringLiteral("a/b"), QStringLiteral("n")),
                 QStringLiteral("/b/files/upload?path=a%2Fb&name=n"));
        // An empty part in the middle is kept, so "a//b" has three segments and the indexes still
        // match the path. The empty path has none, not one empty segment.
        QCOMPARE(SFFileBrowser::segments(QStringLiteral("a//b")), (QStringList{"a", "", "b"}));
        QCOMPARE(SFFileBrowser::segments(QString()), QStringList());
        QVERIFY(SFFileBrowser::isImage(QStringLiteral("A.JPG")));
        QVERIFY(!SFFileBrowser::isImage(QStringLiteral("a.tar.gz")));
        // Zero, no value, NaN and a number far beyond a 64-bit integer all give empty text, so a
        // listing with an odd time still shows without a made-up date.
        QVERIFY(SFFileBrowser::stamp(0).isEmpty());
        QVERIFY(SFFileBrowser::stamp(std::nullopt).isEmpty());
        QVERIFY(SFFileBrowser::stamp(qQNaN()).isEmpty());
        QVERIFY(SFFileBrowser::stamp(1e300).isEmpty());
        QVERIFY(!SFFileBrowser::stamp(1700000000).isEmpty());
    }

    // Of the four URLs, the folder and the web address fall out and the two local files stay in
    // the order they were dropped. A drop of only a folder leaves nothing to upload.
    void droppedFilesKeepOnlyFiles()
    {
        const QString a = writeFile(QStringLiteral("a.txt"), "a");
        const QString b = writeFile(QStringLiteral("b.txt"), "b");
        const QList<QUrl> urls{QUrl::fromLocalFile(a), QUrl::fromLocalFile(m_dir.path()),
                               QUrl(QStringLiteral("https://example.com/x")), QUrl::fromLocalFile(b)};
        QCOMPARE(SFFileBrowser::droppedFiles(urls), (QStringList{a, b}));
        QVERIFY(SFFileBrowser::droppedFiles({QUrl::fromLocalFile(m_dir.path())}).isEmpty());
    }

    // ---- navigation ----------------------------------------------------------

    void navigation()
    {
        auto b = open();
        QCOMPARE(b->path(), QString());
        QVERIFY(!entry(b.get(), QStringLiteral("exports")).name.isEmpty());
        b->openEntry(entry(b.get(), QStringLiteral("exports")));
        // The path changes when the listing lands, not when the folder is opened, so both
        // conditions are awaited.
        QVERIFY(waitUntil([&] { return !b->isLoading() && b->path() == QLatin1String("exports"); }));
        QVERIFY(!entry(b.get(), QStringLiteral("2026-11")).name.isEmpty());
        QVERIFY(go(b.get(), QStringLiteral("exports/2026-11")));
        // An empty folder is a valid listing: the path moves on and the entries are simply none.
        QVERIFY(b->entries().isEmpty());
        QCOMPARE(fx.sent("GET", wireBase + QStringLiteral("/files")).last().query, QByteArray("path=exports%2F2026-11"));
        // Segments count from zero below the root: in "exports/2026-11", segment 0 is "exports",
        // so this goes one level up.
        b->goToSegment(0);
        QVERIFY(waitUntil([&] { return !b->isLoading() && b->path() == QLatin1String("exports"); }));
        b->up();
        QVERIFY(waitUntil([&] { return !b->isLoading() && b->path().isEmpty(); }));
        // A failed listing keeps the folder and entries it showed.
        const int before = int(b->entries().size());
        fx.server().script("GET", wireBase + QStringLiteral("/files"), lp::Reply::message(500, QStringLiteral("disk offline")));
        // go() succeeds here although the server answers 500, because the listing did end. The
        // checks below show that nothing moved and that the server's message became the problem
        // text.
        QVERIFY(go(b.get(), QStringLiteral("avatars")));
        QCOMPARE(b->problem(), std::optional<QString>(QStringLiteral("disk offline")));
        QCOMPARE(b->path(), QString());
        QCOMPARE(int(b->entries().size()), before);
    }

    // ---- F4: actions keep the path they were pressed on ------------------------

    void renameKeepsFolderWhenListingLandsDuringDialog()
    {
        auto b = open();
        QVERIFY(go(b.get(), QStringLiteral("exports")));
        const SFFileEntry csv = entry(b.get(), QStringLiteral("orders-2026-12.csv"));
        // The full path is fixed at this moment. If it were built on submit, the move to the root
        // below would send "orders-2026-12.csv" without its folder.
        b->beginRename(csv);
        // The user browses elsewhere while the dialog is open.
        QVERIFY(go(b.get(), QString()));
        // The typed name is trimmed before it is joined to the remembered folder: "  orders.csv "
        // becomes "exports/orders.csv".
        b->submitPrompt(QStringLiteral("  orders.csv "));
        QVERIFY(waitAction(b.get(), QStringLiteral("rename")));
        const QJsonObject body = bodyOf(fx.sent("POST", wireBase + QStringLiteral("/files/rename")).first());
        QCOMPARE(body.value("from").toString(), QStringLiteral("exports/orders-2026-12.csv"));
        QCOMPARE(body.value("to").toString(), QStringLiteral("exports/orders.csv"));
        QVERIFY(!b->problem());
        // Same or empty names send nothing.
        fx.server().clearJournal();
        b->beginRename(entry(b.get(), QStringLiteral("README.txt")));
        b->submitPrompt(QStringLiteral("README.txt"));
        b->beginRename(entry(b.get(), QStringLiteral("README.txt")));
        b->submitPrompt(QStringLiteral("   "));
        // A full round trip to the server gives a wrongly sent rename time to reach the journal
        // before the journal is found empty.
        QVERIFY(go(b.get(), QString()));
        QVERIFY(fx.sent("POST", wireBase + QStringLiteral("/files/rename")).isEmpty());
    }

    void deleteKeepsPathWhenListingLandsDuringConfirmation()
    {
        auto b = open();
        QVERIFY(go(b.get(), QStringLiteral("avatars")));
        b->askDelete(entry(b.get(), QStringLiteral("grace.png")));
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Delete \"grace.png\"?"));
        // The browser is back at the root when the answer comes, so a path put together on
        // confirmation would lack "avatars/".
        QVERIFY(go(b.get(), QString()));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(b.get(), QStringLiteral("delete")));
        QCOMPARE(fx.sent("DELETE", wireBase + QStringLiteral("/files")).first().query, QByteArray("path=avatars%2Fgrace.png"));
        // A folder gets a different question, since its contents go with it. Answering no keeps
        // "exports" for the other tests and leaves no question pending.
        b->askDelete(entry(b.get(), QStringLiteral("exports")));
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Delete \"exports\" and everything inside it?"));
        QVERIFY(fx.confirmer.answer(false));
    }

    // Actions pressed while another folder's listing is on its way address
    // the folder they were pressed in, also when confirmed after it lands.
    void actionsPressedDuringASlowListingKeepTheirFolder()
    {
        auto b = open();
        QVERIFY(go(b.get(), QStringLiteral("exports")));
        // The orders export of "exports" (an earlier test may have renamed it).
        SFFileEntry csv;
        // The empty-name check keeps the first match, so a second file starting with "orders"
        // doesn't replace it.
        for (const auto& e : b->entries())
            if (!e.isDir() && e.name.startsWith(QLatin1String("orders")) && csv.name.isEmpty())
                csv = e;
        QVERIFY(!csv.name.isEmpty());
        const QString full = QStringLiteral("exports/") + csv.name;
        // The subfolder's listing holds a file of the same name on purpose. An action that looked
        // its entry up again after the listing landed would find this one and address
        // "exports/2026-11/" without any visible error.
        QJsonObject slow{{"path", "exports/2026-11"},
                         {"entries", QJsonArray{QJsonObject{{"name", csv.name}, {"type", "file"}, {"size", 1}}}}};
        // Shared between the test and the scripted reply: the server keeps the answer back until
        // release() is called here.
        auto hold = std::make_shared<lp::Hold>();
        fx.server().script("GET", wireBase + QStringLiteral("/files"), lp::Reply::held(lp::Reply::json(slow), hold));
        // Drops the requests made so far, so that first() below means the ones this test causes.
        fx.server().clearJournal();
        QSignalSpy listed(b.get(), &SFFileBrowser::listed);
        b->load(QStringLiteral("exports/2026-11"));
        QVERIFY(b->isLoading());
        // Both actions start while the new listing is still on its way and the browser still shows
        // "exports". One waits for its confirmation, the other for its name.
        b->askDelete(csv);
        b->beginRename(csv);
        // Releasing only after the server has the request in hand makes sure the listing really
        // was under way while both actions were pressed.
        QVERIFY(waitUntil([&] { return hold->waiting() == 1; }));
        hold->release();
        QVERIFY(listed.wait(kWaitMs));
        QCOMPARE(b->path(), QStringLiteral("exports/2026-11"));
        b->submitPrompt(QStringLiteral("orders-renamed.csv"));
        QVERIFY(waitAction(b.get(), QStringLiteral("rename")));
        const QJsonObject body = bodyOf(fx.sent("POST", wireBase + QStringLiteral("/files/rename")).first());
        QCOMPARE(body.value("from").toString(), full);
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitAction(b.get(), QStringLiteral("delete")));
        // The slash in the path has to be escaped like the rest of the value: "exports/orders.csv"
        // would be sent as "exports%2Forders.csv".
        QCOMPARE(fx.sent("DELETE", wireBase + QStringLiteral("/files")).first().query,
                 QByteArray("path=") + QUrl::toPercentEncoding(full, "-._~"));
    }

    void uploadBatchKeepsItsFolderAndStopsAtFailure()
    {
        auto b = open();
        QVERIFY(go(b.get(), QStringLiteral("exports")));
        const QString one = writeFile(QStringLiteral("one.txt"), "1");
        const QString two = writeFile(QStringLiteral("two.txt"), "22");
        const QString three = writeFile(QStringLiteral("three.txt"), "333");
        const QString uploads = wireBase + QStringLiteral("/files/upload");
        fx.server().script("POST", uploads, lp::Reply::message(507, QStringLiteral("Volume full")), 1);
        // The first upload is answered by the platform; the scripted reply is
        // used by the second one.
        fx.server().script("POST", uploads, lp::Reply::json(QJsonObject{{"ok", true}}), 1);
        // Files go up one after another, in the given order. The second is refused, so the third
        // is never sent, and the problem text is that refusal.
        b->upload({one, two, three});
        QVERIFY(b->isUploading());
        b->load(QString()); // the user browses away while the batch runs
        QVERIFY(waitAction(b.get(), QStringLiteral("upload")));
        const auto posts = fx.sent("POST", uploads);
        // Two requests for three files show that the batch stopped. Both carry "exports", although
        // the browser was sent to the root while they ran.
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts.at(0).query, QByteArray("path=exports&name=one.txt"));
        QCOMPARE(posts.at(1).query, QByteArray("path=exports&name=two.txt"));
        QCOMPARE(posts.at(0).header("Content-Type"), QByteArray("application/x-bremlo-upload"));
        QCOMPARE(b->problem(), std::optional<QString>(QStringLiteral("Volume full")));
        QVERIFY(!b->isUploading());
    }

    void uploadFromPanel()
    {
        auto b = open();
        const QString f = writeFile(QStringLiteral("panel.txt"), "hello");
        // Takes the place of the file panel and hands back one path before it returns, so the
        // upload starts within chooseUpload().
        SFPanels::installOpen([f](QWidget*, QObject*, std::function<void(const QStringList&)> done) { done({f}); });
        b->chooseUpload();
        QVERIFY(waitAction(b.get(), QStringLiteral("upload")));
        // The folder is listed again before the action counts as finished, so the new file can be
        // looked up without another wait. Its size is the five bytes of "hello".
        QVERIFY(!entry(b.get(), QStringLiteral("panel.txt")).name.isEmpty());
        QCOMPARE(entry(b.get(), QStringLiteral("panel.txt")).size, std::optional<double>(5));
        // A cancelled panel sends nothing.
        fx.server().clearJournal();
        // An empty list is how a cancelled panel answers. It arrives inside chooseUpload(), so the
        // checks need no wait.
        SFPanels::installOpen([](QWidget*, QObject*, std::function<void(const QStringList&)> done) { done({}); });
        b->chooseUpload();
        QVERIFY(!b->isUploading());
        QVERIFY(fx.sent("POST", wireBase + QStringLiteral("/files/upload")).isEmpty());
    }

    void nameDialogTexts()
    {
        auto b = open();
        // Brings back the real input dialog, which is then found as a child of the browser.
        b->setProperty("noDialogs", false);
        b->beginMkdir();
        auto* d = b->findChild<QInputDialog*>();
        QVERIFY(d);
        QCOMPARE(d->labelText(), QStringLiteral("New folder name:"));
        QCOMPARE(d->textValue(), QString());
        // Rejecting the dialog must also clear the prompt, or the browser would go on waiting for
        // a name.
        d->reject();
        QVERIFY(!b->prompt());
    }

    // The rename dialog starts with the entry's whole name, which counts as
    // unchanged until it is edited: OK sends nothing. End and a key rename
    // to the whole name with the key when the field holds it; a name longer
    // than the field holds is replaced by what was typed.
    void renameDialogOfALongName_data()
    {
        QTest::addColumn<int>("length");
        // One length on either side of the field's limit: with ".csv" added, 3,004 characters fit
        // and 40,004 don't.
        QTest::newRow("3,000") << 3000;
        QTest::newRow("40,000") << 40000;
    }
    void renameDialogOfALongName()
    {
        QFETCH(int, length);
        auto b = open();
        QVERIFY(go(b.get(), QStringLiteral("exports")));
        b->setProperty("noDialogs", false);
        // Only the name is replaced, so no such file exists on the platform. That is fine here:
        // the test looks at what is sent, not at whether the rename succeeds.
        SFFileEntry e = entry(b.get(), QStringLiteral("orders-2026-12.csv"));
        e.name = QString(length, QLatin1Char('n')) + QStringLiteral(".csv");
        // 32,767 is the default maximum length of a QLineEdit, beyond which it cuts the text it is
        // given.
        const bool fits = e.name.size() <= 32767;
        // Dialogs answered earlier may still be children of the browser, so only a visible one
        // counts.
        auto dialog = [&] {
            QInputDialog* found = nullptr;
            for (QInputDialog* d : b->findChildren<QInputDialog*>())
                if (d->isVisible())
                    found = d;
            return found;
        };

        b->beginRename(e);
        QInputDialog* d = dialog();
        QVERIFY(d);
        auto* field = d->findChild<QLineEdit*>();
        QVERIFY(field);
        // For the long name this expects the field to differ from it. Accepting it unedited must
        // still count as no change, or the file would be renamed to whatever the field happens to
        // show.
        QCOMPARE(field->text() == e.name, fits);
        d->accept();
        QVERIFY(!b->prompt());
        QVERIFY(!b->busy()); // nothing sent

        b->beginRename(e);
        d = dialog();
        QVERIFY(d);
        field = d->findChild<QLineEdit*>();
        // End moves the cursor behind the text and drops a selection, so the typed key is added to
        // the name instead of replacing it.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("x"));
        // For the long name the result has to be just "x", not a cut-off name with "x" behind it.
        const QString typed = fits ? e.name + QLatin1Char('x') : QStringLiteral("x");
        d->accept();
        QVERIFY(b->busy());
        QVERIFY(waitAction(b.get(), QStringLiteral("rename")));
        const QJsonObject body = bodyOf(fx.sent("POST", wireBase + QStringLiteral("/files/rename")).last());
        QCOMPARE(body.value("to").toString(), QStringLiteral("exports/") + typed);
    }

    // A file name of a mebibyte: the list lays out and tells its slice (the
    // row draws it elided in the middle), while the browser keeps the whole
    // name to act on.
    void listHoldsSlicesOfLongNames()
    {
        // 1,048,576 letters between a recognisable start and end, 1,048,587 characters in all. The
        // distinct ends show below that the cut falls in the middle.
        const QString name = QStringLiteral("report-") + QString(1 << 20, QLatin1Char('q')) + QStringLiteral(".csv");
        fx.server().script("GET", wireBase + QStringLiteral("/files"),
                           lp::Reply::json(QJsonObject{{"path", ""},
                                                       {"entries", QJsonArray{QJsonObject{{"name", name},
                                                                                          {"type", "file"},
                                                                                          {"size", 12}}}}}));
        auto b = open();
        QCOMPARE(entry(b.get(), name).name, name);
        b->resize(700, 400);
        b->show();
        QVERIFY(QTest::qWaitForWindowExposed(b.get()));
        // The text the model hands to the view is what gets laid out, so the limit has to hold
        // here and not only when the row is painted.
        const QString shown = b->listView()->model()->index(0, 0).data().toString();
        QVERIFY(shown.size() <= ShownText::HeldMost);
        QVERIFY(shown.startsWith(QStringLiteral("report-qqq")));
        QVERIFY(shown.endsWith(QStringLiteral("qqq.csv")));
        // Screen readers get their text by a separate route, so it is measured on its own. The
        // message reports the length found when the check fails.
        QVERIFY2(longestSpoken(b->listView()) <= ShownText::HeldMost,
                 qPrintable(QString::number(longestSpoken(b->listView()))));
    }

    void mkdirInCurrentFolder()
    {
        auto b = open();
        QVERIFY(go(b.get(), QStringLiteral("exports")));
        b->beginMkdir();
        // The tab and the space around the name are trimmed before it is joined to the current
        // folder, giving "exports/reports".
        b->submitPrompt(QStringLiteral("\treports "));
        QVERIFY(waitAction(b.get(), QStringLiteral("mkdir")));
        QCOMPARE(bodyOf(fx.sent("POST", wireBase + QStringLiteral("/files/mkdir")).first()).value("path").toString(),
                 QStringLiteral("exports/reports"));
        QVERIFY(entry(b.get(), QStringLiteral("reports")).isDir());
    }

    // ---- previews (size caps) ---------------------------------------------------

    void previewDecodesImage()
    {
        auto b = open();
        QVERIFY(go(b.get(), QStringLiteral("avatars")));
        // Opening a small image shows it inside the browser; opening a folder goes into it, and an
        // image over the limit is downloaded.
        b->openEntry(entry(b.get(), QStringLiteral("ada.png")));
        QVERIFY(waitAction(b.get(), QStringLiteral("preview")));
        QVERIFY(b->hasPreview());
        QCOMPARE(b->previewImage().size(), QSize(16, 16));
        b->closePreview();
        QVERIFY(!b->hasPreview());
        // Bytes that are no image.
        fx.server().script("GET", wireBase + QStringLiteral("/files/content"), lp::Reply::raw(200, "not an image", "image/png"));
        b->openEntry(entry(b.get(), QStringLiteral("ada.png")));
        QVERIFY(waitAction(b.get(), QStringLiteral("preview")));
        QVERIFY(!b->hasPreview());
        QCOMPARE(b->problem(), std::optional<QString>(QStringLiteral("Preview failed")));
    }

    void fetchAbortsBeyondItsCap()
    {
        const ApiPath path = ApiPath::fromText(base + QStringLiteral("/files/content?path=big.png"));
        // Twice the cap of 100,000 bytes that the transfer below is given. The transfer is used
        // directly here, without a browser around it.
        fx.server().script("GET", wireBase + QStringLiteral("/files/content"), lp::Reply::raw(200, QByteArray(200000, 'x'), "image/png"));
        QObject owner;
        auto* t = SFTransfer::fetch(fx.session->api(), path, 100000, &owner);
        bool tooLarge = false;
        // The flag is read while the signal is being handled, so the test never needs the transfer
        // to live beyond it. The body is taken the same way further down.
        connect(t, &SFTransfer::finished, this, [&tooLarge, t] { tooLarge = t->isTooLarge(); });
        QSignalSpy done(t, &SFTransfer::finished);
        QVERIFY(done.wait(kWaitMs));
        // A body over the cap ends as an error, and the separate flag tells this case from a
        // network or server failure.
        QVERIFY(done.first().at(0).value<std::optional<APIError>>());
        QVERIFY(tooLarge);
        // Within the cap the body arrives whole.
        fx.server().script("GET", wireBase + QStringLiteral("/files/content"), lp::Reply::raw(200, QByteArray(90000, 'y'), "image/png"));
        auto* ok = SFTransfer::fetch(fx.session->api(), path, 100000, &owner);
        QByteArray body;
        connect(ok, &SFTransfer::finished, this, [&body, ok] { body = ok->body(); });
        QSignalSpy okDone(ok, &SFTransfer::finished);
        QVERIFY(okDone.wait(kWaitMs));
        QVERIFY(!okDone.first().at(0).value<std::optional<APIError>>());
        QCOMPARE(body.size(), 90000);
    }

    void largeListedImageIsDownloadedInstead()
    {
        auto b = open();
        // One byte over the limit by the size in the listing. The choice is made from that number
        // before anything is fetched, so the file needn't exist on the platform.
        SFFileEntry big{QStringLiteral("huge.png"), QStringLiteral("file"), double(SFFileBrowser::PreviewLimit) + 1, std::nullopt};
        m_chooser.cancelNext();
        // The chooser keeps the requests of earlier tests, so the growth in their number is
        // compared instead of the number itself.
        const int asked = int(m_chooser.requests().size());
        b->openEntry(big);
        QCOMPARE(int(m_chooser.requests().size()), asked + 1);
        QCOMPARE(m_chooser.requests().last().suggestedName, QStringLiteral("huge.png"));
        // The limit itself is still allowed: exactly PreviewLimit bytes are previewed, one more is
        // downloaded.
        SFFileEntry exact{QStringLiteral("edge.png"), QStringLiteral("file"), double(SFFileBrowser::PreviewLimit), std::nullopt};
        b->openEntry(exact);
        QCOMPARE(int(m_chooser.requests().size()), asked + 1); // previewed, not downloaded
        // Waits for the request to end so that it doesn't run into the next test. Whether the
        // preview worked isn't checked.
        QVERIFY(waitAction(b.get(), QStringLiteral("preview")));
    }

    void downloadProposesSafeName()
    {
        auto b = open();
        QVERIFY(go(b.get(), QStringLiteral("exports")));
        const QString dest = m_dir.filePath(QStringLiteral("big.bin"));
        m_chooser.answerWith(dest);
        b->download(entry(b.get(), QStringLiteral("big-dataset.bin")));
        QVERIFY(waitAction(b.get(), QStringLiteral("download")));
        QVERIFY(!b->problem());
        // 48 MiB, or 50,331,648 bytes, must all arrive: the cap on previews doesn't apply to
        // downloads.
        QCOMPARE(QFileInfo(dest).size(), 48 * 1024 * 1024);
        QCOMPARE(fx.sent("GET", wireBase + QStringLiteral("/files/content")).last().query,
                 QByteArray("path=exports%2Fbig-dataset.bin&download=1"));
        // A listing can carry any name, so the suggestion drops the folders and the leading dot:
        // "../../.bashrc" is offered as "bashrc". Otherwise the save dialog could start outside
        // the chosen folder or propose a hidden file.
        SFFileEntry evil{QStringLiteral("../../.bashrc"), QStringLiteral("file"), 1.0, std::nullopt};
        m_chooser.cancelNext();
        b->download(evil);
        QCOMPARE(m_chooser.requests().last().suggestedName, QStringLiteral("bashrc"));
        // The temporary folder is removed only at the end of the run, so the large file is deleted
        // right away.
        QFile::remove(dest);
    }
};

QTEST_MAIN(TestStorageFiles)
#include "tst_storagefiles.moc"
