/*
 * Exercises the spend formatting functions, the user box with its polled usage figures, and the
 * administrator's footer. The data-driven cases call the formatters directly; the others sign in
 * against a scripted server and build the widget on that session. Where polling matters,
 * ManualTimers is installed before the widget, so time moves only when a test calls advance. A
 * poll is then a fixed sequence: script the next reply, advance by PollMs, wait until the result
 * shows.
 */
#include "shell/AdminFooter.h"
#include "ShellFixture.h"
#include "shell/SpendRow.h"
#include "kit/SpendFormat.h"
#include "kit/Theme.h"
#include "core/Timers.h"
#include "shell/UserIsland.h"
#include "shell/UserRow.h"

#include <QToolButton>
#include <QMenu>
#include <QAccessible>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// pct is passed on its own and not worked out from the other two, so a test can pair 3.456 of 50
// with 79.9 and prove that the row shows the server's percentage.
QJsonObject spend(double used, double budget, double pct)
{
    return QJsonObject{{"spend", QJsonObject{{"usedUsd", used}, {"budgetUsd", budget}, {"pct", pct}}}};
}

// Separators become "-", so one list comparison checks the entries, their order and their
// grouping.
QStringList actionTexts(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions())
        out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Returns the first action whose text matches exactly, or null. userAndActions uses the result
