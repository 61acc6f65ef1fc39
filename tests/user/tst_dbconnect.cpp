// The Connect tab, its read-only users card and the Variables tab of a
// database, against the local platform.
#include "WideLists.h"
#include "Platform.h"
#include "Server.h"
#include "State.h"
#include "TabFixture.h"
#include "Wait.h"
#include "core/database/DBFmt.h"
#include "kit/controls/GhostButton.h"
#include "kit/feedback/Empty.h"
#include "kit/feedback/LogBox.h"
#include "kit/ShownText.h"
#include "kit/feedback/StatusLine.h"
#include "user/tabs/database/DBCopyButton.h"
#include "user/tabs/database/DBEnvRow.h"
#include "user/tabs/database/DBEyeButton.h"
#include "user/tabs/database/DBInput.h"
#include "user/tabs/database/DBNote.h"
#include "user/tabs/database/DBReadonlyUsers.h"
#include "user/tabs/database/DBSegmented.h"
#include "user/tabs/database/DBSpinner.h"
#include "user/tabs/database/DBUserRows.h"
#include "user/tabs/database/DBValueField.h"
#include "user/tabs/database/DbConnectTab.h"
#include "user/tabs/database/DbVariablesTab.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QtTest>

#include <memory>

namespace {

// Drives real tab widgets and checks both ends of each action: what the widgets show, and what
// requests and stored records the platform ends up with. A test may first change the platform's
// record or script a reply, then builds a tab through a helper that waits for loading to end,
// presses its controls and reads back texts, copied strings and the request journal. One
// TabFixture is shared by the whole class and reset before each test, while tests that alter the
// database records undo this themselves. Static helpers of the Variables tab are also called
// directly, without a widget.
const QString Base = QStringLiteral("/api/projects/acme/databases/main-db");

// Builds the canvas side of a database only. For "main-db" the id comes out as "db-main-db", while
// the platform keeps its record under "db-main"; the two meet through the slug, which is what the
// request path contains.
DatabaseItem database(const QString& slug, std::optional<QString> type)
{
    DatabaseItem d;
    d.id = QStringLiteral("db-") + slug;
    d.name = slug;
    d.slug = slug;
    d.dbType = std::move(type);
    return d;
}

CanvasNode mainDb() { return CanvasNode(database(QStringLiteral("main-db"), QStringLiteral("postgresql"))); }

// Collects the texts in the order findChildren returns the fields, so a comparison checks the
// order on screen as well as the values.
QStringList shown(const QList<DBValueField*>& fields)
{
    QStringList out;
    for (const DBValueField* f : fields)
        out.append(f->shownText());
    return out;
}

// Wraps the record in the {"database": ...} envelope that the detail request answers with. A
// record sent without it would test a decoding failure instead.
lp::Reply detailReply(const QJsonObject& database) { return lp::Reply::json(QJsonObject{{"database", database}}); }

// The smallest record these tests treat as decodable: no connection, no environmentVariables.
// Tests insert just the part they are about, so nothing else can influence the result.
QJsonObject minimal() { return {{"id", "db-main"}, {"name", "main-db"}, {"slug", "main-db"}}; }

} // namespace

// The private slots are the tests, run by Qt Test in the order they are declared; a slot ending in
// _data fills the rows for the slot of the same name. Helpers stay outside the slots section, or
// Qt Test would take those without arguments for tests.
class TestDBConnect : public QObject {
    Q_OBJECT

    TabFixture fx;

    // Returns the live state by reference, so a change made here is what the next request sees.
    // Make such changes before the tab is built, since the tab loads as it opens.
    lp::DatabaseState& dbs() { return fx.state().databases; }

    // Returns a tab whose detail request has ended, with data or with an error, and whose users
    // card, if there is one, has finished its first load. Tests can therefore count requests right
    // after the call.
    std::unique_ptr<DbConnectTab> connectTab(const CanvasNode& node = mainDb())
    {
        auto tab = fx.show<DbConnectTab>(node, {560, 900});
        // QVERIFY expands to a plain return, which doesn't compile in a function returning a
        // value, hence the lambda called on the spot. A timeout marks the test as failed but
        // leaves only the lambda, so the tab is still returned.
        [&] {
            // Not loading is not enough: it can also be true before the load has begun. Asking for
            // data or an error as well makes sure that a reply was handled.
            QVERIFY(waitUntil([&] { return !tab->detail()->loading && (tab->detail()->data || tab->detail()->hasError()); }));
            if (tab->usersCard())
                QVERIFY(waitUntil([&] { return !tab->usersCard()->isLoading(); }));
        }();
        return tab;
    }

    // Same wait as connectTab, without a users card to wait for. It can't serve a test that holds
    // the reply back, because it would wait for a load that can't end.
    std::unique_ptr<DbVariablesTab> variablesTab()
    {
        auto tab = fx.show<DbVariablesTab>(mainDb(), {560, 900});
        [&] { QVERIFY(waitUntil([&] { return !tab->detail()->loading && (tab->detail()->data || tab->detail()->hasError()); })); }();
        return tab;
    }

