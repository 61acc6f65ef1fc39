// The Variables tab: the KEY=VALUE text, the raw save as a difference (checked
// against what the local platform holds afterwards), and the single edits.
#include "Platform.h"
#include "Server.h"
#include "State.h"
#include "TabFixture.h"
#include "TestWire.h"
#include "Wait.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "kit/controls/PGButton.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/serviceconfig/VariablesTab.h"
#include "user/tabs/serviceconfig/VariablesList.h"
#include "core/serviceconfig/VariablesRows.h"

#include <QLineEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// Builds one variable in the JSON shape the local platform keeps, with an id derived from the key:
// stored("API_KEY", "k-123", true) gets id "env-API_KEY" and isSecret true. Without the third
// argument the variable is plain.
QJsonObject stored(const QString& key, const QString& value, bool secret = false)
{
    return {{"id", QStringLiteral("env-") + key}, {"key", key}, {"value", value}, {"isSecret", secret}};
}

} // namespace

// Each test opens a real VariablesTab on the service acme/api, drives it through its public
// methods, then compares three things: the tab's state(), the requests in the server's journal and
// the variables the platform holds. Actions end asynchronously, so a test waits for actionFinished
// with the action's key ("save", "add", "deploy" or the variable's name) before it compares. The
// fixture and its server are shared by all tests; init() puts the variables back before each one.
class TestVariablesTab : public QObject {
    Q_OBJECT

    TabFixture fx;

    // Returned by reference, so assigning or appending here changes what the server holds
    // directly, with no request in the journal. Do it before open() when the tab should load the
    // change.
    QJsonArray& env() { return fx.state().neighbours.env[QStringLiteral("acme/api")]; }

    // What the platform holds for acme/api: key -> (value, secret).
    QMap<QString, std::pair<QString, bool>> held()
    {
        // A QMap sorts by key, so the stored order is lost, and if a key were stored twice the
        // later entry would win.
        QMap<QString, std::pair<QString, bool>> out;
        for (const QJsonValue& v : env()) {
            const QJsonObject o = v.toObject();
            out.insert(o.value("key").toString(), {o.value("value").toString(), o.value("isSecret").toBool()});
        }
        return out;
    }

    // Lists the requests for this service's variables in the order they arrived, cut down to
    // method and short path: a DELETE of /api/projects/acme/services/api/env/NODE_ENV becomes
    // "DELETE /env/NODE_ENV". Every method counts, so clear the journal after open() to see just
    // what an action sends.
    QStringList envRequests()
    {
        QStringList out;
        for (const lp::Request& r : fx.server().journal()) {
            const QString path = QString::fromUtf8(r.path);
            if (path.startsWith(QStringLiteral("/api/projects/acme/services/api/env")))
                out.append(QString::fromLatin1(r.method) + QLatin1Char(' ')
                           + path.mid(QStringLiteral("/api/projects/acme/services/api").size()));
        }
        return out;
    }

    std::unique_ptr<VariablesTab> open()
    {
        auto tab = fx.show<VariablesTab>(CanvasNode(TabFixture::service(QStringLiteral("api"))), {640, 700});
        // QVERIFY leaves its function with a plain return, which a function returning a pointer
        // does not allow, hence the lambda. On a timeout the failure is recorded, but only the
        // lambda ends and the tab is still returned.
        [&] { QVERIFY(waitUntil([&] { return tab->state().loaded; })); }();
        return tab;
    }

    // Runs a raw save of `text` and waits for it to end.
    void rawSave(VariablesTab* tab, const QString& text)
    {
        tab->setMode(QStringLiteral("raw"));
        tab->setRawText(text);
        // The spy must exist before the save is asked for, or a signal sent early would be missed.
        QSignalSpy spy(tab, &VariablesTab::actionFinished);
        tab->askSaveRaw();
        QCOMPARE(fx.confirmer.asked().last().confirm, QStringLiteral("Replace variables"));
        // The save starts only with this answer. A failed check here ends rawSave() alone; the
        // calling test carries on with its own checks.
        QVERIFY(fx.confirmer.answer(true));
        // "save" is reported for failed and refused saves too, so the tests for those cases use
        // this helper as well.
        QVERIFY(waitKey(spy, QStringLiteral("save")));
    }

private slots:
    void initTestCase()
    {
        // If this check fails, Qt Test skips all the test functions.
        QVERIFY(fx.ready());
    }