// without a check because it has compared the whole menu's texts just before.
QAction* action(QMenu* m, const QString& text)
{
    for (QAction* a : m->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

int usageRequests(lp::Server& server) { return server.count("GET", QStringLiteral("/api/subscription/usage-limits")); }

} // namespace

// QtTest runs the private slots as tests, in the order declared. A slot ending in _data only fills
// the table for the test of the same name, which then runs once per row.
class TestIsland : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test and each data row. The ManualTimers a test installs is a local that is
    // already destroyed here, so the pointer must be dropped before the next test asks for a
    // timer.
    void cleanup() { Timers::install(nullptr); }

    void thresholds_data()
    {
        QTest::addColumn<double>("pct");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("bar");
        QTest::addColumn<QColor>("label");
        QTest::addColumn<double>("fill");
        // The text is cut, not rounded: 79.9 reads 79%. The colour follows the uncut value, so the
        // warning starts at exactly 80.
        QTest::newRow("79.9") << 79.9 << "79%" << Theme::brand() << Theme::muted() << 0.799;
        QTest::newRow("80") << 80.0 << "80%" << Theme::warn() << Theme::warn() << 0.8;
        QTest::newRow("99.99") << 99.99 << "99%" << Theme::warn() << Theme::warn() << 0.9999;
        QTest::newRow("100") << 100.0 << "100%" << Theme::bad() << Theme::bad() << 1.0;
        // Only the bar is limited. The text still says 150%, so an overspent budget can be read as
        // such.
        QTest::newRow("150 fills the track, not beyond") << 150.0 << "150%" << Theme::bad() << Theme::bad() << 1.0;
        QTest::newRow("0") << 0.0 << "0%" << Theme::brand() << Theme::muted() << 0.0;
        // The cut goes towards zero: -5.5 gives -5, where rounding down would give -6.
        QTest::newRow("negative clamps at zero") << -5.5 << "-5%" << Theme::brand() << Theme::muted() << 0.0;
        // A value too large for an integer gets a dash for its number, yet it still counts as over
        // 100 for the colours and the full bar.
        QTest::newRow("huge") << 1e300 << "\u2014%" << Theme::bad() << Theme::bad() << 1.0;
        // NaN is neither above nor below a threshold, so the expected result is the lowest colours
        // and an empty bar.
        QTest::newRow("not a number") << std::nan("") << "\u2014%" << Theme::brand() << Theme::muted() << 0.0;
    }

    void thresholds()
    {
        QFETCH(double, pct);
        QFETCH(QString, text);
        QFETCH(QColor, bar);
        QFETCH(QColor, label);
        QFETCH(double, fill);
        QCOMPARE(SpendFormat::pctText(pct), text);
        QCOMPARE(SpendFormat::barColor(pct), bar);
        QCOMPARE(SpendFormat::pctColor(pct), label);
        // The tolerance absorbs binary rounding, such as 79.9 / 100 against 0.799. A NaN fraction
        // fails here too, since NaN < 1e-9 is false.
        QVERIFY(std::abs(SpendFormat::fillFraction(pct) - fill) < 1e-9);
    }

    void amounts_data()
    {
        QTest::addColumn<double>("used");
        QTest::addColumn<double>("budget");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << 12.34 << 50.0 << "$12.34 / $50";
        QTest::newRow("rounded") << 3.456 << 50.0 << "$3.46 / $50";
        // 49.5 is an exact tie, and 50 is both the upper and the even neighbour, so this row does
        // not tell the two rounding rules apart; the 0.125 row does.
        QTest::newRow("budget rounded") << 0.0 << 49.5 << "$0.00 / $50";
        // 0.125 is exact in binary, hence a true tie: half-even gives 0.12, half-up would give
        // 0.13.
        QTest::newRow("printf half-even on binary value") << 0.125 << 10.0 << "$0.12 / $10";
        // No thousands separators, and no shortening of large sums.
        QTest::newRow("large") << 1234567.891 << 2000000.0 << "$1234567.89 / $2000000";
    }

    void amounts()
    {
        QFETCH(double, used);
        QFETCH(double, budget);
        QFETCH(QString, text);
        // The two parts are joined with nothing between them, so the " / " has to come from one of
        // the functions.
        QCOMPARE(SpendFormat::usedText(used) + SpendFormat::budgetText(budget), text);
    }

    void initial_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("plain") << "ada" << "A";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("email") << "ada@example.com" << "A";
        // The letter and its combining accent are two QChars but one visible character. Taking
        // only the first QChar would lose the accent.
        QTest::newRow("combining mark stays") << QString::fromUtf8("e\xcc\x81lodie") << QString::fromUtf8("E\xcc\x81");
        // Such a character takes two UTF-16 units; a single QChar would be half a surrogate pair.
        QTest::newRow("outside the basic plane") << QString::fromUtf8("\xf0\x9d\x90\x80x") << QString::fromUtf8("\xf0\x9d\x90\x80");
        QTest::newRow("emoji with modifier") << QString::fromUtf8("\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbdok")
                                             << QString::fromUtf8("\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd");
        // Upper-casing can lengthen the text: one letter becomes two, so the result must not be
        // cut to one QChar afterwards.
        QTest::newRow("lower-case sharp s") << QString::fromUtf8("\xc3\x9f") << "SS";
    }

    void initial()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QCOMPARE(UserIsland::initial(name), initial);
    }

    // The first read goes out at once, the next a minute after each pass;
    // failures keep the figures on screen.
    void pollAndFigures()
    {
        SignedIn s;
        QVERIFY(s.ready());
        ManualTimers timers;
        Timers::install(&timers);
        s.server().script("GET", "/api/subscription/usage-limits", lp::Reply::json(spend(3.456, 50, 79.9)), 1);

        // Declared after the timers and the session, so it is destroyed before both of them.
        UserIsland island(s.session.get(), &s.nav);
        QVERIFY(island.spendRow()->isHidden()); // nothing before the first reply
        QVERIFY(island.spendRule()->isHidden());
        QVERIFY(waitUntil([&] { return !island.spendRow()->isHidden(); }));
        QVERIFY(!island.spendRule()->isHidden());
        QCOMPARE(island.spendRow()->amountsText(), QStringLiteral("$3.46 / $50"));
        QCOMPARE(island.spendRow()->pctText(), QStringLiteral("79%"));
        // One PollMs wait is requested after each finished pass, so this count also serves as the
        // number of passes done.
        QCOMPARE(timers.requested().count(UserIsland::PollMs), 1);
        QCOMPARE(usageRequests(s.server()), 1);

        // A reply without pct fails decoding: the earlier figures stay.
        s.server().script("GET", "/api/subscription/usage-limits",
                          lp::Reply::json(QJsonObject{{"spend", QJsonObject{{"usedUsd", 9}, {"budgetUsd", 10}}}}), 1);
        // Fires the pending wait. The reply has to be scripted by now, because the request goes
        // out as a result of this call.
        timers.advance(UserIsland::PollMs);
        // A failed pass changes nothing in the row, so the test waits for the next PollMs request
        // instead.
        QVERIFY(waitUntil([&] { return timers.requested().count(UserIsland::PollMs) == 2; }));
        QCOMPARE(usageRequests(s.server()), 2);
        QCOMPARE(island.spendRow()->amountsText(), QStringLiteral("$3.46 / $50"));
        QVERIFY(island.usage()->hasError());

        // A server error: the same.
        s.server().script("GET", "/api/subscription/usage-limits", lp::Reply::message(500, "down"), 1);
        timers.advance(UserIsland::PollMs);
        QVERIFY(waitUntil([&] { return timers.requested().count(UserIsland::PollMs) == 3; }));
        QVERIFY(!island.spendRow()->isHidden());
        QCOMPARE(island.spendRow()->amountsText(), QStringLiteral("$3.46 / $50"));

        // New figures replace them.
        s.server().script("GET", "/api/subscription/usage-limits", lp::Reply::json(spend(60, 50, 120)), 1);
        timers.advance(UserIsland::PollMs);
        QVERIFY(waitUntil([&] { return island.spendRow()->pctText() == QStringLiteral("120%"); }));
        // The bar stops at the full track: 120% of 200 would be 240, but the width stays 200.
        QCOMPARE(island.spendRow()->fillWidth(200), 200.0);
    }

    void noSpendHidesTheRow_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Unlike a spend object without pct, these three bodies decode without an error and mean
        // that there is nothing to show.
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("spend null") << QByteArray(R"({"spend":null})");
        QTest::newRow("null reply") << QByteArray("null");
    }

    void noSpendHidesTheRow()
    {
        QFETCH(QByteArray, body);
        SignedIn s;
        QVERIFY(s.ready());
        ManualTimers timers;
        Timers::install(&timers);
        // Figures have to be on screen first. The row starts hidden, so without this pass the
        // later wait would succeed at once and prove nothing.
        s.server().script("GET", "/api/subscription/usage-limits", lp::Reply::json(spend(1, 2, 50)), 1);
        UserIsland island(s.session.get(), &s.nav);
        QVERIFY(waitUntil([&] { return !island.spendRow()->isHidden(); }));
        s.server().script("GET", "/api/subscription/usage-limits", lp::Reply::raw(200, body), 1);
        timers.advance(UserIsland::PollMs);
        QVERIFY(waitUntil([&] { return island.spendRow()->isHidden(); }));
        QVERIFY(island.spendRule()->isHidden());
        QVERIFY(!island.userRow()->isHidden());
    }

    void userAndActions()
    {
        SignedIn s;
        QVERIFY(s.ready());
        ManualTimers timers;
        Timers::install(&timers);
        UserIsland island(s.session.get(), &s.nav);
        island.resize(264, 150);
        island.show();
        QCOMPARE(island.shownName(), QStringLiteral("Ada Lovelace"));
        QCOMPARE(island.shownEmail(), QStringLiteral("ada@example.com"));
        QCOMPARE(island.shownInitial(), QStringLiteral("A"));
        QCOMPARE(island.userRow()->toolTip(), QStringLiteral("Account settings"));
        QCOMPARE(island.spendRow()->toolTip(), QStringLiteral("Billing & usage"));

        QVERIFY(!island.userRow()->isHighlighted());
        QTest::mouseClick(island.userRow(), Qt::LeftButton);
        QCOMPARE(s.nav.userPane(), UserPane::account);
        QVERIFY(island.userRow()->isHighlighted()); // the Account pane is shown

        island.spendRow()->click();
        QCOMPARE(s.nav.userPane(), UserPane::billing);
        QVERIFY(!island.userRow()->isHighlighted());

        // The row is reachable from the keyboard too.
        QCOMPARE(island.userRow()->accessibleName(), QStringLiteral("Account settings"));
        QTest::keyClick(island.userRow(), Qt::Key_Space);
        QCOMPARE(s.nav.userPane(), UserPane::account);
        // Moves away from the Account pane, so that the next press has to bring it back.
        s.nav.setUserPane(UserPane::billing);

        // ... and from the accessibility bus: a button whose Press opens the
        // Account pane and whose ShowMenu asks for the row's menu.
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(island.userRow());
        QCOMPARE(row->role(), QAccessible::Button);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("Account settings"));
        QAccessibleActionInterface* acts = row->actionInterface();
        QVERIFY(acts);
        QVERIFY(acts->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QVERIFY(acts->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        acts->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(s.nav.userPane(), UserPane::account);
        s.nav.setUserPane(UserPane::billing);
        QSignalSpy menuAsked(island.userRow(), &UserRow::menuRequested);
        acts->doAction(QAccessibleActionInterface::showMenuAction());
        QCOMPARE(menuAsked.count(), 1);
        // The request may have opened a real menu. A popup left open would take the input of
        // whatever runs next.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w))
                w->close();

        // Built without a parent, so the unique_ptr is its only owner.
        std::unique_ptr<QMenu> menu(island.makeMenu(nullptr));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(actionTexts(menu.get()), (QStringList{"Account settings", "-", "Sign Out"}));
        action(menu.get(), QStringLiteral("Account settings"))->trigger();
        QCOMPARE(s.nav.userPane(), UserPane::account);
        // Comes last, because it ends the session the other checks depend on.
        action(menu.get(), QStringLiteral("Sign Out"))->trigger();
        QCOMPARE(s.session->state(), Session::State::signedOut(std::nullopt));
    }

    void nameFallsBackToEmail()
    {
        SignedIn s;
        // Both names are removed before ready(), so neither is there to be shown in place of the
        // address.
        s.wire.platform().state().auth.user.remove(QStringLiteral("name"));
        s.wire.platform().state().auth.user.remove(QStringLiteral("githubUsername"));
        QVERIFY(s.ready());
        ManualTimers timers;
        Timers::install(&timers);
        UserIsland island(s.session.get(), &s.nav);
        QCOMPARE(island.shownName(), QStringLiteral("ada@example.com"));
        QCOMPARE(island.shownInitial(), QStringLiteral("A"));

        AdminFooter footer(s.session.get());
        QCOMPARE(footer.shownName(), QStringLiteral("ada@example.com"));
        QCOMPARE(footer.shownInitial(), QStringLiteral("A"));
    }

    void adminFooter()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        AdminFooter footer(s.session.get());
        QCOMPARE(footer.shownName(), QStringLiteral("Ada Lovelace"));
        QCOMPARE(footer.shownEmail(), QStringLiteral("ada@example.com"));
        QCOMPARE(footer.shownInitial(), QStringLiteral("A"));
        QCOMPARE(actionTexts(footer.menu()), QStringList{"Sign Out"});
        QVERIFY(!footer.menuButton()->accessibleName().isEmpty());
        footer.menu()->actions().first()->trigger();
        QCOMPARE(s.session->state(), Session::State::signedOut(std::nullopt));
        // Without a user the footer shows empty texts.
        QCOMPARE(AdminFooter(s.session.get()).shownName(), QString());
    }

    void pollStopsWithTheBox()
    {
        SignedIn s;
        QVERIFY(s.ready());
        ManualTimers timers;
        Timers::install(&timers);
        // On the heap, so the test can destroy it while the timers live on and can still be asked.
        auto* island = new UserIsland(s.session.get(), &s.nav);
        // Waits for the first pass to end; only then is the single pending timer the wait for the
        // next poll.
        QVERIFY(waitUntil([&] { return timers.requested().count(UserIsland::PollMs) == 1; }));
        QCOMPARE(timers.pendingCount(), 1);
        delete island;
        // The wait for the next pass went with the box: nothing is left to send.
        QCOMPARE(timers.pendingCount(), 0);
    }
};

// The class is declared in this source file, so its moc output is included below; without it the
// Q_OBJECT members would not link.
QTEST_MAIN(TestIsland)
#include "tst_island.moc"