    // Runs an action of the users card and waits for it to end.
    template <class F>
    bool act(DBReadonlyUsers* card, const QString& tag, F&& f)
    {
        // The spy must exist before f runs, or an action that ends at once, such as one refused
        // before it is sent, would report its end unseen and the wait would time out.
        QSignalSpy spy(card, &DBReadonlyUsers::actionFinished);
        f();
        return waitKey(spy, tag);
    }

private slots:
    // When this check fails, Qt Test runs none of the tests, so the others needn't ask whether the
    // platform came up.
    void initTestCase() { QVERIFY(fx.ready()); }
    void cleanupTestCase() { fx.end(); }
    // Runs before each test and before each row of a data-driven one. Tests compare request counts
    // and fx.copied with absolute numbers, such as one GET or a list of one string, which only
    // holds from a fresh start.
    void init() { fx.reset(); }

    // ---- Connect --------------------------------------------------------

    void connectShowsTheDetails()
    {
        auto tab = connectTab();
        const QList<DBValueField*> fields = tab->stateView()->findChildren<DBValueField*>();
        // The six fields are, in order: connection string, host, port, user, password and
        // database. Later checks pick them by index, so a new or moved field changes those indexes
        // too.
        QCOMPARE(fields.size(), 6);
        const lp::DatabaseState::Extra& e = dbs().extras.value("db-main");
        const QString url = dbs().detail("acme", "main-db")->value("database").toObject().value("connection").toObject()
                                .value("connectionString").toString();
        // Proves the address really carries credentials. Without this, the masking checks below
        // could pass on an address that had nothing to mask.
        QVERIFY(url.contains(e.user + QLatin1Char(':')));
        // The password shows as 24 bullets whatever its length, so the field doesn't give the
        // length away. The port is compared as plain text.
        QCOMPARE(shown(fields), (QStringList{DBFmt::maskURL(url), e.host, "5432", e.user, DBFmt::bullets(24), e.database}));
        // Searches all the fields together, which also catches a password left readable inside the
        // connection string.
        QVERIFY(!shown(fields).join(' ').contains(e.password));
        // Copying the hidden password copies the real one.
        fields.at(4)->copyButton()->click();
        QCOMPARE(fx.copied, QStringList{e.password});
        QVERIFY(tab->stateView()->findChildren<DBNote*>().isEmpty());
        QVERIFY(tab->usersCard());
        QCOMPARE(tab->usersCard()->users().size(), 2);
        // The card and the tab use separate addresses: the detail is fetched once, and the list of
        // users under /users isn't counted here.
        QCOMPARE(fx.count("GET", Base), 1);
    }