    void cleanupTestCase()
    {
        fx.end();
    }

    void init()
    {
        // Qt Test calls init() before every test function and again before every data row, so no
        // row sees the edits of the one before. The reset comes first, then the variables are
        // filled in.
        fx.reset();
        // One variable for each kind the raw text treats differently: plain values, a secret, a
        // value over several lines and a value that contains quotes itself.
        env() = QJsonArray{stored("NODE_ENV", "production"), stored("API_KEY", "k-123", true),
                           stored("LOG_LEVEL", "info"), stored("CERT", "-----BEGIN-----\nMIIB\n-----END-----"),
                           stored("QUOTED", "\"x\"")};
    }

    // ---- the text ---------------------------------------------------------

    // ---- the raw save against the platform --------------------------------

    void rawSaveAppliesOnlyTheDifference_data()
    {
        QTest::addColumn<QString>("edit"); // applied to the editor's starting text: "old|new" replacements
        // The exact requests in their exact order; a missing, extra or swapped one fails the row.
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("expect"); // KEY=value or KEY=*secret-value

        const QStringList all{"NODE_ENV=production", "API_KEY=*k-123", "LOG_LEVEL=info",
                              "CERT=-----BEGIN-----\nMIIB\n-----END-----", "QUOTED=\"x\""};
        // Even with nothing to send, the save is confirmed, ends in the list and sets
        // needsRedeploy, since the checks after the save are the same for all rows.
        QTest::newRow("unchanged text sends nothing") << QString() << QStringList{} << all;
        QTest::newRow("one changed line, one POST")
            << QStringLiteral("LOG_LEVEL=info|LOG_LEVEL=debug") << QStringList{"POST /env"}
            << QStringList{"NODE_ENV=production", "API_KEY=*k-123", "LOG_LEVEL=debug",
                           "CERT=-----BEGIN-----\nMIIB\n-----END-----", "QUOTED=\"x\""};
        // Nothing follows the bar, so the split gives an empty second part and the line goes
        // together with its line break.
        QTest::newRow("removed line, one DELETE")
            << QStringLiteral("NODE_ENV=production\n|") << QStringList{"DELETE /env/NODE_ENV"}
            << QStringList{"API_KEY=*k-123", "LOG_LEVEL=info", "CERT=-----BEGIN-----\nMIIB\n-----END-----",
                           "QUOTED=\"x\""};
        // The raw text shows a secret as "API_KEY=" with no value. Left blank it means "keep", as
        // the other rows show; filled in, it replaces the value, and the variable stays secret.
        QTest::newRow("secret blank kept, new secret value replaces")
            << QStringLiteral("API_KEY=|API_KEY=k-456") << QStringList{"POST /env"}
            << QStringList{"NODE_ENV=production", "API_KEY=*k-456", "LOG_LEVEL=info",
                           "CERT=-----BEGIN-----\nMIIB\n-----END-----", "QUOTED=\"x\""};
        QTest::newRow("secret line removed deletes it")
            << QStringLiteral("API_KEY=\n|") << QStringList{"DELETE /env/API_KEY"}
            << QStringList{"NODE_ENV=production", "LOG_LEVEL=info", "CERT=-----BEGIN-----\nMIIB\n-----END-----",
                           "QUOTED=\"x\""};
        // Swapping the line makes one new key and one missing key. With the posts first, a failing
        // POST stops the save before anything is deleted, which
        // rawSaveFailurePartWayLosesNothing() relies on.
        QTest::newRow("new key, then removed key: posts before deletes")
            << QStringLiteral("LOG_LEVEL=info|REGION=eu-west") << QStringList{"POST /env", "DELETE /env/LOG_LEVEL"}
            << QStringList{"NODE_ENV=production", "API_KEY=*k-123", "CERT=-----BEGIN-----\nMIIB\n-----END-----",
                           "QUOTED=\"x\"", "REGION=eu-west"};
        // The untouched CERT line must not count as a change, although its value spans several
        // lines: one POST is expected, for NODE_ENV.
        QTest::newRow("multi-line value kept while other lines change")
            << QStringLiteral("NODE_ENV=production|NODE_ENV=staging") << QStringList{"POST /env"}
            << QStringList{"NODE_ENV=staging", "API_KEY=*k-123", "LOG_LEVEL=info",
                           "CERT=-----BEGIN-----\nMIIB\n-----END-----", "QUOTED=\"x\""};
    }

