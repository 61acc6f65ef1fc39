// The "Plans & Billing" pane: its records, amounts in cents, the top-up
// amount as typed, invoice file names, and against the local platform the
// three-stage load, every action's request and texts, the return from a
// checkout page, the trial watch and the add-ons.
#include "WideLists.h"
#include "Platform.h"
#include "kit/controls/Label.h"
#include "Server.h"
#include "SignedIn.h"
#include "Wait.h"
#include "core/AppEvents.h"
#include "core/Decode.h"
#include "core/Timers.h"
#include "core/billing/BillingFmt.h"
#include "core/records/CurrentSubscription.h"
#include "core/records/billing/BillingRecords.h"
#include "core/records/billing/PGAddons.h"
#include "core/records/shell/UsageLimits.h"
#include "kit/Confirmer.h"
#include "kit/FileChooser.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/feedback/PGBanner.h"
#include "kit/frames/PGPanel.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/frames/Screen.h"
#include "user/billing/BillingCardBadge.h"
#include "user/billing/BillingView.h"
#include "user/billing/InvoiceList.h"
#include "user/billing/PGAddonsSection.h"
#include "user/billing/PGUsageBar.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A body that is empty or not a JSON object also gives {}, so tests that care about the exact
// bytes compare `body` itself, as cancelAndReactivate and removeCard do.
QJsonObject bodyOf(const lp::Request& r) { return QJsonDocument::fromJson(r.body).object(); }

// Two levels of optional keep two outcomes apart: the outer one is empty when the body doesn't
// decode, the inner one when the body is JSON null.
template <class T>
std::optional<std::optional<T>> parsed(const QByteArray& body)
{
    return dec::parse<std::optional<T>>(body);
}

// Whether `body` decodes as the record `kind` names (null: no record).
std::optional<bool> decodes(const QString& kind, const QByteArray& body, bool* isNull)
{
    // Writes `isNull` just when the body decoded, so the caller sets it to false beforehand.
    auto check = [&](auto r) -> std::optional<bool> {
        if (!r)
            return false;
        *isNull = !r->has_value();
        return true;
    };
    if (kind == "plans")
        return check(parsed<PGPlans>(body));
    if (kind == "current")
        return check(parsed<CurrentSubscription>(body));
    if (kind == "pay")
        return check(parsed<PGPay>(body));
    if (kind == "trial")
        return check(parsed<PGTrial>(body));
    if (kind == "invoices")
        return check(parsed<PGInvoices>(body));
    if (kind == "tx")
        return check(parsed<PGTxList>(body));
    if (kind == "checkout")
        return check(parsed<PGCheckout>(body));
    if (kind == "autocharge")
        return check(parsed<PGAutoCharge>(body));
    if (kind == "addons")
        return check(parsed<PGAddons>(body));
    if (kind == "limits") {
        // The billing pane needs the spending as well.
        const auto r = parsed<UsageLimits>(body);
        if (!r)
            return false;
        *isNull = !r->has_value();
        // A null body passes as "no record"; a record has to be complete as well.
        // {"services":{"used":1,"limit":2}} decodes but lacks the spending, so the answer is
        // false.
        return *isNull || (*r)->complete();
    }
    // An unknown kind gives no answer rather than false, so a misspelt row fails in records()
    // instead of passing as a body that is rightly refused.
    return std::nullopt;
}

} // namespace