    void connectNotesPrivateOnlyAccess()
    {
        // Set before the tab is built, so the very first reply already carries the flag.
        QVERIFY(dbs().setPrivateOnly("acme", "main-db", true));
        auto tab = connectTab();
        const QList<DBNote*> notes = tab->stateView()->findChildren<DBNote*>();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first()->text(), DbConnectTab::privateNote("main-db"));
        QVERIFY(notes.first()->text().endsWith(QStringLiteral("via main-db.internal.")));
        // Puts the flag back, since connectShowsTheDetails expects a tab without notes from the
        // same record.
        QVERIFY(dbs().setPrivateOnly("acme", "main-db", false));
    }

    // Three ways to end up without details: an error status, a good reply lacking a connection,
    // and a 200 whose body can't be decoded. Only the second is no error, so its expected text is
    // empty.
    void connectWithoutDetails_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("failed") << QByteArray(R"({"message":"Database is asleep"})") << 503 << "Database is asleep";
        QTest::newRow("no connection") << QJsonDocument(QJsonObject{{"database", minimal()}}).toJson() << 200 << QString();
        // The port is a string where a number is expected, and that one field makes the whole
        // reply fail. The message names the path without its /api prefix.
        QTest::newRow("undecodable") << QByteArray(R"({"database":{"id":"x","name":"n","slug":"s","port":"1"}})") << 200
                                     << "Unexpected response from /projects/acme/databases/main-db.";
    }
    void connectWithoutDetails()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, error);
        fx.server().script("GET", Base, lp::Reply::raw(status, reply));
        auto tab = connectTab();
        const QList<Empty*> empties = tab->stateView()->findChildren<Empty*>();
        QCOMPARE(empties.size(), 1);
        QCOMPARE(empties.first()->text(), QStringLiteral("Connection info not available"));
        StatusLine* line = tab->stateView()->findChild<StatusLine*>();
        QVERIFY(line);
        // value_or folds a missing error into an empty string, so the "no connection" row passes
        // when the line has no error at all.
        QCOMPARE(line->error().value_or(QString()), error);
        QVERIFY(tab->usersCard()); // the card stays
    }

    // An empty connection object differs from a missing one: the six fields are still shown. The
    // secret ones, connection string and password, keep their 24 bullets and the other four show a
    // dash, and no field offers a copy button as there is no value to copy.
    void connectWithEmptyConnection()
    {
        QJsonObject d = minimal();
        d.insert("connection", QJsonObject{});
        fx.server().script("GET", Base, detailReply(d));
        auto tab = connectTab();
        const QList<DBValueField*> fields = tab->stateView()->findChildren<DBValueField*>();
        const QString dash = QStringLiteral("—");
        QCOMPARE(shown(fields), (QStringList{DBFmt::bullets(24), dash, dash, dash, DBFmt::bullets(24), dash}));
        for (const DBValueField* f : fields)
            QVERIFY(!f->copyButton());
    }

    void connectPortHasNoGrouping()
    {
        QJsonObject d = minimal();
        // 65432 is above 999, so formatting it by locale would give something like "65,432". The
        // address has no user or password and must come through masking unchanged.
        d.insert("connection", QJsonObject{{"host", "h"}, {"port", 65432}, {"connectionString", "postgresql://h:65432/x"}});
        fx.server().script("GET", Base, detailReply(d));
        auto tab = connectTab();
        const QList<DBValueField*> fields = tab->stateView()->findChildren<DBValueField*>();
        QCOMPARE(fields.at(2)->shownText(), QStringLiteral("65432"));
        QCOMPARE(fields.at(0)->shownText(), QStringLiteral("postgresql://h:65432/x")); // nothing to hide
    }

    // The type is compared without regard to case, and only Redis loses the card. A database with
    // no type at all keeps it.
    void connectForRedisHasNoUsersCard_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("card");
        QTest::newRow("redis") << "redis" << false;
        QTest::newRow("Redis") << "Redis" << false;
        QTest::newRow("REDIS") << "REDIS" << false;
        QTest::newRow("mysql") << "mysql" << true;
        QTest::newRow("none") << QString() << true;
    }
    void connectForRedisHasNoUsersCard()
    {
        QFETCH(QString, type);
        QFETCH(bool, card);
        // The null QString of the "none" row becomes nullopt here, so the row tests a missing type
        // and not an empty one.
        auto tab = connectTab(CanvasNode(database("main-db", type.isNull() ? std::nullopt : std::optional<QString>(type))));
        QCOMPARE(tab->usersCard() != nullptr, card);
        // Without a card the list of users must not be requested either; hiding the card alone
        // would still send a GET.
        QCOMPARE(fx.count("GET", Base + "/users"), card ? 1 : 0);
    }

    // ---- read-only users ------------------------------------------------

    void usersCreateWithALabel()
    {
        auto tab = connectTab();
        DBReadonlyUsers* card = tab->usersCard();
        QVERIFY(!card->isFormShown());
        card->newButton()->click();
        QVERIFY(card->isFormShown());
        // Blanks and a tab around the label test the trimming, while the space inside must
        // survive: the body sent holds "analytics two".
        card->setLabel(QStringLiteral(" \tanalytics two  "));
        QVERIFY(act(card, "create", [&] { card->createButton()->click(); }));
        const QList<lp::Request> posts = fx.sent("POST", Base + "/users");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json(), (QJsonObject{{"label", "analytics two"}}));
        // Only the start of the name is compared, because the platform makes up the rest. The slug
        // main-db appears in it as main_db.
        QVERIFY(card->done().value_or(QString()).startsWith(QStringLiteral("Read-only user created: ro_main_db_")));
        QVERIFY(!card->isFormShown());
        QVERIFY(card->label().isEmpty());
        QVERIFY(!card->isCreating());
        // The record starts with two users, so the new one is the third. There is no further wait,
        // so the list must already be reloaded when "create" is reported.
        QCOMPARE(card->users().size(), 3);
        QCOMPARE(card->users().last().label.value_or(QString()), QStringLiteral("analytics two"));
        QCOMPARE(card->userRows()->rows(), 3);
        QCOMPARE(fx.count("GET", Base + "/users"), 2); // reloaded
        // Takes the new user out of the platform's record again, because other tests count on
        // exactly two. It relies on the new user being last in the list.
        dbs().removeUser(*dbs().find("acme", "main-db"), card->users().last().id);
    }

    void usersCreateBlankLabelSendsEmptyBody()
    {
        auto tab = connectTab();
        DBReadonlyUsers* card = tab->usersCard();
        card->toggleForm();
        card->setLabel(QStringLiteral("   "));
        // Three attempts are made before the event loop runs again, so the first is still under
        // way when the others arrive. They must be dropped, leaving a single POST.
        QVERIFY(act(card, "create", [&] {
            card->create();
            card->create(); // Return pressed twice quickly
            emit card->labelInput()->returnPressed();
        }));
        const QList<lp::Request> posts = fx.sent("POST", Base + "/users");
        QCOMPARE(posts.size(), 1);
        // A label of blanks is left out altogether: the body is an empty object, not one with an
        // empty label.
        QCOMPARE(posts.first().body, QByteArray("{}"));
        dbs().removeUser(*dbs().find("acme", "main-db"), card->users().last().id);
    }

    void usersCreateFailureKeepsTheForm()
    {
        // The message is present but empty, so the text is built from the status, and "x" from the
        // error field isn't used.
        fx.server().script("POST", Base + "/users", lp::Reply::raw(500, R"({"message":"","error":"x"})"));
        auto tab = connectTab();
        DBReadonlyUsers* card = tab->usersCard();
        card->toggleForm();
        card->setLabel("bi");
        QVERIFY(act(card, "create", [&] { card->create(); }));
        QCOMPARE(card->error().value_or(QString()), QStringLiteral("Request failed (500)."));
        QVERIFY(card->isFormShown());
        QCOMPARE(card->label(), QStringLiteral("bi"));
        // The button must be enabled again after a failure, with the form and the label still
        // there, so the user can simply retry. The second half of the test does just that.
        QVERIFY(card->createButton()->isEnabled());

        // A reply without "user" fails with the decoding text.
        fx.server().script("POST", Base + "/users", lp::Reply::json(QJsonObject{{"ok", true}}, 201));
        QVERIFY(act(card, "create", [&] { card->create(); }));
        QCOMPARE(card->error().value_or(QString()), QStringLiteral("Unexpected response from /projects/acme/databases/main-db/users."));
    }

    void usersDeleteAsksFirst()
    {
        // A server id that needs escaping.
        QJsonObject record = *dbs().find("acme", "main-db");
        // The blank and the slash make this id unfit for a path as it stands. It is appended last,
        // which is how the test finds it again.
        dbs().extra(record).users.append(QJsonObject{{"id", "ru x/9"}, {"username", "ro_odd"}, {"label", ""}});
        auto tab = connectTab();
        DBReadonlyUsers* card = tab->usersCard();
        QCOMPARE(card->users().size(), 3);
        // A copy, because the list is reloaded after the deletion and a reference into the old one
        // could dangle.
        const DBUserInfo odd = card->users().last();

        card->askRemove(odd);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Delete read-only user \"ro_odd\"?"));
        QCOMPARE(fx.confirmer.asked().last().message, QStringLiteral("Anything using its connection string will lose access."));
        QCOMPARE(fx.confirmer.asked().last().confirm, QStringLiteral("Delete"));
        QVERIFY(fx.confirmer.asked().last().destructive);
        QVERIFY(fx.confirmer.answer(false));
        // Nothing should happen after a refusal, so there is no signal to wait for. The short
        // pause gives a wrongly sent request time to reach the journal.
        QTest::qWait(20);
        QCOMPARE(fx.server().journal().size(), 2); // the two loads only

        // The answer is given inside the action, after the spy is in place. deleting() is checked
        // before the event loop turns, so the row must be marked as soon as the user agrees, not
        // when the reply comes.
        QVERIFY(act(card, "remove", [&] {
            card->askRemove(odd);
            QVERIFY(fx.confirmer.answer(true));
            QCOMPARE(card->deleting().value_or(QString()), QStringLiteral("ru x/9"));
        }));
        // The blank becomes %20 and the slash %2F, which keeps the id a single path segment. With
        // a bare slash the address would name something below a user "ru x".
        QCOMPARE(fx.count("DELETE", Base + "/users/ru%20x%2F9"), 1);
        QVERIFY(!card->deleting());
        // The platform really removed the added user, so the record is back to its two users and
        // needs no further restoring.
        QCOMPARE(card->users().size(), 2);
        QVERIFY(!card->error());
    }

    // As a path segment ".." means the parent: /databases/main-db/users/.. resolves to the
    // database itself, so a DELETE sent there would aim at the wrong thing. Escaping doesn't help,
    // as dots are ordinary characters, so the request must be refused before it is sent.
    void usersDeleteOfADotIdSendsNothing()
    {
        QJsonObject record = *dbs().find("acme", "main-db");
        // QJsonArray is shared until written to, so this copy keeps the old list when the next
        // line appends to the record.
        const QJsonArray saved = dbs().extra(record).users;
        dbs().extra(record).users.append(QJsonObject{{"id", ".."}, {"username", "ro_dots"}});
        auto tab = connectTab();
        DBReadonlyUsers* card = tab->usersCard();
        QCOMPARE(card->users().size(), 3);
        QVERIFY(act(card, "remove", [&] {
            card->askRemove(card->users().last());
            QVERIFY(fx.confirmer.answer(true));
        }));
        QCOMPARE(card->error().value_or(QString()), QStringLiteral("The address of the request is not valid."));
        QVERIFY(!card->deleting());
        QCOMPARE(card->users().size(), 3);
        for (const lp::Request& r : fx.server().journal())
            QCOMPARE(r.method, QByteArray("GET")); // nothing deleted, neither the parent nor the list
        // The deletion never reached the platform, so the extra user is still in its record and
        // has to be taken out by hand.
        dbs().extra(record).users = saved;
    }

    void usersDeleteFailureKeepsTheRow()
    {
        // This body has no message, only an error, and then the error field is what the user sees.
        // The {id} in the path stands for whichever user is deleted.
        fx.server().script("DELETE", Base + "/users/{id}", lp::Reply::raw(403, R"({"error":"Only the owner can do that"})"));
        auto tab = connectTab();
        DBReadonlyUsers* card = tab->usersCard();
        QVERIFY(act(card, "remove", [&] {
            card->askRemove(card->users().first());
            QVERIFY(fx.confirmer.answer(true));
        }));
        QCOMPARE(card->error().value_or(QString()), QStringLiteral("Only the owner can do that"));
        QVERIFY(!card->deleting());
        QCOMPARE(card->users().size(), 2);
        QCOMPARE(fx.count("GET", Base + "/users"), 1); // no reload after a failure
    }

    // A user without a connection string still shows 24 bullets and can be revealed, but has no
    // Copy button. An empty label adds no pill beside "read-only".
    void usersRows()
    {
        QJsonObject record = *dbs().find("acme", "main-db");
        QJsonArray saved = dbs().extra(record).users;
        dbs().extra(record).users = QJsonArray{QJsonObject{{"id", "u1"}, {"username", "ro_bare"}, {"label", ""}}};
        auto tab = connectTab();
        DBReadonlyUsers* card = tab->usersCard();
        DBUserRows* list = card->userRows();
        QCOMPARE(list->rows(), 1);
        QCOMPARE(list->shownConnection(0), DBFmt::bullets(24));
        // No connection string: nothing to copy.
        QCOMPARE(list->buttons(0), (QList<DBUserRows::Button>{DBUserRows::Button::Reveal, DBUserRows::Button::Delete}));
        QCOMPARE(list->pills(0), QStringList{"read-only"});
        dbs().extra(record).users = saved;
    }

    // A user's buttons, pressed as the pointer does: Reveal shows the
    // connection string and turns into Hide, Copy copies the whole string
    // (hidden or not), Delete asks first.
    void usersRowButtons()
    {
        auto tab = connectTab();
        DBUserRows* list = tab->usersCard()->userRows();
        QCOMPARE(list->rows(), 2);
        const DBUserInfo user = list->users().first();
        const QString cs = user.connectionString.value_or(QString());
        // Guards the comparisons below: with an empty string, the masked and the revealed text
        // would prove nothing.
        QVERIFY(!cs.isEmpty());
        QCOMPARE(list->shownConnection(0), DBFmt::maskURL(cs));
        QCOMPARE(list->buttonName(0, DBUserRows::Button::Reveal), QStringLiteral("Reveal"));

        list->pressButton(0, DBUserRows::Button::Reveal);
        QVERIFY(list->isRevealed(0));
        QVERIFY(!list->isRevealed(1));
        QCOMPARE(list->shownConnection(0), cs);
        QCOMPARE(list->buttonName(0, DBUserRows::Button::Reveal), QStringLiteral("Hide"));

        // Copies from the row that was never revealed, so the real string must come from the
        // user's data and not from the text on screen.
        list->pressButton(1, DBUserRows::Button::Copy);
        QCOMPARE(fx.copied, QStringList{list->users().at(1).connectionString.value_or(QString())});
        QCOMPARE(list->copiedRow(), 1);

        // A reload keeps the revealed user revealed.
        QVERIFY(act(tab->usersCard(), "load", [&] { tab->usersCard()->load(); }));
        QVERIFY(list->isRevealed(0));

        list->pressButton(0, DBUserRows::Button::Delete);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Delete read-only user \"%1\"?").arg(user.username));
        QVERIFY(fx.confirmer.answer(false));
    }

    // Thousands of read-only users: the card holds every one in one painted
    // list, builds no widget per user, tells assistive technology only the
    // users in view, and the keys reach the last one, whose Delete asks for
    // it. A reload keeps the current user.
    void thousandsOfUsersBuildNoWidgetPerUser()
    {
        constexpr int kRows = 3000;
        // Must stay alive for the whole test, reload at the end included, which again expects all
        // 3000 rows.
        const WideLists wide(fx.platform(), kRows);
        auto tab = connectTab();
        DBReadonlyUsers* card = tab->usersCard();
        QCOMPARE(card->users().size(), kRows);
        DBUserRows* list = card->userRows();
        QCOMPARE(list->rows(), kRows);
        // Objects passed to deleteLater stay children until the event loop deletes them. Flushing
        // them first keeps widgets that are already on their way out from being counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qsizetype widgets = tab->findChildren<QWidget*>().size();
        // The bound is loose on purpose of the other controls in the tab: 200 leaves room for
        // them, yet one widget for each of 3000 users would far exceed it.
        QVERIFY2(widgets < 200, qPrintable(QString::number(widgets)));

        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        QVERIFY(a);
        // Both limits matter: zero children would hide the list from a screen reader, and 3000
        // would mean the whole list is built for it.
        QVERIFY2(a->childCount() > 0 && a->childCount() < 100, qPrintable(QString::number(a->childCount())));

        list->setFocus();
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentRow(), kRows - 1);
        QVERIFY2(a->childCount() > 0 && a->childCount() < 100, qPrintable(QString::number(a->childCount())));
        const QString last = card->users().last().username;
        bool seen = false;
        // The children must follow the scrolling: after End, the last user has to be among the few
        // that are exposed.
        for (int i = 0; i < a->childCount(); ++i)
            seen = seen || a->child(i)->text(QAccessible::Name) == last;
        QVERIFY(seen);
        QTest::keyClick(list, Qt::Key_PageUp);
        QVERIFY(list->currentRow() < kRows - 1);
        // Page Up moved the current row away, so End brings it back to the last one, which the
        // check after the reload expects.
        QTest::keyClick(list, Qt::Key_End);

        list->pressButton(kRows - 1, DBUserRows::Button::Delete);
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Delete read-only user \"%1\"?").arg(last));
        QVERIFY(fx.confirmer.answer(false));

        QVERIFY(act(card, "load", [&] { card->load(); }));
        QCOMPARE(list->currentRow(), kRows - 1);
        QCOMPARE(list->rows(), kRows);
    }

    // A failed first load shows both the error and the text for an empty list, so the list area is
    // never left blank.
    void usersFirstLoadFailure()
    {
        fx.server().script("GET", Base + "/users", lp::Reply::message(500, "users unavailable"));
        auto tab = connectTab();
        DBReadonlyUsers* card = tab->usersCard();
        QCOMPARE(card->error().value_or(QString()), QStringLiteral("users unavailable"));
        const QList<Empty*> empties = card->listArea()->findChildren<Empty*>();
        QCOMPARE(empties.size(), 1);
        QVERIFY(empties.first()->text().startsWith(QStringLiteral("No read-only users yet.")));
    }

    void usersRefusedForRedisByTheServer()
    {
        // The Connect tab makes no card for Redis, so the card is built directly to reach the
        // server's own refusal. It starts loading by itself, and the spy can be attached
        // afterwards because the end of the load is reported later, from the event loop.
        auto* card = new DBReadonlyUsers(fx.session.get(), ApiPath::fromText("/projects/acme/databases/cache"));
        QSignalSpy spy(card, &DBReadonlyUsers::actionFinished);
        QVERIFY(waitKey(spy, "load"));
        QVERIFY(card->error().value_or(QString()).contains(QStringLiteral("Redis")));
        delete card;
    }

    // ---- Variables ------------------------------------------------------

    void secretNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("secret");
        for (const char* n : {"PGPASSWORD", "DATABASE_URL", "MONGO_URI", "API_KEY", "AUTH_TOKEN", "SENTRY_DSN",
                              "client_secret", "MONKEY_COUNT", "TURKEY", "Password"})
            QTest::newRow(n) << QString::fromLatin1(n) << true;
        for (const char* n : {"PORT", "PGHOST", "DB_NAME", "USER", "KE", "xPAS", "SENTRY_DS", ""})
            QTest::newRow(n) << QString::fromLatin1(n) << false;
        // A name of a mebibyte: the word at its very end, or none at all.
        QTest::newRow("long, ends in Key") << QString(1 << 20, QLatin1Char('k')) + QStringLiteral("Key") << true;
        QTest::newRow("long, no word") << QString(1 << 20, QLatin1Char('k')) + QStringLiteral("Ke") << false;
    }
    void secretNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, secret);
        QCOMPARE(DbVariablesTab::isSecret(name), secret);
    }

    void variablesOrderAndText()
    {
        // Covers each kind of value: the number becomes 5432, true becomes "true", null becomes
        // nothing after the equals sign, and a line break inside a value is kept as it is.
        const auto d = dec::parse<DBDetail>(R"({"database":{"id":"d","name":"n","slug":"s","environmentVariables":
            {"db_name":"x","DB_PORT":5432,"DB_HOST":"h","NULLED":null,"DB_PASSWORD":"p=q","MULTI":"a\nb","OK":true}}})");
        QVERIFY(d);
        const QList<DbVariablesTab::Pair> vars = DbVariablesTab::vars(d);
        QStringList names;
        for (const auto& p : vars)
            names.append(p.first);
        // Capitals sort before small letters, so db_name comes last, after OK, and not beside
        // DB_HOST.
        QCOMPARE(names, (QStringList{"DB_HOST", "DB_PASSWORD", "DB_PORT", "MULTI", "NULLED", "OK", "db_name"}));
        const QString hidden = DbVariablesTab::rawText(vars, false);
        // The three characters "p=q" turn into eight bullets, so the raw text doesn't reveal the
        // length. The copied text below has the real value, with its own equals sign left alone.
        QCOMPARE(hidden, "DB_HOST=h\nDB_PASSWORD=" + DBFmt::bullets(8) + "\nDB_PORT=5432\nMULTI=a\nb\nNULLED=\nOK=true\ndb_name=x");
        QCOMPARE(DbVariablesTab::copyAllText(vars), "DB_HOST=h\nDB_PASSWORD=p=q\nDB_PORT=5432\nMULTI=a\nb\nNULLED=\nOK=true\ndb_name=x");
        // True only while something is actually masked: not once revealed, and not for a list
        // without a secret name such as PORT alone.
        QVERIFY(DbVariablesTab::rawHidden(vars, false));
        QVERIFY(!DbVariablesTab::rawHidden(vars, true));
        QVERIFY(!DbVariablesTab::rawHidden({{"PORT", "1"}}, false));
        QVERIFY(DbVariablesTab::vars(std::nullopt).isEmpty());
    }

    // Names sort by code point after composition: past U+FFFF after
    // U+E000..U+FFFF (UTF-16 order would put them first), a composed é after
    // "f", a prefix before what extends it.
    void variablesOrderByCodePoint()
    {
        // The escapes sit in a raw string, so the JSON parser decodes them, not the C++ compiler.
        // U+1F600 is stored as D83D DE00, and D83D is below FF5E, so comparing UTF-16 units would
        // put it before U+FF5E.
        const auto d = dec::parse<DBDetail>(QStringLiteral(
            R"({"database":{"id":"d","name":"n","slug":"s","environmentVariables":
               {"\ud83d\ude00":"1","\uff5e":"2","e\u0301":"3","f":"4","ab":"5","a":"6","\u00e8":"7"}}})").toUtf8());
        QVERIFY(d);
        QStringList names;
        for (const auto& p : DbVariablesTab::vars(d))
            names.append(p.first);
        // "e" with U+0301 is compared as U+00E9, so it follows "f" and U+00E8; uncomposed it would
        // start with "e" and come before "f". The name itself is returned as it was written, still
        // in two characters.
        QCOMPARE(names, (QStringList{QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("f"), QStringLiteral("\u00e8"),
                                     QStringLiteral("e\u0301"), QStringLiteral("\uff5e"), QString::fromUcs4(U"\U0001F600")}));
    }

    void variablesSimpleView()
    {
        auto tab = variablesTab();
        QVERIFY(!tab->isRaw());
        QList<QWidget*> rows = tab->rows();
        QVERIFY(rows.size() >= 8);
        QStringList keys;
        for (QWidget* w : rows)
            keys.append(static_cast<DBEnvRow*>(w)->key());
        QStringList sorted = keys;
        // Sorts by UTF-16 unit, which agrees with the tab's order as long as the names are plain
        // ASCII.
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(keys, sorted);
        auto* pw = static_cast<DBEnvRow*>(rows.at(keys.indexOf("PGPASSWORD")));
        QCOMPARE(pw->shownValue(), DBFmt::bullets(12));
        QVERIFY(!pw->isValueSelectable());
        // Copying while the value is hidden must give the real password, and it must work without
        // pressing the eye first.
        pw->copyButton()->click();
        QCOMPARE(fx.copied, QStringList{dbs().extras.value("db-main").password});
        pw->eye()->click();
        QCOMPARE(pw->shownValue(), dbs().extras.value("db-main").password);
        auto* pool = static_cast<DBEnvRow*>(rows.at(keys.indexOf("DB_POOL_SIZE")));
        QCOMPARE(pool->shownValue(), QStringLiteral("20"));
        QVERIFY(!pool->eye());
        QCOMPARE(static_cast<DBEnvRow*>(rows.at(keys.indexOf("DB_READ_REPLICA")))->shownValue(), QStringLiteral("false"));

        // Raw and back: every row starts hidden again.
        tab->modePicker()->segments().at(1)->click();
        QVERIFY(tab->isRaw());
        tab->modePicker()->segments().at(0)->click();
        QVERIFY(!tab->isRaw());
        // The rows are fetched anew after the two switches instead of using the old pointers. The
        // positions in keys still hold, because the order depends on the names alone.
        rows = tab->rows();
        QCOMPARE(static_cast<DBEnvRow*>(rows.at(keys.indexOf("PGPASSWORD")))->shownValue(), DBFmt::bullets(12));
    }

    void variablesRawView()
    {
        auto tab = variablesTab();
        tab->setRaw(true);
        LogBox* text = tab->rawBox();
        QVERIFY(text);
        const QString password = dbs().extras.value("db-main").password;
        QVERIFY(text->shownText().contains("PGPASSWORD=" + DBFmt::bullets(8)));
        QVERIFY(!text->shownText().contains(password));
        // While something is masked the text can't be selected, so nobody copies bullets in place
        // of a password. Select all must then select nothing.
        QVERIFY(!text->isSelectable());
        text->selectAll();
        QCOMPARE(text->selectedText(), QString());
        QCOMPARE(tab->rawRevealButton()->text(), QStringLiteral("Reveal"));
        // Copy all gives every value, the hidden ones too (made when pressed).
        static_cast<QAbstractButton*>(tab->copyAllButton())->click();
        // The text is put together only after the press, so the copy may arrive a little later.
        QVERIFY(waitUntil([&] { return fx.copied.size() == 1; }));
        QCOMPARE(fx.copied.first(), DbVariablesTab::copyAllText(DbVariablesTab::vars(tab->detail()->data)));
        QVERIFY(fx.copied.first().contains("PGPASSWORD=" + password));

        tab->rawRevealButton()->click();
        QVERIFY(tab->isRawRevealed());
        // Asks the tab for the box again instead of relying on the earlier pointer, so the check
        // holds even if revealing replaces the box.
        QVERIFY(tab->rawBox()->shownText().contains("PGPASSWORD=" + password));
        QVERIFY(tab->rawBox()->isSelectable());
        QCOMPARE(tab->rawRevealButton()->text(), QStringLiteral("Hide"));
        // The reveal outlives a trip to Simple and back.
        tab->setRaw(false);
        // Unlike the rows of the Simple view, which start hidden after a switch, the Raw view's
        // reveal belongs to the tab and is kept.
        tab->setRaw(true);
        QVERIFY(tab->isRawRevealed());
    }

    // The Raw view shows the whole list, one name=value line each, and a
    // selection of all of it is the whole list (a certificate or a few long
    // URLs pass a few thousand characters with ordinary data); a value of a
    // mebibyte shows whole too, selected and copied whole, as "Copy all"
    // copies it.
    void variablesRawShowsTheWholeList()
    {
        QJsonObject env;
        // Two digits keep the sorted order equal to the numeric one. Each index ending in 3 gets
        // 400 equal letters, so index 3 gets the letter "d"; the six long values alone make 2400
        // characters.
        for (int i = 0; i < 60; ++i)
            env.insert(QStringLiteral("SETTING_%1").arg(i, 2, 10, QLatin1Char('0')),
                       i % 10 == 3 ? QString(400, QLatin1Char('a' + i % 26)) : QStringLiteral("value-%1").arg(i));
        QJsonObject d = minimal();
        d.insert("environmentVariables", env);
        fx.server().script("GET", Base, detailReply(d));
        auto tab = variablesTab();
        tab->setRaw(true);
        const QString whole = DbVariablesTab::copyAllText(DbVariablesTab::vars(tab->detail()->data));
        QVERIFY(whole.size() > 3000);
        // Sixty lines are joined by 59 line breaks, with none after the last.
        QCOMPARE(whole.count(QLatin1Char('\n')), 59);
        QVERIFY(tab->rawBox()->isSelectable());
        QCOMPARE(tab->rawBox()->shownText(), whole);
        QCOMPARE(tab->rawBox()->lineCount(), qsizetype(60));
        tab->rawBox()->selectAll();
        QCOMPARE(tab->rawBox()->selectedText(), whole);

        const QString huge = QStringLiteral("https://") + QString(1 << 20, QLatin1Char('h')) + QStringLiteral("/end");
        env.insert("SETTING_HUGE", huge);
        d.insert("environmentVariables", env);
        fx.server().script("GET", Base, detailReply(d));
        // A new tab is opened to load the longer list, since a scripted reply only shows once a
        // request is made.
        tab = variablesTab();
        tab->setRaw(true);
        QStringList lines = tab->rawBox()->shownText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 61);
        QCOMPARE(lines.at(60), QStringLiteral("SETTING_HUGE=") + huge);
        QCOMPARE(lines.at(3), QStringLiteral("SETTING_03=") + QString(400, QLatin1Char('d')));
        const QString wholeHuge = DbVariablesTab::copyAllText(DbVariablesTab::vars(tab->detail()->data));
        // The keys go to the inner view, which handles select all and copy, so it needs the focus.
        // This checks the keyboard path apart from the Copy all button.
        tab->rawBox()->view()->setFocus();
        QTest::keyClick(tab->rawBox()->view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(tab->rawBox()->view(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(fx.copied.last() == wholeHuge);
        static_cast<QAbstractButton*>(tab->copyAllButton())->click();
        QVERIFY(fx.copied.last().endsWith(QStringLiteral("SETTING_HUGE=") + huge));
    }

    // text() stays empty while shownText() is one space, so the box keeps one line. Copy all uses
    // the real text: it copies an empty string, which still counts as one copy.
    void variablesRawEmpty()
    {
        QJsonObject d = minimal();
        d.insert("environmentVariables", QJsonObject{});
        fx.server().script("GET", Base, detailReply(d));
        auto tab = variablesTab();
        QCOMPARE(tab->contentView()->findChildren<Empty*>().first()->text(), QStringLiteral("No environment variables"));
        tab->setRaw(true);
        // An empty raw text shows as a blank line: a single space.
        QCOMPARE(tab->rawBox()->text(), QString());
        QCOMPARE(tab->rawBox()->shownText(), QStringLiteral(" "));
        QCOMPARE(tab->rawBox()->lineCount(), qsizetype(1));
        static_cast<QAbstractButton*>(tab->copyAllButton())->click();
        QCOMPARE(fx.copied, QStringList{QString()});
    }

    // After a failed load the list counts as empty, in both views, and only the status line tells
    // the failure from a database without variables.
    void variablesFailedFirstLoad()
    {
        fx.server().script("GET", Base, lp::Reply::message(404, "Database not found"));
        auto tab = variablesTab();
        QCOMPARE(tab->statusLine()->error().value_or(QString()), QStringLiteral("Database not found"));
        QCOMPARE(tab->contentView()->findChildren<Empty*>().first()->text(), QStringLiteral("No environment variables"));
        tab->setRaw(true);
        // An empty raw text shows as a blank line: a single space.
        QCOMPARE(tab->rawBox()->text(), QString());
        QCOMPARE(tab->rawBox()->shownText(), QStringLiteral(" "));
        QCOMPARE(tab->rawBox()->lineCount(), qsizetype(1));
    }

    void variablesSpinnerBeforeTheReply()
    {
        // Shared between the scripted reply and the test, so that the test can let the reply go
        // when it is ready.
        auto hold = std::make_shared<lp::Hold>();
        fx.server().script("GET", Base, lp::Reply::held(detailReply(minimal()), hold));
        // Calls fx.show directly, because variablesTab waits for the load to end and the reply is
        // still held back here.
        auto tab = fx.show<DbVariablesTab>(mainDb(), {560, 700});
        QVERIFY(qobject_cast<DBSpinner*>(tab->contentView()));
        // Switching to Raw before the data is there must keep the spinner, yet be remembered: once
        // the reply is released, the raw box appears without another switch.
        tab->setRaw(true);
        QVERIFY(qobject_cast<DBSpinner*>(tab->contentView()));
        hold->release();
        QVERIFY(waitUntil([&] { return tab->detail()->data.has_value(); }));
        QVERIFY(tab->rawBox());
    }

    // ---- the local platform's record follows the canvas -----------------

    void detailFollowsTheCanvas()
    {
        QVERIFY(dbs().rename("acme", "main-db", "Main DB"));
        QCOMPARE(dbs().detail("acme", "main-db")->value("database").toObject().value("name").toString(), QStringLiteral("Main DB"));
        QCOMPARE(fx.state().canvas.project("acme").databases.at(0).name, QStringLiteral("Main DB"));
        // The database is still found under main-db, so renaming changes the name and leaves the
        // slug alone.
        QVERIFY(dbs().rename("acme", "main-db", "main-db"));
        QVERIFY(dbs().setResources("acme", "main-db", QJsonObject{{"cpuLimit", 2}}));
        QCOMPARE(dbs().detail("acme", "main-db")->value("database").toObject().value("settings").toObject().value("cpuLimit").toDouble(), 2.0);
        QVERIFY(dbs().setResources("acme", "main-db", QJsonObject{{"cpuLimit", 1}}));
        // An unknown slug refuses the change, and an unknown project gives no detail, where the
        // platform could otherwise invent a record.
        QVERIFY(!dbs().rename("acme", "nope", "x"));
        QVERIFY(!dbs().detail("nope", "main-db"));
    }
};

// Supplies main with the application object that widgets need. The moc output has to be included
// after it because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_MAIN(TestDBConnect)
#include "tst_dbconnect.moc"