    void rawSaveAppliesOnlyTheDifference()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, expect);
        auto tab = open();
        QString text = tab->state().rawOriginal;
        if (!edit.isEmpty()) {
            const QStringList parts = edit.split(QLatin1Char('|'));
            // replace() does nothing when the old text is absent, so the row would test an
            // unedited text. This stops it and prints the text instead.
            QVERIFY2(text.contains(parts.at(0)), qPrintable(text));
            text.replace(parts.at(0), parts.at(1));
        }
        // Drops what loading the tab sent, so that only the save's requests are compared.
        fx.server().clearJournal();
        rawSave(tab.get(), text);
        QCOMPARE(envRequests(), requests);
        QStringList now;
        const auto h = held();
        // Writes each variable in the form of the expect column, with "*" before a secret's value.
        // The map yields keys in order, so sorting the expected list is enough to line the two up;
        // this holds here because no key is the beginning of another.
        for (auto it = h.begin(); it != h.end(); ++it)
            now.append(it.key() + QLatin1Char('=') + (it->second ? QStringLiteral("*") : QString()) + it->first);
        QStringList want = expect;
        want.sort();
        QCOMPARE(now, want);
        // Success: back to the list, with the redeploy banner.
        QCOMPARE(tab->state().mode, QStringLiteral("simple"));
        QVERIFY(tab->state().needsRedeploy);
        QVERIFY(!tab->state().problem);
    }

    void rawSaveFailurePartWayLosesNothing()
    {
        auto tab = open();
        // Two changed lines and one removed: the second POST fails.
        QString text = tab->state().rawOriginal;
        text.replace(QStringLiteral("NODE_ENV=production"), QStringLiteral("NODE_ENV=staging"));
        text.replace(QStringLiteral("LOG_LEVEL=info"), QStringLiteral("LOG_LEVEL=debug"));
        // The stored value already has quotes, and this pattern has a second pair around it. Only
        // the line's content is replaced, not its line break.
        text.replace(QStringLiteral("QUOTED=\"\"x\"\""), QString());
        fx.server().clearJournal();
        // The second POST fails; the first is applied.
        int posts = 0;
        // The failure cannot be scripted before the save, because the first POST goes to the same
        // path and would use it up. So the handler counts POSTs as they arrive and scripts a
        // single 500 when the second one comes in.
        auto c = connect(&fx.server(), &lp::Server::requestReceived, this, [&](const lp::Request& r) {
            if (r.method == "POST" && ++posts == 2) // scripted before this request is answered
                fx.server().script("POST", QStringLiteral("/api/projects/acme/services/api/env"),
                                lp::Reply::message(500, QStringLiteral("Storage is read-only right now.")), 1);
        });
        rawSave(tab.get(), text);
        // The handler holds a reference to the local counter, so it must be cut off before this
        // function returns.
        disconnect(c);
        // The save stops at the first failure: the DELETE for QUOTED would have been third.
        QCOMPARE(envRequests(), (QStringList{"POST /env", "POST /env"}));
        const auto h = held();
        QCOMPARE(h.value("NODE_ENV").first, QStringLiteral("staging")); // applied before the failure
        QCOMPARE(h.value("LOG_LEVEL").first, QStringLiteral("info"));   // failed: unchanged
        QVERIFY(h.contains("QUOTED"));                                  // its delete was never sent
        QCOMPARE(h.value("API_KEY"), std::make_pair(QStringLiteral("k-123"), true));
        QCOMPARE(h.value("CERT").first, QStringLiteral("-----BEGIN-----\nMIIB\n-----END-----"));
        // Stays in raw mode with the user's text and its Save button.
        QCOMPARE(tab->state().problem, std::optional<QString>(QStringLiteral("Storage is read-only right now.")));
        QCOMPARE(tab->state().mode, QStringLiteral("raw"));
        // The text is kept as typed, so the user can save again without redoing the edits.
        QCOMPARE(tab->state().rawText, text);
        QVERIFY(tab->rawSaveButton()->isVisible());
        QVERIFY(!tab->state().needsRedeploy);
    }

    void rawSaveRefusesWhatItCannotCarry_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("problem");
        // A delete puts the key into the path as /env/KEY, and by the URL rules a ".." segment
        // there means the parent path, so such a name could not be addressed.
        QTest::newRow("dot-dot key") << QStringLiteral("LOG_LEVEL=info") << QStringLiteral("..=x")
                                     << QStringLiteral("\"..\" cannot be the name of a variable. Nothing was saved.");
        QTest::newRow("dot key") << QStringLiteral("LOG_LEVEL=info") << QStringLiteral("LOG_LEVEL=info\n.=x")
                                 << QStringLiteral("\".\" cannot be the name of a variable. Nothing was saved.");
        // Only the first line of the value is altered, which is enough to count as a change to
        // CERT.
        QTest::newRow("changed multi-line value")
            << QStringLiteral("CERT=-----BEGIN-----") << QStringLiteral("CERT=-----BEGIN-----X")
            << QStringLiteral("The value of CERT spans several lines, which this text cannot hold. Nothing was "
                              "saved; restore its line or change it in the list.");
    }

    void rawSaveRefusesWhatItCannotCarry()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, problem);
        auto tab = open();
        QString text = tab->state().rawOriginal;
        text.replace(from, to);
        fx.server().clearJournal();
        // A change that is fine goes with it, and is not sent either.
        text.replace(QStringLiteral("NODE_ENV=production"), QStringLiteral("NODE_ENV=dev"));
        // The refusal comes after the question: the confirmer is still asked and answered, and
        // "save" is still reported.
        rawSave(tab.get(), text);
        QCOMPARE(tab->state().problem, std::optional<QString>(problem));
        QCOMPARE(tab->state().mode, QStringLiteral("raw"));
        // Nothing reached the server: a later request is the only one there.
        sendAndWait(fx.session->api(), QStringLiteral("/projects/acme/services/api"));
        // The later request's path has no /env, so the filter leaves it out and the list must be
        // empty.
        QCOMPARE(envRequests(), QStringList{});
        QCOMPARE(held().value("NODE_ENV").first, QStringLiteral("production"));
    }

    void rawSaveOutlivesTheTab()
    {
        auto tab = open();
        QString text = tab->state().rawOriginal;
        text.replace(QStringLiteral("LOG_LEVEL=info"), QStringLiteral("LOG_LEVEL=warn"));
        text.replace(QStringLiteral("NODE_ENV=production\n"), QString());
        // rawSave() is not used here, since it waits for a signal from the tab, which is about to
        // be destroyed.
        tab->setMode(QStringLiteral("raw"));
        tab->setRawText(text);
        tab->askSaveRaw();
        QVERIFY(fx.confirmer.answer(true));
        tab.reset(); // the drawer closes while the save runs
        QVERIFY(waitUntil([&] { return envRequests().size() == 2; }));
        // Posts go before deletes, so once NODE_ENV is gone the POST for LOG_LEVEL has been
        // answered and its value can be checked straight away.
        QVERIFY(waitUntil([&] { return !held().contains("NODE_ENV"); }));
        QCOMPARE(held().value("LOG_LEVEL").first, QStringLiteral("warn"));
    }

    void saveButtonFollowsTheText()
    {
        auto tab = open();
        tab->setMode(QStringLiteral("raw"));
        QVERIFY(!tab->rawSaveButton()->isVisible());
        const QString original = tab->state().rawOriginal;
        tab->setRawText(original + QStringLiteral("X"));
        QVERIFY(tab->rawSaveButton()->isVisible());
        // The button depends on comparing the text with the original, not on whether something was
        // typed: restoring the text hides it again.
        tab->setRawText(original);
        QVERIFY(!tab->rawSaveButton()->isVisible());
        tab->setRawText(original + QStringLiteral("\nB=2"));
        tab->setMode(QStringLiteral("simple")); // drops the unsaved text
        QCOMPARE(tab->state().rawText, original);
    }

    // ---- single edits ---------------------------------------------------

    // The upper-casing may grow the text ("ß" gives "SS"): the cursor stays
    // where the typed character ends, so the next one lands after it.
    void keyCursorFollowsGrownText()
    {
        auto tab = open();
        tab->openAdd();
        QLineEdit* key = nullptr;
        // The form's fields are told apart by placeholder, so changing the "KEY" placeholder
        // breaks this lookup.
        for (auto* e : tab->findChildren<QLineEdit*>())
            if (e->placeholderText() == QLatin1String("KEY"))
                key = e;
        QVERIFY(key);
        QTest::keyClicks(key, QStringLiteral("straße"));
        QCOMPARE(key->text(), QStringLiteral("STRASSE"));
        QCOMPARE(tab->state().newKey, QStringLiteral("STRASSE"));
        // Six typed characters give seven, as "ß" became "SS"; a cursor left at 6 would put the
        // next character before the final E.
        QCOMPARE(key->cursorPosition(), 7);
        // Typing inside the text keeps the cursor after what was typed.
        key->setCursorPosition(1);
        // From S|TRASSE, "ß" gives SSS|TRASSE with the cursor at 3, "-" is dropped and leaves it
        // there, and "x" gives SSSX|TRASSE at 4.
        QTest::keyClicks(key, QStringLiteral("ß-x"));
        QCOMPARE(key->text(), QStringLiteral("SSSXTRASSE"));
        QCOMPARE(key->cursorPosition(), 4);
        tab->cancelAdd();
    }

    void addEditDeleteAndRedeploy()
    {
        auto tab = open();
        // One spy serves the whole test; the different keys tell the steps apart.
        QSignalSpy spy(tab.get(), &VariablesTab::actionFinished);
        tab->openAdd();
        tab->setNewKey(QStringLiteral("new-key.1"));
        // Letters are upper-cased, while "-" and "." are dropped rather than replaced.
        QCOMPARE(tab->state().newKey, QStringLiteral("NEWKEY1"));
        tab->setNewValue(QStringLiteral("v"));
        tab->add();
        QVERIFY(waitKey(spy, QStringLiteral("add")));
        QCOMPARE(held().value("NEWKEY1"), std::make_pair(QStringLiteral("v"), false));
        QVERIFY(tab->state().needsRedeploy);
        QVERIFY(!tab->state().showAdd);

        // A secret's edit starts empty and keeps the secret flag.
        tab->startEdit(QStringLiteral("API_KEY"));
        QCOMPARE(tab->state().editValue, QString());
        tab->setEditValue(QStringLiteral("k-789"));
        tab->saveEdit(QStringLiteral("API_KEY"));
        QVERIFY(waitKey(spy, QStringLiteral("API_KEY")));
        QCOMPARE(held().value("API_KEY"), std::make_pair(QStringLiteral("k-789"), true));
        QVERIFY(!tab->state().editing);
        // The reply never carries a secret's value.
        for (const SFEnvVar& v : tab->state().vars)
            if (v.key == QLatin1String("API_KEY"))
                QVERIFY(!v.value);

        tab->askDelete(QStringLiteral("LOG_LEVEL"));
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Delete LOG_LEVEL?"));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitKey(spy, QStringLiteral("LOG_LEVEL")));
        QVERIFY(!held().contains("LOG_LEVEL"));

        tab->askRedeploy();
        QCOMPARE(fx.confirmer.asked().last().title, QStringLiteral("Redeploy api?"));
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitKey(spy, QStringLiteral("deploy")));
        // The redeploy flag set by the earlier edits goes away once the deploy has started.
        QVERIFY(!tab->state().needsRedeploy);
        QCOMPARE(tab->state().deployMsg, std::optional<SFMsg>(SFMsg{true, QStringLiteral("Deploy started.")}));
    }

    void deleteOfDotKeySendsNothing()
    {
        // Added before open(), so that the tab loads it and has a row to delete.
        env().append(stored(QStringLiteral(".."), QStringLiteral("x")));
        auto tab = open();
        QSignalSpy spy(tab.get(), &VariablesTab::actionFinished);
        fx.server().clearJournal();
        tab->askDelete(QStringLiteral(".."));
        // As with the raw save, the question is asked first and the refusal follows the answer.
        QVERIFY(fx.confirmer.answer(true));
        QVERIFY(waitKey(spy, QStringLiteral("..")));
        // The raw editor's wording for the same refusal.
        QCOMPARE(tab->state().problem, std::optional<QString>(QStringLiteral("\"..\" cannot be deleted from here.")));
        sendAndWait(fx.session->api(), QStringLiteral("/projects/acme/services/api"));
        QCOMPARE(envRequests(), QStringList{});
    }

    void failedAddKeepsFormAndPasswordMasking()
    {
        env().append(stored(QStringLiteral("DB_PASSWORD"), QStringLiteral("pw")));
        auto tab = open();
        QSignalSpy spy(tab.get(), &VariablesTab::actionFinished);
        // The reply is scripted for one POST only. The message expected below is made from its
        // status code.
        fx.server().script("POST", QStringLiteral("/api/projects/acme/services/api/env"),
                        lp::Reply::message(422, QString()), 1);
        tab->openAdd();
        tab->setNewKey(QStringLiteral("X"));
        // No value was entered; the key alone is enough for the request to be sent.
        tab->add();
        QVERIFY(waitKey(spy, QStringLiteral("add")));
        QCOMPARE(tab->state().problem, std::optional<QString>(QStringLiteral("Request failed (422).")));
        QVERIFY(tab->state().showAdd);
        QCOMPARE(tab->state().newKey, QStringLiteral("X"));
        QVERIFY(VariablesTab::isPasswordLike(QStringLiteral("passwordHash")));
        // Masked until revealed; the copy takes the real value.
        VariablesList* list = tab->listView();
        const int row = tab->rows().rowOfKey(QStringLiteral("DB_PASSWORD"));
        QVERIFY(row >= 0);
        // DB_PASSWORD is not stored as a secret; its name alone gets it masked. The mask does not
        // follow the length of the value, which is two characters here.
        QCOMPARE(list->shownValue(row), QStringLiteral("••••••••••••"));
        QCOMPARE(list->buttons(row), (QStringList{"reveal", "copy", "edit", "delete"}));
        // Copied before it is revealed, to show that the copy does not take the dots on screen.
        list->pressButton(row, QStringLiteral("copy"));
        QCOMPARE(fx.copied, QStringList{QStringLiteral("pw")});
        list->pressButton(row, QStringLiteral("reveal"));
        QCOMPARE(list->shownValue(row), QStringLiteral("pw"));
        // A secret has no eye and no copy button.
        QCOMPARE(list->buttons(tab->rows().rowOfKey(QStringLiteral("API_KEY"))), (QStringList{"edit", "delete"}));
    }
};

// Supplies main() with an application object, which the widgets need. The .moc include below it is
// required because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestVariablesTab)
#include "tst_variablestab.moc"