// The tests share one signed-in session, made once in initTestCase. What a test changes on the
// platform is put back by init() before the next one, so a test may script replies and alter the
// billing data freely, but must do so before it loads the view that should see them.
class TestBilling : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> m_f;
    // Stands in for the confirmation dialog: a question stays open until the test calls answer().
    // Like the chooser, it is installed by address for the whole run and must be taken out in
    // cleanupTestCase.
    ManualConfirmer m_confirmer;
    ScriptedFileChooser m_chooser;

    lp::Server& server() { return m_f->server(); }
    // A reference to the platform's live data, not a copy: a change here shows in the replies that
    // follow.
    lp::BillingState& billing() { return m_f->platform().state().billing; }

    // A pane whose load has ended (all three stages).
    std::unique_ptr<BillingView> loadedView()
    {
        // The constructor starts the load itself. `loading` ends with the main figures, so the
        // charges' own flag is waited for too. Null means the load didn't end in time, and each
        // caller checks for it.
        auto v = std::make_unique<BillingView>(m_f->session.get(), &m_f->nav);
        v->resize(1180, 900);
        if (!waitUntil([&] { return !v->state().loading && !v->state().txLoading; }))
            return nullptr;
        return v;
    }
    QList<lp::Request> requests(const QByteArray& method, const QString& path)
    {
        QList<lp::Request> out;
        // The path has to match whole, so asking for "/api/subscription/trial" doesn't count
        // "/api/subscription/trial/checkout". The order is that of the journal.
        for (const lp::Request& r : server().journal())
            if (r.method == method && QString::fromUtf8(r.path) == path)
                out << r;
        return out;
    }
    // A control of the pane as drawn now (earlier drawings wait for deletion).
    template <class T = QWidget>
    static T* shown(BillingView* v, const char* name)
    {
        // Looks by object name under the current content alone. A redraw can replace the widgets,
        // so a pointer from here may be out of date after a change of state and has to be looked
        // up again. Null when there is no content or no such child.
        return v->screen()->content() ? v->screen()->content()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    int count(const QByteArray& method, const QString& path) { return int(requests(method, path).size()); }
    // One request that has gone all the way through the platform: every
    // request sent before it has been answered by then.
    void roundTrip() { QVERIFY(sendAndWait(m_f->session->api(), QStringLiteral("/subscription/current")).ok()); }

private slots:
    void initTestCase()
    {
        m_f = std::make_unique<SignedIn>();
        QVERIFY(m_f->ready());
        Confirmer::install(&m_confirmer);
        FileChooser::install(&m_chooser);
    }
    void cleanupTestCase()
    {
        // The seams are cleared first, then the session goes; nothing is left pointing at this
        // object's members.
        Confirmer::install(nullptr);
        FileChooser::install(nullptr);
        m_f.reset();
    }
    void init()
    {
        // Loads the sample data again, since tests cancel the plan, remove the card or change the
        // trial. Clearing the scripts matters as well: one set with a count of -1 keeps answering
        // and would reach into the next test.
        billing().load();
        server().clearScripts();
        server().clearJournal();
        m_f->opened.clear();
    }

    // --- records ---

    void records_data()
    {
        // `none` is compared only where `ok` is true, because a body that doesn't decode says
        // nothing about being null.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("none"); // decoded to no record (the body null)
        QTest::newRow("plan with id, name and price") << "plans" << QByteArray(R"({"plans":[{"id":"P","name":"n","price":5}]})") << true << false;
        QTest::newRow("plan without price") << "plans" << QByteArray(R"({"plans":[{"id":"P","name":"n"}]})") << false << false;
        QTest::newRow("plan price as text") << "plans" << QByteArray(R"({"plans":[{"id":"P","name":"n","price":"5"}]})") << false << false;
        // An optional field may be missing but not of the wrong type: "3" as text or 2.5 for a
        // whole-number limit refuses the whole reply, as one broken plan in a list does.
        QTest::newRow("optional limit as text") << "plans" << QByteArray(R"({"plans":[{"id":"P","name":"n","price":5,"maxProjects":"3"}]})") << false << false;
        QTest::newRow("limit with a fraction") << "plans" << QByteArray(R"({"plans":[{"id":"P","name":"n","price":5,"maxDatabases":2.5}]})") << false << false;
        QTest::newRow("second plan broken") << "plans" << QByteArray(R"({"plans":[{"id":"P","name":"n","price":5},{"id":"Q"}]})") << false << false;
        QTest::newRow("current empty") << "current" << QByteArray("{}") << true << false;
        // Days are read as a double, so 12.5 is accepted here, unlike a limit with a fraction.
        QTest::newRow("current days fractional") << "current" << QByteArray(R"({"subscription":{"daysRemaining":12.5}})") << true << false;
        QTest::newRow("limits without spend") << "limits" << QByteArray(R"({"services":{"used":1,"limit":2}})") << false << false;
        QTest::newRow("limits with spend only") << "limits" << QByteArray(R"({"spend":{"usedUsd":1,"budgetUsd":0,"pct":0}})") << true << false;
        QTest::newRow("limit -1") << "limits" << QByteArray(R"({"databases":{"used":1,"limit":-1},"spend":{"usedUsd":1,"budgetUsd":0,"pct":0}})") << true << false;
        // The two amounts of the auto top-up are required even when the account has no card.
        QTest::newRow("pay without amounts, no card") << "pay" << QByteArray(R"({"hasCard":false,"autoChargeEnabled":false,"thresholdUsd":5})") << false << false;
        QTest::newRow("pay null") << "pay" << QByteArray("null") << true << true;
        QTest::newRow("trial null") << "trial" << QByteArray("null") << true << true;
        QTest::newRow("trial without state") << "trial" << QByteArray(R"({"amountUsd":5})") << false << false;
        // White space around null still counts as null.
        QTest::newRow("invoices null") << "invoices" << QByteArray(" null ") << true << true;
        QTest::newRow("invoice amount as text") << "invoices" << QByteArray(R"({"invoices":[{"id":"i","number":"1","amountUsd":"5"}]})") << false << false;
        QTest::newRow("transactions null") << "tx" << QByteArray("null") << true << true;
        QTest::newRow("transaction amount missing") << "tx" << QByteArray(R"({"transactions":[{"id":"t","type":"x"}]})") << false << false;
        // The addresses and the message of a checkout are all optional, so {} decodes; a number in
        // place of an address still fails.
        QTest::newRow("checkout empty") << "checkout" << QByteArray("{}") << true << false;
        QTest::newRow("checkout url a number") << "checkout" << QByteArray(R"({"url":1})") << false << false;
        QTest::newRow("auto-charge missing amount") << "autocharge" << QByteArray(R"({"autoChargeEnabled":true,"thresholdUsd":5})") << false << false;
        QTest::newRow("add-on without blurb") << "addons" << QByteArray(R"({"available":[{"kind":"k","name":"n","monthlyUsd":1,"yearlyUsd":10}],"held":[]})") << true << false;
        QTest::newRow("add-on without monthly price") << "addons" << QByteArray(R"({"available":[{"kind":"k","name":"n","yearlyUsd":10}],"held":[]})") << false << false;
        // An add-on that is held needs just its kind, while one on offer needs both prices. The
        // `held` list itself may be empty but not missing.
        QTest::newRow("held with only kind") << "addons" << QByteArray(R"({"available":[],"held":[{"kind":"k"}]})") << true << false;
        QTest::newRow("add-ons without held") << "addons" << QByteArray(R"({"available":[]})") << false << false;
    }
    void records()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(bool, none);
        bool isNull = false;
        const std::optional<bool> got = decodes(kind, body, &isNull);
        // Catches a row whose kind decodes() doesn't know, before its result is read.
        QVERIFY(got.has_value());
        QCOMPARE(*got, ok);
        if (ok)
            QCOMPARE(isNull, none);
    }

    void recordFields()
    {
        const auto plans = dec::parse<PGPlans>(R"({"plans":[{"id":"P","name":"n","price":5}]})");
        QVERIFY(plans);
        const PGPlans::Plan& p = plans->plans.at(0);
        // Fields missing from the reply stay empty and don't become 0 or false, so the pane can
        // tell "not given" from a real zero.
        QVERIFY(!p.priceFormatted && !p.maxProjects && !p.yearlyPrice && !p.adminOnly && !p.includedCredits);
        const auto cur = dec::parse<CurrentSubscription>(R"({"subscription":{"daysRemaining":12.5}})");
        QVERIFY(cur && cur->subscription);
        QCOMPARE(*cur->subscription->daysRemaining, 12.5);
        const auto limits = dec::parse<UsageLimits>(R"({"databases":{"used":1,"limit":-1},"spend":{"usedUsd":1,"budgetUsd":0,"pct":0}})");
        QVERIFY(limits && limits->databases);
        // The -1 is kept as it came; limitText later words it as "Unlimited".
        QCOMPARE(limits->databases->limit, -1);
        const auto checkout = dec::parse<PGCheckout>("{}");
        QVERIFY(checkout && !checkout->checkoutUrl && !checkout->message && !checkout->url);
    }

    // --- numbers and texts ---

    void topupAmount_data()
    {
        // `amount` is read only where `refusal` is empty; the 0.0 in the other rows is a filler.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: sent
        QTest::addColumn<double>("amount");
        const QString smallest = QStringLiteral("The smallest top-up is $5.");
        const QString large = QStringLiteral("That amount is too large.");
        QTest::newRow("4.99") << "4.99" << smallest << 0.0;
        QTest::newRow("5") << "5" << QString() << 5.0;
        // Spaces and tabs around the number are dropped, but a line break on either side makes it
        // unreadable, as the two rows further down show.
        QTest::newRow("spaces and tabs around") << " \t5 " << QString() << 5.0;
        QTest::newRow("decimal comma") << "5,00" << smallest << 0.0;
        QTest::newRow("dollar sign") << "$5" << smallest << 0.0;
        QTest::newRow("empty") << "" << smallest << 0.0;
        QTest::newRow("line break before") << "\n25" << smallest << 0.0;
        QTest::newRow("line break after") << "25\n" << smallest << 0.0;
        // Exponents, hexadecimal, a plus sign and a trailing dot are accepted: "1e3" is 1000 and
        // "0x10" is 16.
        QTest::newRow("exponent") << "1e3" << QString() << 1000.0;
        QTest::newRow("hexadecimal") << "0x10" << QString() << 16.0;
        QTest::newRow("sign") << "+7.5" << QString() << 7.5;
        QTest::newRow("trailing dot") << "5." << QString() << 5.0;
        QTest::newRow("two dots") << "1.2.3" << smallest << 0.0;
        QTest::newRow("arabic digits") << "٢٥" << smallest << 0.0;
        QTest::newRow("not a number") << "nan" << smallest << 0.0;
        // Minus infinity is below 5 and gets the same text as an unreadable amount; plus infinity
        // passes the minimum and is refused as too large.
        QTest::newRow("minus infinity") << "-inf" << smallest << 0.0;
        // JSON cannot carry these: refused before sending.
        QTest::newRow("infinity") << "inf" << large << 0.0;
        // 1e400 is beyond the largest double, about 1.8e308, and ends with the same refusal as
        // "inf".
        QTest::newRow("overflow") << "1e400" << large << 0.0;
    }
    void topupAmount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(double, amount);
        const auto parsed = BillingFmt::parseAmount(typed);
        // The refusal works on the parsed value, and an amount that couldn't be read gets the text
        // for the smallest top-up.
        const auto refused = BillingFmt::topupRefusal(parsed);
        QCOMPARE(refused.value_or(QString()), refusal);
        if (refusal.isEmpty())
            QCOMPARE(*parsed, amount);
    }

    void amountFilter_data()
    {
        // The filter keeps dots and number characters and drops the rest, the sign included. It
        // doesn't check the result: "1.2.3" stays as typed and is refused later by the parsing.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters and spaces") << "1a2.5 b" << "12.5";
        QTest::newRow("sign") << "-3" << "3";
        QTest::newRow("dots stay") << "1.2.3" << "1.2.3";
        // Numerals of other scripts and fractions stay in the field, though parseAmount refuses
        // Arabic digits.
        QTest::newRow("other numerals") << "½٣," << "½٣";
        // U+1D7D8 takes two UTF-16 units in a QString, so the filter has to go by code points;
        // unit by unit it would not see a digit.
        QTest::newRow("astral digit") << QString::fromUcs4(U"\U0001D7D8x") << QString::fromUcs4(U"\U0001D7D8");
    }
    void amountFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(BillingFmt::filterAmount(typed), kept);
    }

    void invoiceFileName_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        // Slash, space and # each become a dash, so " #" gives the two dashes in "2024-07--12".
        QTest::newRow("slash, space and hash") << "2024/07 #12" << "2024-07--12.pdf";
        QTest::newRow("kept as is") << "A_b-1.x" << "A_b-1.x.pdf";
        // An empty name would be ".pdf", hidden on the desktop.
        QTest::newRow("empty") << "" << "invoice.pdf";
        QTest::newRow("only dots") << ".." << "invoice.pdf";
        QTest::newRow("leading dot") << ".inv" << "inv.pdf";
        // The leading dots go first, which leaves "/../etc/x"; then each slash becomes a dash,
        // giving "-..-etc-x". No separator is left, so the name can't lead into another folder.
        QTest::newRow("path climbing") << "../../etc/x" << "-..-etc-x.pdf";
        // The emoji is one code point in two UTF-16 units; replacing unit by unit would give two
        // dashes.
        QTest::newRow("one emoji is one dash") << QString::fromUcs4(U"\U0001F600") << "-.pdf";
        QTest::newRow("accented letter") << "é1" << "-1.pdf";
    }
    void invoiceFileName()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QCOMPARE(BillingFmt::invoiceFileName(number), name);
    }

    // Savings in whole cents: doubles would show "save $0.00" or "save $5.00".
    void addonSaving_data()
    {
        // The saving is twelve monthly prices less the yearly one: 12 × 10 − 100 gives "save $20".
        // Nothing is shown when that is zero or less.
        QTest::addColumn<double>("monthly");
        QTest::addColumn<double>("yearly");
        QTest::addColumn<QString>("pill"); // empty: none
        QTest::newRow("two months free") << 10.0 << 100.0 << "save $20";
        QTest::newRow("no saving") << 10.0 << 120.0 << "";
        QTest::newRow("dearer yearly") << 10.0 << 130.0 << "";
        // 12 × 8.33 is exactly 99.96 in cents, so there is no saving, whatever tiny remainder
        // doubles would leave.
        QTest::newRow("rounding noise 8.33") << 8.33 << 99.96 << "";
        QTest::newRow("rounding noise 0.10") << 0.10 << 1.20 << "";
        // 4.10 is 410 cents: 12 × 410 − 4420 = 500, shown as "$5" without cents. The next row has
        // 1989 cents left and shows both places.
        QTest::newRow("4.10 and 44.20") << 4.10 << 44.20 << "save $5";
        QTest::newRow("cents") << 10.0 << 100.11 << "save $19.89";
        // A price that isn't finite has no value in cents, so no pill is shown.
        QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << 1.0 << "";
    }
    void addonSaving()
    {
        QFETCH(double, monthly);
        QFETCH(double, yearly);
        QFETCH(QString, pill);
        // The members are given by position: kind, name, the optional blurb, then the monthly and
        // the yearly price. Swapping the last two would still compile.
        const PGAddons::Available a{QStringLiteral("k"), QStringLiteral("n"), std::nullopt, monthly, yearly};
        QCOMPARE(PGAddonsSection::savingText(a).value_or(QString()), pill);
    }

    // Every server number that becomes an integer is checked first.
    void checkedConversions()
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Halves go away from zero: 24.5 gives 25 and -2.5 gives -3.
        QCOMPARE(BillingFmt::rounded(24.5), QStringLiteral("25"));
        QCOMPARE(BillingFmt::rounded(0.4), QStringLiteral("0"));
        QCOMPARE(BillingFmt::rounded(-2.5), QStringLiteral("-3"));
        QCOMPARE(BillingFmt::rounded(nan), QStringLiteral("—"));
        // 1e20 is above the largest 64-bit integer, about 9.2e18, so the digits must not come from
        // a cast to one; such a cast is undefined in C++.
        QCOMPARE(BillingFmt::rounded(1e20), QStringLiteral("100000000000000000000"));
        QVERIFY(!BillingFmt::roundHalfAway(inf));
        QVERIFY(!BillingFmt::cents(nan));
        // Neither NaN nor an amount whose cents don't fit in qint64 has a value in cents, so the
        // result is empty and callers have to check it.
        QVERIFY(!BillingFmt::cents(1e300));
        QCOMPARE(*BillingFmt::cents(0.295), qint64(30)); // 0.295 * 100 is 29.499999999999996
        // Days are cut and not rounded, so 2.9 days read as 2. Negative or missing days read as 0,
        // and NaN shows a dash.
        QCOMPARE(BillingFmt::daysLeft(2.9), QStringLiteral("2 days left"));
        QCOMPARE(BillingFmt::daysLeft(-0.5), QStringLiteral("0 days left"));
        QCOMPARE(BillingFmt::daysLeft(std::nullopt), QStringLiteral("0 days left"));
        QCOMPARE(BillingFmt::daysLeft(1e19), QStringLiteral("10000000000000000000 days left"));
        QCOMPARE(BillingFmt::daysLeft(nan), QStringLiteral("— days left"));
        // 10,000 credits make a dollar: 50,000 give $5, and 125,000 give 12.5, which rounds to
        // $13.
        QCOMPARE(BillingFmt::credits(50000), QStringLiteral("$5"));
        QCOMPARE(BillingFmt::credits(125000), QStringLiteral("$13"));
        QCOMPARE(BillingFmt::credits(inf), QStringLiteral("$∞"));
        QCOMPARE(BillingFmt::usd2(0.999), QStringLiteral("$1.00"));
        // 0.125 is exact in binary and so a true tie; here it goes to 0.12, not up as
        // roundHalfAway would take it.
        QCOMPARE(BillingFmt::usd2(0.125), QStringLiteral("$0.12"));
        QCOMPARE(BillingFmt::usd2(-1.5), QStringLiteral("-$1.50"));
        // The sign depends on the rounded amount: -0.004 becomes zero and loses its minus, while
        // -0.006 becomes one cent and keeps it.
        QCOMPARE(BillingFmt::usd2(-0.004), QStringLiteral("$0.00"));
        QCOMPARE(BillingFmt::usd2(-0.006), QStringLiteral("-$0.01"));
        // True when the first amount is twice the second, as 24 is twice 12; a missing first
        // amount is false.
        QVERIFY(BillingFmt::twoMonthsFree(24.0, 12));
        QVERIFY(BillingFmt::twoMonthsFree(0.6, 0.3)); // 2 * 0.3 != 0.6 in doubles
        QVERIFY(!BillingFmt::twoMonthsFree(std::nullopt, 12));
        QVERIFY(!BillingFmt::twoMonthsFree(25.0, 12));
        // Takes cents and gives two places without a currency sign: 450 is 4.50.
        QCOMPARE(BillingFmt::centsNum(450), QStringLiteral("4.50"));
        QCOMPARE(BillingFmt::centsNum(-1989), QStringLiteral("-19.89"));
    }

    void texts()
    {
        // -1 means no limit, and a missing limit reads as 0.
        QCOMPARE(BillingFmt::limitText(-1, "workspace", "workspaces"), QStringLiteral("Unlimited workspaces"));
        QCOMPARE(BillingFmt::limitText(1, "database", "databases"), QStringLiteral("1 database"));
        QCOMPARE(BillingFmt::limitText(std::nullopt, "database", "databases"), QStringLiteral("0 databases"));
        UsageLimits l;
        // Without a plan there is no subtitle at all. The plan's code is used until a name is
        // given, then the name replaces it: "On FREE" becomes "On Pro".
        QVERIFY(!BillingFmt::limitsSubtitle(l));
        l.plan = QStringLiteral("FREE");
        QCOMPARE(*BillingFmt::limitsSubtitle(l), QStringLiteral("On FREE"));
        l.planName = QStringLiteral("Pro");
        l.resetDays = 1;
        QCOMPARE(*BillingFmt::limitsSubtitle(l), QStringLiteral("On Pro · resets in 1 days"));
        QCOMPARE(BillingFmt::txIcon("trial_credit"), QStringLiteral("gift"));
        QCOMPARE(BillingFmt::txIcon("Manual_topup"), QStringLiteral("creditcard"));
        QCOMPARE(BillingFmt::txIcon("deployment_usage"), QStringLiteral("clock"));
        // A fixed `now` keeps the result independent of the clock. January 16 is 15 days into a
        // period of 30, hence 50 percent.
        const QDateTime now(QDate(2026, 1, 16), QTime(0, 0), Qt::UTC);
        QCOMPARE(BillingFmt::periodPct("2026-01-01T00:00:00Z", "2026-01-31T00:00:00Z", now), 50.0);
        // Before the period the share is 0 and after it 100. A period that ends before it starts
        // gives 0, and so does an end without a time of day, which isn't read as a date here.
        QCOMPARE(BillingFmt::periodPct("2026-02-01T00:00:00Z", "2026-03-01T00:00:00Z", now), 0.0);
        QCOMPARE(BillingFmt::periodPct("2025-01-01T00:00:00Z", "2025-02-01T00:00:00Z", now), 100.0);
        QCOMPARE(BillingFmt::periodPct("2026-01-31T00:00:00Z", "2026-01-01T00:00:00Z", now), 0.0);
        QCOMPARE(BillingFmt::periodPct("2026-01-01T00:00:00Z", "2026-01-31", now), 0.0);
        // The warning colour starts at exactly 80 percent and the bad one at exactly 100.
        QCOMPARE(PGUsageBar::tone(79.99), Theme::brand());
        QCOMPARE(PGUsageBar::tone(80), Theme::warn());
        QCOMPARE(PGUsageBar::tone(100), Theme::bad());
        // The fill stays between 2 and the full width: 150 percent of 200 stops at 200, and a
        // negative or NaN share still shows 2.
        QCOMPARE(PGUsageBar::fillWidth(-5, 200), 2.0);
        QCOMPARE(PGUsageBar::fillWidth(150, 200), 200.0);
        QCOMPARE(PGUsageBar::fillWidth(std::nan(""), 200), 2.0);
        PGAddons::Held h{QStringLiteral("k"), {}, {}, {}, {}, {}};
        QCOMPARE(PGAddonsSection::holdingLine(h), QStringLiteral("$0/mo · renews —"));
    }

    // --- the pane against the local platform ---

    // Main figures first, then the four details together, then both charge
    // lists, each with its exact query.
    void loadsInThreeStages()
    {
        // Not loadedView(), because the state right after construction, before a reply is handled,
        // is part of what is checked.
        auto v = std::make_unique<BillingView>(m_f->session.get(), &m_f->nav);
        QVERIFY(v->state().loading);
        QVERIFY(!v->screen()->isLoading()); // the large spinner stands in for it
        QVERIFY(shown<QWidget>(v.get(), "billingSpinner"));
        QVERIFY(waitUntil([&] { return !v->state().loading && !v->state().txLoading; }));
        QStringList order;
        // The add-ons are fetched by their own section, so their place among these requests isn't
        // fixed and they are left out. `target` keeps the query, which the last two entries need.
        for (const lp::Request& r : server().journal())
            if (r.path.startsWith("/api/subscription/") && r.path != "/api/subscription/addons")
                order << QString::fromUtf8(r.target);
        QCOMPARE(order.size(), 8);
        // The requests of one stage may arrive in any order, so each stage is compared as a set,
        // while the index ranges 0–1, 2–5 and 6–7 hold the stages in order.
        const QSet<QString> first{order.at(0), order.at(1)};
        QCOMPARE(first, (QSet<QString>{"/api/subscription/plans", "/api/subscription/current"}));
        const QSet<QString> second{order.at(2), order.at(3), order.at(4), order.at(5)};
        QCOMPARE(second, (QSet<QString>{"/api/subscription/payment-status", "/api/subscription/trial",
                                        "/api/subscription/invoices", "/api/subscription/usage-limits"}));
        const QSet<QString> third{order.at(6), order.at(7)};
        // The two charge lists come from one path and differ in `type`; each asks for its first
        // ten entries.
        QCOMPARE(third, (QSet<QString>{"/api/subscription/wallet/transactions?limit=10&offset=0&type=deployments",
                                       "/api/subscription/wallet/transactions?limit=10&offset=0&type=databases"}));
        const BillingView::State& s = v->state();
        QCOMPARE(s.plans.size(), 4);
        QCOMPARE(*s.sub->plan, QStringLiteral("PRO"));
        QCOMPARE(*s.wallet->balance, 42.5);
        QVERIFY(s.pay && s.pay->hasCard);
        QCOMPARE(s.invoices.size(), 3);
        QVERIFY(s.limits && s.limits->spend);
        QCOMPARE(s.deployTx.size(), 5);
        QCOMPARE(s.dbTx.size(), 2);
        QVERIFY(!s.loadFailed && !s.err && !s.notice);
        // Paid plan: the panel reads "Change plan"; three invoices are on file.
        auto* plans = shown<PGPanel>(v.get(), "plansPanel");
        QVERIFY(plans);
        QCOMPARE(plans->titleLabel()->text(), QStringLiteral("Change plan"));
        auto* invoices = shown<PGPanel>(v.get(), "invoicesPanel");
        QVERIFY(invoices);
        QCOMPARE(invoices->subLabel()->text(), QStringLiteral("3 on file"));
    }

    // A reload keeps the stored charges on screen while the main figures and
    // the details come in; the charge list turns to loading only when the
    // charges themselves are fetched, and then once.
    void storedChargesStayShownUntilTheChargesLoad()
    {
        auto v = loadedView();
        QVERIFY(v);
        QCOMPARE(v->state().deployTx.size(), 5);
        // A held reply is kept back until release(), which lets the test stop the load between two
        // stages and look at the pane. waiting() tells how many requests have arrived and are
        // held.
        auto details = std::make_shared<lp::Hold>();
        auto charges = std::make_shared<lp::Hold>();
        server().script("GET", "/api/subscription/payment-status", lp::Reply::held(lp::Reply::json(billing().payment), details));
        // The count of 2 covers both charge requests, which share this path; the empty list makes
        // it visible later that the new reply has replaced the five stored charges.
        server().script("GET", "/api/subscription/wallet/transactions",
                        lp::Reply::held(lp::Reply::json(QJsonObject{{"transactions", QJsonArray{}}}), charges), 2);
        QList<bool> drawn; // txLoading at each change the pane draws
        // Connected after the first load, so it records the reload alone.
        connect(v->model(), &BillingModel::changed, v.get(), [&] { drawn << v->state().txLoading; });
        v->model()->loadData();

        // Stage 2 is waiting on its first reply: stage 1 has ended.
        QVERIFY(waitUntil([&] { return details->waiting() == 1; }));
        roundTrip(); // the other details are in and wait on the first one
        QVERIFY(!v->state().txLoading);
        QVERIFY(!v->screen()->isLoading());
        QVERIFY(!shown<QWidget>(v.get(), "txSpinner"));
        QCOMPARE(v->state().deployTx.size(), 5);
        QVERIFY(!drawn.isEmpty());
        // Not one redraw of the first two stages showed the charges as loading, so the stored list
        // didn't flicker to a spinner and back.
        QVERIFY(!drawn.contains(true));

        // The details in: stage 3 starts, and only now the charges load.
        drawn.clear();
        details->release();
        QVERIFY(waitUntil([&] { return charges->waiting() == 2; }));
        QVERIFY(v->state().txLoading);
        QVERIFY(v->screen()->isLoading());
        QVERIFY(shown<QWidget>(v.get(), "txSpinner"));
        // The last details and the start of the charges draw once.
        QCOMPARE(drawn.count(true), 1);
        QCOMPARE(drawn.last(), true);

        charges->release();
        QVERIFY(waitUntil([&] { return !v->state().txLoading; }));
        QVERIFY(v->state().deployTx.isEmpty());
        QVERIFY(!shown<QWidget>(v.get(), "txSpinner"));
    }

    // The card's brand badge: the brand in capitals, whole when it fits; a
    // brand of a mebibyte is painted from a bounded slice of its start, and
    // the badge keeps the whole brand.
    void cardBadgePaintsABoundedSlice_data()
    {
        // A null value stands for a reply without the field: the test below removes the key
        // instead of sending null.
        QTest::addColumn<QJsonValue>("brand");
        QTest::addColumn<QString>("painted");
        QTest::addColumn<bool>("elided");
        QTest::newRow("visa") << QJsonValue("visa") << "VISA" << false;
        QTest::newRow("absent") << QJsonValue() << "CARD" << false;
        QTest::newRow("long") << QJsonValue(QString(1 << 20, QLatin1Char('v'))) << "V" << true;
    }
    void cardBadgePaintsABoundedSlice()
    {
        QFETCH(QJsonValue, brand);
        QFETCH(QString, painted);
        QFETCH(bool, elided);
        QJsonObject pay = billing().payment;
        pay.insert("hasCard", true);
        if (brand.isNull())
            pay.remove("brand");
        else
            pay.insert("brand", brand);
        // With -1 the reply serves every request for this path until init() clears the scripts.
        server().script("GET", "/api/subscription/payment-status", lp::Reply::json(pay), -1);
        auto v = loadedView();
        QVERIFY(v);
        auto* badge = shown<BillingCardBadge>(v.get(), "cardBrand");
        QVERIFY(badge);
        // Without a brand the badge says "Card"; the capitals belong to the painting, so brand()
        // still gives the text as it came.
        QCOMPARE(badge->brand(), brand.isNull() ? QStringLiteral("Card") : brand.toString());
        v->show();
        // grab() renders the widget at once, so painted() has something to report without waiting
        // for the window to be drawn.
        badge->grab();
        const QString drawn = badge->painted();
        QVERIFY(!drawn.isEmpty());
        if (elided) {
            // Under 40 characters are painted out of 1,048,576, with an ellipsis to mark the cut.
            // The accessible name has its own limit.
            QVERIFY2(drawn.size() < 40, qPrintable(QString::number(drawn.size())));
            QVERIFY(drawn.startsWith(painted));
            QVERIFY(drawn.endsWith(QChar(0x2026)));
            QVERIFY(badge->accessibleName().size() <= ShownText::HeldMost);
        } else {
            QCOMPARE(drawn, painted);
            QCOMPARE(badge->accessibleName(), painted);
        }
    }

    // A failed invoice or charge load says so, with a retry, instead of
    // reading as an account without invoices or charges.
    void failedListLoadsShowAnErrorAndRetry()
    {
        server().script("GET", "/api/subscription/invoices", lp::Reply::message(500, "Invoices are down"), 1);
        // One failure for two requests: whichever charge list arrives first gets it, so the test
        // accepts an error on either.
        server().script("GET", "/api/subscription/wallet/transactions", lp::Reply::message(503, "Ledger is busy"), 1);
        auto v = loadedView();
        QVERIFY(v);
        QCOMPARE(v->state().invoicesErr, std::optional<QString>(QStringLiteral("Invoices are down")));
        QVERIFY(v->state().deployTxErr || v->state().dbTxErr);
        QVERIFY(!shown<QLabel>(v.get(), "invoicesEmpty"));
        auto* invoicesError = shown<QWidget>(v.get(), "invoicesError");
        QVERIFY(invoicesError);
        QCOMPARE(invoicesError->findChild<QLabel*>("loadErrorText")->text(), QStringLiteral("Invoices are down"));
        // The failed charge list is the one shown first or the other one.
        if (!v->state().deployTxErr)
            v->model()->setTxTab(QStringLiteral("databases"));
        QVERIFY(!shown<QLabel>(v.get(), "txEmpty"));
        auto* txError = shown<QWidget>(v.get(), "txError");
        QVERIFY(txError);
        QCOMPARE(txError->findChild<QLabel*>("loadErrorText")->text(), QStringLiteral("Ledger is busy"));

        // Retry loads the pane again; the lists come back.
        auto* retry = invoicesError->findChild<QAbstractButton*>("loadErrorRetry");
        QVERIFY(retry);
        retry->click();
        // The errors are part of the condition because txLoading is still false right after the
        // click: it turns true only in the third stage, so waiting for it alone could end before
        // the reload has done anything.
        QVERIFY(waitUntil([&] { return !v->state().txLoading && !v->state().invoicesErr && !v->state().deployTxErr
                                       && !v->state().dbTxErr; }));
        QCOMPARE(v->state().invoices.size(), 3);
        QVERIFY(!shown<QWidget>(v.get(), "invoicesError"));
        QVERIFY(!shown<QWidget>(v.get(), "txError"));
    }

    // The framed boxes of the wallet, payment and charge cells.
    void boxRadii()
    {
        // qobject_cast gives null both for a missing widget and for one of another type, so the
        // checks after each lookup catch either.
        auto frame = [](QWidget* w) { return qobject_cast<RoundedFrame*>(w); };
        // Before the payment status is in: the placeholder bar, radius 4, no border.
        auto hold = std::make_shared<lp::Hold>();
        server().script("GET", "/api/subscription/payment-status", lp::Reply::held(lp::Reply::json(QJsonValue()), hold), 1);
        auto v = std::make_unique<BillingView>(m_f->session.get(), &m_f->nav);
        v->resize(1180, 900);
        // loadedView() would run into its time-out here: the charges wait for the details, and one
        // of those is held.
        QVERIFY(waitUntil([&] { return !v->state().loading && hold->waiting() == 1; }));
        RoundedFrame* placeholder = frame(shown<QWidget>(v.get(), "payPlaceholder"));
        QVERIFY(placeholder);
        QCOMPARE(placeholder->radius(), 4.0);
        // An invalid colour means that the frame has no border.
        QVERIFY(!placeholder->stroke().isValid());
        hold->release();
        bool reloaded = false; // the platform's own payment status this time
        // The held reply was JSON null and so leaves no payment status. This load, whose script is
        // used up, brings the one the other boxes need.
        v->model()->loadData([&] { reloaded = true; });
        QVERIFY(waitUntil([&] { return reloaded; }));
        QVERIFY(v->state().pay);
        RoundedFrame* amount = frame(shown<QWidget>(v.get(), "amountBox"));
        QVERIFY(amount);
        QCOMPARE(amount->radius(), 6.0);
        QCOMPARE(amount->stroke(), Theme::border());
        RoundedFrame* autoBox = frame(shown<QWidget>(v.get(), "autoTopup"));
        QVERIFY(autoBox);
        QCOMPARE(autoBox->radius(), 8.0);
        QCOMPARE(autoBox->stroke(), Theme::border());
        RoundedFrame* icon = frame(shown<QWidget>(v.get(), "txIconBox"));
        QVERIFY(icon);
        QCOMPARE(icon->radius(), 6.0);
        QVERIFY(!icon->stroke().isValid());
    }

    // A first load whose main figures fail says so once, instead of showing
    // "Free" and $0.00 as if they were the account's.
    void firstLoadFailureShowsOneBanner()
    {
        // Only one of the two main requests fails, but the pane needs both: with `current`
        // missing, the plans that did arrive are not applied either.
        server().script("GET", "/api/subscription/current", lp::Reply::message(500, "down"), 1);
        auto v = std::make_unique<BillingView>(m_f->session.get(), &m_f->nav);
        QVERIFY(waitUntil([&] { return !v->state().loading && !v->state().txLoading; }));
        QVERIFY(v->state().loadFailed);
        QVERIFY(v->state().plans.isEmpty()); // plans alone are not applied
        auto* banner = shown<PGBanner>(v.get(), "loadFailed");
        QVERIFY(banner);
        QCOMPARE(banner->textLabel()->text(), BillingView::LoadFailedText);
        QVERIFY(!shown<QWidget>(v.get(), "standing"));
        QVERIFY(!shown<QWidget>(v.get(), "plansPanel"));
        QVERIFY(!v->state().err); // the action banner stays free

        // A refresh that succeeds shows the pane.
        bool done = false;
        // The callback runs when the whole load has ended, which is what the refreshes here wait
        // for.
        v->model()->loadData([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QVERIFY(!v->state().loadFailed);
        QVERIFY(!shown<PGBanner>(v.get(), "loadFailed"));
        QVERIFY(shown<QWidget>(v.get(), "standing"));

        // A later failure keeps the figures and says nothing.
        server().script("GET", "/api/subscription/plans", lp::Reply::message(500, "down"), 1);
        done = false;
        // Once figures have been shown, a failed refresh leaves them: the four plans stay and
        // loadFailed stays false.
        v->model()->loadData([&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(v->state().plans.size(), 4);
        QVERIFY(!v->state().loadFailed);
    }

    void addFundsRequest()
    {
        auto v = loadedView();
        QVERIFY(v);
        v->model()->setTopupAmount("4.99");
        // An amount below the minimum is refused in the pane itself, and the error is set before
        // addFunds() returns.
        v->model()->addFunds();
        QCOMPARE(*v->state().err, QStringLiteral("The smallest top-up is $5."));
        v->model()->setTopupAmount("inf"); // filtered away to nothing by the field's rule
        QCOMPARE(v->state().topupAmount, QString());
        // Had a request gone out by mistake, it would have been answered by now, so the count of 0
        // can be relied on.
        roundTrip();
        QCOMPARE(count("POST", "/api/subscription/checkout/topup"), 0);

        v->model()->setTopupAmount("25");
        v->model()->addFunds();
        QVERIFY(v->state().addingFunds);
        QVERIFY(!v->state().err);
        // addingFunds is still set from the first call and turns this one away; the journal below
        // holds a single request.
        v->model()->addFunds(); // Return in the amount field while the checkout starts: nothing more
        QVERIFY(waitUntil([&] { return !v->state().addingFunds; }));
        const auto sent = requests("POST", "/api/subscription/checkout/topup");
        QCOMPARE(sent.size(), 1);
        // The amount goes out as a JSON number, not as the text from the field.
        QCOMPARE(bodyOf(sent.at(0)), (QJsonObject{{"amount", 25}}));
        QCOMPARE(m_f->opened.size(), 1);
        QVERIFY(m_f->opened.at(0).path().startsWith("/checkout/"));
        QCOMPARE(*v->state().awaitingReturn, QStringLiteral("topup"));

        // The user pays and comes back: one reload, once.
        const int before = count("GET", "/api/subscription/plans");
        // Coming back to the application stands for the return from the checkout page.
        // awaitingReturn is cleared at once, before the reload is answered, which is why the
        // second activation below loads nothing.
        emit AppEvents::instance()->applicationActivated();
        QVERIFY(!v->state().awaitingReturn);
        QVERIFY(waitUntil([&] { return count("GET", "/api/subscription/plans") == before + 1; }));
        QVERIFY(!v->state().notice);
        emit AppEvents::instance()->applicationActivated();
        roundTrip();
        QCOMPARE(count("GET", "/api/subscription/plans"), before + 1);
    }

    // Checkout addresses open only when https, with a host and without a
    // user name or password.
    void checkoutAddressRule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://pay.example.com/c/1" << true;
        // What stands before the @ is a user name, so this address really leads to evil.example,
        // however much it looks like the first row.
        QTest::newRow("user info") << "https://pay.example.com@evil.example/c/1" << false;
        QTest::newRow("user and password") << "https://a:b@pay.example.com/c/1" << false;
        QTest::newRow("http") << "http://pay.example.com/c/1" << false;
        // The third slash starts the path and leaves the host empty.
        QTest::newRow("no host") << "https:///c/1" << false;
    }
    void checkoutAddressRule()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        auto v = loadedView();
        QVERIFY(v);
        server().script("POST", "/api/subscription/checkout/topup", lp::Reply::json(QJsonObject{{"checkoutUrl", address}}), 1);
        v->model()->setTopupAmount("10");
        v->model()->addFunds();
        QVERIFY(waitUntil([&] { return !v->state().addingFunds; }));
        QCOMPARE(m_f->opened.size(), opens ? 1 : 0);
        // An address that isn't opened must not leave the pane waiting for a return; it shows the
        // general error instead.
        QCOMPARE(v->state().awaitingReturn.has_value(), opens);
        QCOMPARE(v->state().err.value_or(QString()), opens ? QString() : QStringLiteral("Could not start the top-up."));
    }

    void subscribeRequest()
    {
        auto v = loadedView();
        QVERIFY(v);
        // The flag holds the plan's id and is set before the call returns, so the right card can
        // show that its checkout is starting.
        v->model()->subscribe("HOBBY");
        QCOMPARE(*v->state().subscribing, QStringLiteral("HOBBY"));
        QVERIFY(waitUntil([&] { return !v->state().subscribing; }));
        const auto sent = requests("POST", "/api/subscription/checkout/subscription");
        QCOMPARE(sent.size(), 1);
        // No interval was chosen yet, so this also fixes the default: yearly.
        QCOMPARE(bodyOf(sent.at(0)), (QJsonObject{{"plan", "HOBBY"}, {"interval", "yearly"}}));
        QCOMPARE(*v->state().awaitingReturn, QStringLiteral("subscription"));

        // Answered with a message only: the pane reloads, shows nothing and opens nothing.
        server().clearJournal();
        m_f->opened.clear();
        v->model()->setInterval("monthly");
        v->model()->subscribe("FREE");
        QVERIFY(waitUntil([&] { return !v->state().subscribing; }));
        QCOMPARE(bodyOf(requests("POST", "/api/subscription/checkout/subscription").at(0)).value("interval").toString(),
                 QStringLiteral("monthly"));
        // The reload is finished when `subscribing` drops, so the count and the empty subscription
        // below can be read without another wait. The journal was cleared, hence 1 and not 2.
        QCOMPARE(count("GET", "/api/subscription/plans"), 1);
        QVERIFY(!v->state().sub); // the reload shows the free plan
        QVERIFY(m_f->opened.isEmpty());
        QVERIFY(!v->state().err && !v->state().notice);

        // Answered with {}: nothing at all.
        server().script("POST", "/api/subscription/checkout/subscription", lp::Reply::json(QJsonObject{}), 1);
        // An empty answer is no failure: the flag drops and no error is shown.
        v->model()->subscribe("PRO");
        QVERIFY(waitUntil([&] { return !v->state().subscribing; }));
        QVERIFY(!v->state().err);
        // Refused: the server's message.
        server().script("POST", "/api/subscription/checkout/subscription",
                        lp::Reply::message(402, QStringLiteral("Your balance is too low.")), 1);
        v->model()->subscribe("PRO");
        QVERIFY(waitUntil([&] { return !v->state().subscribing; }));
        QCOMPARE(*v->state().err, QStringLiteral("Your balance is too low."));
    }

    void trialCheckoutOpensUrlOnly()
    {
        // Set before the view loads, since the trial is read with the details and decides whether
        // the button is there.
        billing().trial = QJsonObject{{"amountUsd", 5}, {"state", "available"}};
        auto v = loadedView();
        QVERIFY(v);
        auto* button = shown<QAbstractButton>(v.get(), "trialButton");
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Verify card"));
        // The reply has an address, but under `checkoutUrl`; the trial opens the one in `url`, so
        // this ends in the error.
        server().script("POST", "/api/subscription/trial/checkout",
                        lp::Reply::json(QJsonObject{{"checkoutUrl", "https://pay.example.com/x"}}), 1);
        v->model()->startTrial();
        QVERIFY(v->state().trialBusy);
        // Looked up again, because setting trialBusy redraws the pane and the earlier button may
        // already be replaced.
        QCOMPARE(shown<QAbstractButton>(v.get(), "trialButton")->text(), QStringLiteral("Opening…"));
        QVERIFY(waitUntil([&] { return !v->state().trialBusy; }));
        QCOMPARE(*v->state().err, QStringLiteral("Could not open the card check."));
        QVERIFY(m_f->opened.isEmpty());
        QCOMPARE(bodyOf(requests("POST", "/api/subscription/trial/checkout").at(0)), QJsonObject{});
    }

    // After the card check: "Checking your card…", then a poll every 2 s
    // through the timer seam until the trial is decided, at most ten times.
    void trialWatch_data()
    {
        QTest::addColumn<QString>("outcome"); // "granted", "rejected" or "undecided"
        QTest::newRow("granted on the third round") << "granted";
        QTest::newRow("rejected without a reason") << "rejected";
        QTest::newRow("ten undecided rounds") << "undecided";
    }
    void trialWatch()
    {
        QFETCH(QString, outcome);
        billing().trial = QJsonObject{{"amountUsd", 12.5}, {"state", "available"}};
        auto v = loadedView();
        QVERIFY(v);
        // Installed after the load, so the watch's timers run on the test's clock: they fire when
        // advance() is called, not as real time passes.
        ManualTimers timers;
        Timers::install(&timers);
        // The guard also runs when a failing check returns early. It is declared after `timers`,
        // so the seam is cleared before that object is gone.
        const auto restore = qScopeGuard([] { Timers::install(nullptr); });
        v->model()->startTrial();
        QVERIFY(waitUntil([&] { return !v->state().trialBusy; }));
        QCOMPARE(*v->state().awaitingReturn, QStringLiteral("trial"));
        QCOMPARE(m_f->opened.size(), 1);
        // A failed poll doesn't end the watch: it counts as a round without a decision.
        if (outcome == "undecided")
            server().script("GET", "/api/subscription/trial", lp::Reply::message(500, "down"), -1);
        // From here the number of trial requests equals the number of rounds.
        server().clearJournal();
        emit AppEvents::instance()->applicationActivated();
        const std::optional<QString> checking = QStringLiteral("Checking your card…");
        QCOMPARE(v->state().notice, checking);
        // Each round moves the clock by 1999 ms, checks that nothing new was sent, then adds the
        // last millisecond and expects one more request. In round 3 that means 2 requests before
        // and 3 after.
        for (int round = 1; round <= 10; ++round) {
            if (round == 3 && outcome == "granted")
                billing().trial[QStringLiteral("state")] = QStringLiteral("granted");
            if (round == 3 && outcome == "rejected")
                billing().trial = QJsonObject{{"amountUsd", 12.5}, {"state", "rejected"}};
            timers.advance(1999);
            roundTrip();
            QCOMPARE(count("GET", "/api/subscription/trial"), round - 1); // never early
            timers.advance(1);
            QVERIFY(waitUntil([&] { return count("GET", "/api/subscription/trial") == round; }));
            // The reply is in once the next round waits, or the watch has ended.
            QVERIFY(waitUntil([&] { return timers.pendingCount() > 0 || v->state().notice != checking; }));
            if (round == 3 && outcome != "undecided")
                break;
            // After the tenth round the watch gives up and the notice changes, so this holds for
            // rounds 1 to 9.
            if (round < 10)
                QCOMPARE(v->state().notice, checking);
        }
        if (outcome == "granted") {
            QCOMPARE(*v->state().notice, QStringLiteral("$12.50 of trial credit was added to your wallet."));
            // A granted trial changes the wallet, so the pane loads again; the other two outcomes
            // are checked by their texts.
            QVERIFY(waitUntil([&] { return count("GET", "/api/subscription/plans") == 1; }));
        } else if (outcome == "rejected") {
            QVERIFY(!v->state().notice);
            QCOMPARE(*v->state().err, QStringLiteral("The card was not accepted for the trial."));
        } else {
            QCOMPARE(*v->state().notice, QStringLiteral("Your card is saved. The trial credit can take a minute to appear "
                                                        "— refresh this page shortly."));
        }
        // However the watch ended, it must leave no timer behind, or it would poll on.
        QCOMPARE(timers.pendingCount(), 0);
    }

    void cancelAndReactivate()
    {
        auto v = loadedView();
        QVERIFY(v);
        auto* cancel = shown<QAbstractButton>(v.get(), "cancelPlan");
        QVERIFY(cancel);
        cancel->click();
        // The click only opens the question; the request waits for the answer.
        QCOMPARE(m_confirmer.openCount(), 1);
        const Confirmation asked = m_confirmer.asked().last();
        QCOMPARE(asked.title, QStringLiteral("Cancel your subscription?"));
        QCOMPARE(asked.message, QStringLiteral("You keep access until the end of the current period."));
        QCOMPARE(asked.confirm, QStringLiteral("Cancel subscription"));
        QCOMPARE(asked.cancel, QStringLiteral("Keep it"));
        QVERIFY(asked.destructive);
        QVERIFY(m_confirmer.answer(false)); // "Keep it" sends nothing
        roundTrip();
        QCOMPARE(count("POST", "/api/subscription/cancel"), 0);

        // Asks the same question as the button, without needing the button.
        v->askCancel();
        QVERIFY(m_confirmer.answer(true));
        // Set as soon as the question is answered. Reactivating uses the same flag, so the two
        // can't be told apart by it.
        QVERIFY(v->state().cancelling);
        QVERIFY(waitUntil([&] { return !v->state().cancelling; }));
        QCOMPARE(requests("POST", "/api/subscription/cancel").at(0).body, QByteArray("{}"));
        QCOMPARE(*v->state().notice, QStringLiteral("Subscription cancelled. You keep access until the end of the period."));
        QVERIFY(v->state().sub->cancelledAt); // reloaded before the flag dropped
        QVERIFY(shown<QAbstractButton>(v.get(), "reactivate"));

        v->model()->reactivate();
        QVERIFY(waitUntil([&] { return !v->state().cancelling; }));
        QCOMPARE(*v->state().notice, QStringLiteral("Subscription reactivated."));
        QVERIFY(!v->state().sub->cancelledAt);

        // Refused: the server's message, notice left as it was.
        v->model()->reactivate();
        QVERIFY(waitUntil([&] { return !v->state().cancelling; }));
        // The plan is active again by now, so the platform refuses; an error and an older notice
        // can stand side by side.
        QCOMPARE(*v->state().err, QStringLiteral("The subscription is not cancelled."));
        QCOMPARE(*v->state().notice, QStringLiteral("Subscription reactivated."));
    }

    void removeCard()
    {
        auto v = loadedView();
        QVERIFY(v);
        v->askRemoveCard();
        const Confirmation asked = m_confirmer.asked().last();
        QCOMPARE(asked.title, QStringLiteral("Remove your saved card?"));
        QCOMPARE(asked.message, QStringLiteral("This also turns off auto top-up."));
        QCOMPARE(asked.confirm, QStringLiteral("Remove card"));
        QVERIFY(m_confirmer.answer(true));
        // Removing the card shares its busy flag with the auto top-up switch.
        QVERIFY(v->state().autoBusy);
        QVERIFY(waitUntil([&] { return !v->state().autoBusy; }));
        const auto sent = requests("DELETE", "/api/subscription/payment-method");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).body, QByteArray("{}"));
        // The pane changes its stored payment status itself: the card's details and the switch are
        // cleared, while the threshold of 5 and the amount of 20 stay.
        const PGPay pay = *v->state().pay;
        QVERIFY(!pay.hasCard && !pay.autoChargeEnabled && !pay.last4 && !pay.brand);
        QCOMPARE(pay.thresholdUsd, 5.0);
        QCOMPARE(pay.amountUsd, 20.0);
        QCOMPARE(*v->state().notice, QStringLiteral("Saved card removed."));
        QVERIFY(shown<QLabel>(v.get(), "noCard"));
        // No reload.
        QCOMPARE(count("GET", "/api/subscription/plans"), 1);
    }

    void autoTopupSwitch()
    {
        auto v = loadedView();
        QVERIFY(v);
        bool done = false;
        // setAuto() posts the object as given, so a caller names just the field it wants to
        // change; the callback runs on success and on failure.
        v->model()->setAuto(QJsonObject{{"enabled", false}}, [&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(bodyOf(requests("POST", "/api/subscription/auto-charge").at(0)), (QJsonObject{{"enabled", false}}));
        QVERIFY(!v->state().pay->autoChargeEnabled);
        QVERIFY(v->state().pay->hasCard);

        // A refused switch shows the server's message, or the fallback.
        server().script("POST", "/api/subscription/auto-charge", lp::Reply::message(402, "Save a card first."), 1);
        done = false;
        v->model()->setAuto(QJsonObject{{"enabled", true}}, [&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(*v->state().err, QStringLiteral("Save a card first."));
        // With no message in the body the pane falls back to a text of its own with the status
        // code.
        server().script("POST", "/api/subscription/auto-charge", lp::Reply::raw(500, "", "text/plain"), 1);
        done = false;
        v->model()->setAuto(QJsonObject{{"enabled", true}}, [&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(*v->state().err, QStringLiteral("Request failed (500)."));
        // A refused amount change says nothing.
        v->model()->dismissError();
        server().script("POST", "/api/subscription/auto-charge", lp::Reply::message(500, "down"), 1);
        done = false;
        // An object with the amount alone is treated differently from the switch: its failure
        // shows no error, and the stored amount stays 20. The old error was dismissed above, so an
        // error here could only be a new one.
        v->model()->setAuto(QJsonObject{{"amountUsd", 50.0}}, [&] { done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QVERIFY(!v->state().err);
        QCOMPARE(v->state().pay->amountUsd, 20.0);
    }

    // Two quick amount choices whose replies cross: the newest choice stays.
    void latestAmountWins()
    {
        auto v = loadedView();
        QVERIFY(v);
        // The platform's late answer to the first choice, carrying the old amount of 10.
        lp::Reply slow = lp::Reply::json(QJsonObject{{"autoChargeEnabled", true}, {"thresholdUsd", 5}, {"amountUsd", 10}});
        auto hold = std::make_shared<lp::Hold>();
        server().script("POST", "/api/subscription/auto-charge", lp::Reply::held(slow, hold), 1);
        int done = 0;
        v->model()->setAuto(QJsonObject{{"amountUsd", 10.0}}, [&] { ++done; });
        // The first request has to arrive before the second is sent, so that it is the one that
        // takes the held reply; the second then gets the platform's own answer.
        QVERIFY(waitUntil([&] { return count("POST", "/api/subscription/auto-charge") == 1; }));
        v->model()->setAuto(QJsonObject{{"amountUsd", 100.0}}, [&] { ++done; });
        QVERIFY(waitUntil([&] { return count("POST", "/api/subscription/auto-charge") == 2; }));
        QVERIFY(waitUntil([&] { return done == 1; })); // the newer choice is answered first
        hold->release();
        // The late reply still ends its call and runs its callback, but it must not put 10 over
        // the newer 100.
        QVERIFY(waitUntil([&] { return done == 2; }));
        QCOMPARE(v->state().pay->amountUsd, 100.0);
    }

    void downloadInvoice()
    {
        auto v = loadedView();
        QVERIFY(v);
        QTemporaryDir dir;
        const QString file = dir.filePath("saved.pdf");
        // The chooser answers at once with this path, so the download runs to its end without a
        // dialog.
        m_chooser.answerWith(file);
        const PGInvoices::I inv = v->state().invoices.at(0);
        v->model()->download(inv);
        QCOMPARE(*v->state().dlInvoice, inv.id);
        // The row's button turns into the kit's spinner and presses nothing meanwhile.
        QCOMPARE(shown<InvoiceList>(v.get(), "invoiceList")->busy(), std::optional<QString>(inv.id));
        QVERIFY(shown<InvoiceList>(v.get(), "invoiceList")->isSpinning());
        QVERIFY(waitUntil([&] { return !v->state().dlInvoice; }));
        QVERIFY(!v->state().err);
        // The suggested name is the invoice's number with .pdf added.
        QCOMPARE(m_chooser.requests().last().suggestedName, QStringLiteral("BRM-2026-0012.pdf"));
        QCOMPARE(m_chooser.requests().last().contentType, QStringLiteral("application/pdf"));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith("%PDF-"));

        // The server's refusal is worded by the pane, not by the server.
        server().script("GET", "/api/subscription/invoices/{id}/pdf", lp::Reply::message(403, "Not yours"), 1);
        v->model()->download(inv);
        QVERIFY(waitUntil([&] { return !v->state().dlInvoice; }));
        QCOMPARE(*v->state().err, QStringLiteral("Failed to download invoice"));
        // The painted rows: the button of the second row by mouse, then by keyboard.
        v->model()->dismissError();
        auto* list = shown<InvoiceList>(v.get(), "invoiceList");
        QVERIFY(list);
        QCOMPARE(list->paintedCount(), 3);
        // The rows are painted inside one widget and have no button widgets, so the click goes to
        // the place the list gives for row 1, the second row.
        QTest::mouseClick(list, Qt::LeftButton, {}, list->buttonRect(1).center());
        QCOMPARE(*v->state().dlInvoice, v->state().invoices.at(1).id);
        QVERIFY(waitUntil([&] { return !v->state().dlInvoice; }));
        QCOMPARE(m_chooser.requests().last().suggestedName, QStringLiteral("BRM-2026-0011.pdf"));
        // The download redraws the pane twice, so the list is fetched again rather than kept. Two
        // presses of Down then reach the third row, index 2.
        list = shown<InvoiceList>(v.get(), "invoiceList");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(*v->state().dlInvoice, v->state().invoices.at(2).id);
        QVERIFY(waitUntil([&] { return !v->state().dlInvoice; }));
        // An id escaped as one segment.
        PGInvoices::I odd = inv;
        // A plain slash in the id would split it into two path segments and ask for another
        // address; it has to go out as %2F, and the space as %20.
        odd.id = QStringLiteral("a/b c");
        v->model()->download(odd);
        QVERIFY(waitUntil([&] { return !v->state().dlInvoice; }));
        QCOMPARE(server().journal().last().target, QByteArray("/api/subscription/invoices/a%2Fb%20c/pdf"));
        m_chooser.cancelNext();
    }

    // Every list of every reply thousands of rows long: the pane holds them
    // (the charges as many as were asked for), and builds only the rows in
    // view, so the page costs what a screenful does.
    void longListsBuildOnlyTheRowsInView()
    {
        constexpr int kRows = 3000;
        // Declared before the view, so the view is gone when the destructor sets the platform's
        // lists back to their sample size.
        const WideLists wide(m_f->platform(), kRows);
        auto v = loadedView();
        QVERIFY(v);
        PGAddonsSection* a = v->addons();
        // The add-ons load on their own and can still be running when loadedView() returns.
        QVERIFY(waitUntil([&] { return !a->isLoading(); }));
        // Deletes the widgets of earlier drawings now; otherwise findChildren would count them
        // along with the current ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const BillingView::State& s = v->state();
        QCOMPARE(s.plans.size(), kRows);
        QCOMPARE(s.invoices.size(), kRows);
        QCOMPARE(a->available().size(), kRows);
        QCOMPARE(s.deployTx.size(), 10); // the limit the request asks for
        QCOMPARE(s.dbTx.size(), 10);

        // Counts the widgets by the start of their object name, as the rows are named by kind and
        // id, such as "plan:" and the plan's id.
        auto built = [](QWidget* root, const QString& prefix) {
            int n = 0;
            for (QWidget* w : root->findChildren<QWidget*>())
                n += w->objectName().startsWith(prefix) ? 1 : 0;
            return n;
        };
        QWidget* content = v->screen()->content();
        QVERIFY(content);
        const int plans = built(content, QStringLiteral("plan:"));
        // More than 0 shows that the rows are still found under this name; at most 40 shows that
        // they aren't built for all 3,000 plans.
        QVERIFY2(plans > 0 && plans <= 40, qPrintable(QString::number(plans)));
        QCOMPARE(built(content, QStringLiteral("tx:")), 10);
        const int addons = built(a, QStringLiteral("addon:"));
        QVERIFY2(addons > 0 && addons <= 40, qPrintable(QString::number(addons)));
        // The whole page: a screenful of widgets, whatever the lists' length.
        const qsizetype widgets = v->findChildren<QWidget*>().size();
        // One widget for each row of a single list would already reach this bound.
        QVERIFY2(widgets < 3000, qPrintable(QString::number(widgets)));

        // The last plan is reached by scrolling the price list.
        auto* rows = content->findChild<QAbstractScrollArea*>(QStringLiteral("planRows"));
        QVERIFY(rows);
        QTest::keyClick(rows, Qt::Key_End);
        // The last plan's row didn't have to exist before: scrolling to the end builds it, and the
        // rows left behind are dropped, as the next check shows.
        QVERIFY(content->findChild<QWidget*>(QStringLiteral("plan:") + s.plans.last().id));
        QVERIFY2(built(content, QStringLiteral("plan:")) <= 40, "the rows scrolled away are dropped");
    }

    // A redraw that leaves the plans reading as they did keeps their panel
    // (a long price list is the page's costliest part); a change the cards
    // show (the interval, a checkout starting or ending) draws them anew.
    void plansPanelKeptWhileItReadsTheSame()
    {
        auto v = loadedView();
        QVERIFY(v);
        // Looks the panel up on each call, so the helpers below read the one drawn now and not one
        // that was replaced.
        auto panel = [&] { return shown<PGPanel>(v.get(), "plansPanel"); };
        auto terms = [&] {
            QStringList out;
            for (QLabel* l : panel()->findChildren<QLabel*>(QStringLiteral("terms")))
                out << l->text();
            return out.join(QLatin1Char('|'));
        };
        auto enabledButtons = [&] {
            int n = 0;
            for (QAbstractButton* b : panel()->findChildren<QAbstractButton*>(QStringLiteral("planButton")))
                n += b->isEnabled() ? 1 : 0;
            return n;
        };
        // The QPointer turns null if the panel is deleted, which tells a kept panel from a new
        // one.
        QPointer<PGPanel> first = panel();
        QVERIFY(first);
        QVERIFY(terms().contains(QStringLiteral("/mo · ")));
        const int enabled = enabledButtons();
        QVERIFY(enabled > 0);

        // A change signal with nothing changed: the pane redraws but has to keep this panel.
        emit v->model()->changed();
        // A panel that had been replaced would be deleted here, so the check on `first` would
        // notice it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first);
        QCOMPARE(panel(), first.data());
        // isVisibleTo works although the window itself was not shown, where isVisible would be
        // false.
        QVERIFY(first->isVisibleTo(v->screen()->content()));

        // The interval changes what the cards say: the "/mo · " part of the yearly terms goes, so
        // the old panel must go as well.
        v->model()->setInterval(QStringLiteral("monthly"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(!terms().contains(QStringLiteral("/mo · ")));

        QPointer<PGPanel> monthly = panel();
        const int enabledMonthly = enabledButtons();
        server().script("POST", "/api/subscription/checkout/subscription", lp::Reply::json(QJsonObject{}), 1);
        v->model()->subscribe(QStringLiteral("HOBBY"));
        // The new panel is there before the reply comes, because subscribe() redraws as it starts.
        QVERIFY(panel() != monthly.data());
        // While one checkout starts, the buttons of all plans are off; when it ends, as many as
        // before are on again.
        QCOMPARE(enabledButtons(), 0);
        QVERIFY(waitUntil([&] { return !v->state().subscribing; }));
        QCOMPARE(enabledButtons(), enabledMonthly);
    }

    void activationWithoutCheckout()
    {
        auto v = loadedView();
        QVERIFY(v);
        // The first load's requests are dropped, so the count below is about the activation alone.
        server().clearJournal();
        emit AppEvents::instance()->applicationActivated();
        // Gives a wrongly started reload the time to reach the journal.
        roundTrip();
        QCOMPARE(count("GET", "/api/subscription/plans"), 0);
    }

    void addons()
    {
        auto v = loadedView();
        QVERIFY(v);
        PGAddonsSection* a = v->addons();
        QVERIFY(a);
        QVERIFY(waitUntil([&] { return !a->isLoading(); }));
        QCOMPARE(a->available().size(), 2);
        QVERIFY(a->isVisibleTo(v.get()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The sample data holds own_servers and it is not cancelled, so its row offers the cancel
        // button.
        QVERIFY(a->findChild<QWidget*>("addon:own_servers")->findChild<QWidget*>("addonCancel"));

        a->buy("priority_support");
        // Holds the kind being bought, as `subscribing` holds the plan.
        QCOMPARE(*a->busy(), QStringLiteral("priority_support"));
        QVERIFY(waitUntil([&] { return !a->busy(); }));
        QCOMPARE(bodyOf(requests("POST", "/api/subscription/addons/checkout").at(0)),
                 (QJsonObject{{"kind", "priority_support"}, {"interval", "yearly"}}));
        QCOMPARE(m_f->opened.size(), 1);
        // The purchase goes through the pane's own wait for a return, so coming back reloads it as
        // after a top-up.
        QCOMPARE(*v->state().awaitingReturn, QStringLiteral("addon"));

        a->cancel("own_servers");
        QVERIFY(waitUntil([&] { return !a->busy(); }));
        QCOMPARE(bodyOf(requests("POST", "/api/subscription/addons/cancel").at(0)), (QJsonObject{{"kind", "own_servers"}}));
        QVERIFY(a->held().at(0).cancelledAt); // reloaded before the spinner stopped
        // The old rows must be deleted first, or the lookup could find the earlier row, which
        // still has its cancel button.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The row stays, since the add-on is still held; just the button goes.
        QVERIFY(!a->findChild<QWidget*>("addon:own_servers")->findChild<QWidget*>("addonCancel"));

        // Only `url` is opened.
        m_f->opened.clear();
        server().script("POST", "/api/subscription/addons/checkout",
                        lp::Reply::json(QJsonObject{{"checkoutUrl", "https://pay.example.com/x"}}), 1);
        a->buy("priority_support");
        QVERIFY(waitUntil([&] { return !a->busy(); }));
        QCOMPARE(*a->error(), QStringLiteral("Could not start checkout"));
        QVERIFY(m_f->opened.isEmpty());
    }
};

QTEST_MAIN(TestBilling)
#include "tst_billing.moc"
