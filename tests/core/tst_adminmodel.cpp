// The administrator console's model without widgets: its paths and query
// encoding, the records' decoding (the watchlist's lenient flags and the
// evidence texts), the figures and rows the screens show, the charts' data,
// and a flag's status change against the local platform.
#include "SignedIn.h"

#include "Platform.h"
#include "Server.h"
#include "core/API.h"
#include "core/AppEvents.h"
#include "core/Decode.h"
#include "core/admin/AdminCharts.h"
#include "core/admin/AdminFigures.h"
#include "core/admin/AdminLists.h"
#include "core/admin/AdminRows.h"
#include "core/admin/WatchlistModel.h"
#include "core/paths/AdminPaths.h"
#include "core/records/admin/Customer.h"
#include "core/records/admin/Health.h"
#include "core/records/admin/Operations.h"
#include "core/records/admin/Watchlist.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {

template <class T>
std::optional<T> decode(const char* json)
{
    return dec::parse<T>(QByteArray(json));
}

Watchlist::Flag flagOf(const char* json) { return decode<Watchlist>(json)->flags->first(); }

} // namespace

class TestAdminModel : public QObject {
    Q_OBJECT

private slots:
    // --- paths and query values ---

    void paths_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("customer") << AdminPaths::customer("usr_ada") << "/admin/customers/usr_ada";
        QTest::newRow("slash stays in the segment") << AdminPaths::customer("cus/legacy-7")
                                                    << "/admin/customers/cus%2Flegacy-7";
        QTest::newRow("no way up") << AdminPaths::customer("x/../../users") << "/admin/customers/x%2F..%2F..%2Fusers";
        QTest::newRow("query in an id") << AdminPaths::customer("a?b#c") << "/admin/customers/a%3Fb%23c";
        QTest::newRow("flag") << AdminPaths::flag("flag/3") << "/admin/watchlist/flag%2F3";
        QTest::newRow("status") << AdminPaths::watchlist("open") << "/admin/watchlist?status=open";
        QTest::newRow("status escaped") << AdminPaths::watchlist("open&limit=1") << "/admin/watchlist?status=open%26limit%3D1";
        QTest::newRow("history") << AdminPaths::healthHistory() << "/admin/health/history?hours=168";
        QTest::newRow("backups") << AdminPaths::backups() << "/admin/backups?limit=60";
    }
    void paths()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
        QVERIFY(API::isSafePath(built));
    }

    void searchQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("q");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("spaces and tabs only") << " \t\u00A0 " << "";
        QTest::newRow("space between words") << "ada lovelace" << "ada%20lovelace";
        QTest::newRow("plus and at") << "grace+ops@hopper.io" << "grace%2Bops%40hopper.io";
        QTest::newRow("ampersand cannot add items") << "x&limit=5" << "x%26limit%3D5";
        QTest::newRow("slash, question, hash, percent") << "a/b?c#d%" << "a%2Fb%3Fc%23d%25";
        QTest::newRow("unreserved stay") << "a-b_c.d~e" << "a-b_c.d~e";
        QTest::newRow("line breaks are kept") << "\nada\t" << "%0Aada";
        QTest::newRow("non-ASCII as UTF-8") << "Jürgen" << "J%C3%BCrgen";
    }
    void searchQuery()
    {
        QFETCH(QString, query);
        QFETCH(QString, q);
        QCOMPARE(AdminPaths::users(query), "/admin/users?q=" + q + "&limit=100&offset=0");
    }

    // What reaches the server is the administrator's text, whole.
    void searchReachesTheServerIntact()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        for (const QString& text : {QStringLiteral("grace+ops@hopper.io"), QStringLiteral("legacy&co")}) {
            const HttpResult r = sendAndWait(s.session->api(), AdminPaths::users(text));
            QVERIFY(r.ok());
            QCOMPARE(r.value().status, 200);
            const lp::Request sent = s.server().last();
            QCOMPARE(sent.queryItem("q"), text);
            QCOMPARE(sent.queryItem("limit"), QStringLiteral("100"));
            const auto list = dec::parse<UserList>(r.value().body);
            QVERIFY(list && list->users);
            QCOMPARE(list->users->size(), 1); // found by the whole text, not by a part of it
        }
        // A customer id with a slash is one segment of one route.
        const HttpResult c = sendAndWait(s.session->api(), AdminPaths::customer("cus/legacy-7"));
        QVERIFY(c.ok());
        QCOMPARE(c.value().status, 200);
        QCOMPARE(s.server().last().path, QByteArray("/api/admin/customers/cus%2Flegacy-7"));
        QCOMPARE(dec::parse<Customer>(c.value().body)->user->id, QStringLiteral("cus/legacy-7"));
    }

    // --- records ---

    void strictRecords_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("empty customer") << QByteArray("{}") << true;
        QTest::newRow("user without id") << QByteArray(R"({"user":{"email":"a@b"}})") << false;
        QTest::newRow("login without id") << QByteArray(R"({"logins":[{"ip":"1.2.3.4"}]})") << false;
        QTest::newRow("members as text") << QByteArray(R"({"workspaces":[{"id":"w","members":"3"}]})") << false;
        QTest::newRow("members as number") << QByteArray(R"({"workspaces":[{"id":"w","members":3}]})") << true;
        QTest::newRow("null list") << QByteArray(R"({"workspaces":null})") << true;
        QTest::newRow("whole balance") << QByteArray(R"({"wallet":{"balanceUsd":12}})") << true;
        QTest::newRow("fractional count") << QByteArray(R"({"workspaces":[{"id":"w","services":1.5}]})") << false;
    }
    void strictRecords()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QCOMPARE(dec::parse<Customer>(json).has_value(), decodes);
    }

    void healthRecord()
    {
        QVERIFY(!decode<Health>(R"({"nodes":[{"name":"fra-1"}]})"));
        QVERIFY(decode<Health>(R"({"host":null,"docker":{}})"));
        QCOMPARE(Health::identity(Health::Table{std::nullopt, QStringLiteral("users"), {}, {}}), QStringLiteral(".users"));
        QCOMPARE(Health::identity(Health::PM2{std::nullopt, 3, {}, {}, {}, {}, {}, {}}), QStringLiteral("3"));
        QCOMPARE(Health::identity(Health::PM2{}), QStringLiteral("0"));
        QVERIFY(Health::identity(Health::Volume{}) != Health::identity(Health::Volume{}));
    }

    // --- the watchlist's lenient flags ---

    void lenientFlag_data()
    {
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value"); // "<absent>" for none
        const QString absent = QStringLiteral("<absent>");
        QTest::newRow("kind as number") << QByteArray(R"({"id":"f","kind":42})") << "kind" << absent;
        QTest::newRow("kind") << QByteArray(R"({"id":"f","kind":"spam"})") << "kind" << "spam";
        QTest::newRow("count as text") << QByteArray(R"({"id":"f","count":"many"})") << "count" << absent;
        QTest::newRow("count fractional") << QByteArray(R"({"id":"f","count":2.5})") << "count" << absent;
        QTest::newRow("count") << QByteArray(R"({"id":"f","count":12})") << "count" << "12";
        QTest::newRow("user as text") << QByteArray(R"({"id":"f","user":"usr_1"})") << "user" << absent;
        QTest::newRow("user with a bad member") << QByteArray(R"({"id":"f","user":{"id":"u","plan":7}})") << "user"
                                                << absent;
        QTest::newRow("user with nulls") << QByteArray(R"({"id":"f","user":{"id":"u","email":null}})") << "user" << "u";
        QTest::newRow("details as array") << QByteArray(R"({"id":"f","details":["a"]})") << "details" << absent;
        QTest::newRow("details sorted") << QByteArray(R"({"id":"f","details":{"b":"x","a":12}})") << "details"
                                        << "a: 12  \u00B7  b: x";
        QTest::newRow("details nested")
            << QByteArray(R"({"id":"f","details":{"e":{"b":[1,"x",null],"a":{"z":false}}}})") << "details"
            << "e: {a: {z: false}, b: [1, x, null]}";
        QTest::newRow("subject") << QByteArray(R"({"id":"f","subject":"<b>bold</b>"})") << "subject" << "<b>bold</b>";
        QTest::newRow("note as object") << QByteArray(R"({"id":"f","note":{}})") << "note" << absent;
        QTest::newRow("opens the user") << QByteArray(R"({"id":"f","userId":"u2","user":{"id":"u1"}})") << "opens" << "u1";
        QTest::newRow("opens the userId") << QByteArray(R"({"id":"f","userId":"u2","user":{"email":"e"}})") << "opens"
                                          << "u2";
    }
    void lenientFlag()
    {
        QFETCH(QByteArray, flag);
        QFETCH(QString, field);
        QFETCH(QString, value);
        const auto w = dec::parse<Watchlist>(R"({"flags":[)" + flag + "]}");
        QVERIFY(w && w->flags && w->flags->size() == 1);
        const Watchlist::Flag& f = w->flags->first();
        std::optional<QString> got;
        if (field == "kind")
            got = f.kind;
        else if (field == "count")
            got = f.count ? std::optional<QString>(QString::number(*f.count)) : std::nullopt;
        else if (field == "user")
            got = f.user ? std::optional<QString>(f.user->id.value_or(QString())) : std::nullopt;
        else if (field == "details")
            got = f.details ? std::optional<QString>(Watchlist::detailsLine(*f.details)) : std::nullopt;
        else if (field == "subject")
            got = f.subject;
        else if (field == "note")
            got = f.note;
        else if (field == "opens")
            got = Watchlist::customerOf(f);
        QCOMPARE(got.value_or(QStringLiteral("<absent>")), value);
    }

    void watchlistReplyShape_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("empty") << QByteArray("{}") << true;
        QTest::newRow("flag without id") << QByteArray(R"({"flags":[{"kind":"x"}]})") << false;
        QTest::newRow("flag id as number") << QByteArray(R"({"flags":[{"id":7}]})") << false;
        QTest::newRow("counts as list") << QByteArray(R"({"counts":[1]})") << false;
        QTest::newRow("count as text") << QByteArray(R"({"counts":{"open":"3"}})") << false;
        QTest::newRow("flags as object") << QByteArray(R"({"flags":{}})") << false;
        QTest::newRow("malformed fields") << QByteArray(R"({"flags":[{"id":"f","kind":1,"user":[],"details":5}]})") << true;
    }
    void watchlistReplyShape()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QCOMPARE(dec::parse<Watchlist>(json).has_value(), decodes);
    }

    void loose_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QByteArray("[null]") << "null";
        QTest::newRow("true") << QByteArray("[true]") << "true";
        QTest::newRow("whole") << QByteArray("[12]") << "12";
        QTest::newRow("negative") << QByteArray("[-3]") << "-3";
        QTest::newRow("fraction") << QByteArray("[2.5]") << "2.5";
        QTest::newRow("tenth") << QByteArray("[0.1]") << "0.1";
        QTest::newRow("small") << QByteArray("[1e-05]") << "1e-05";
        QTest::newRow("large") << QByteArray("[1.5e300]") << "1.5e+300";
        QTest::newRow("text") << QByteArray(R"(["x y"])") << "x y";
        QTest::newRow("empty array") << QByteArray("[[]]") << "[]";
        QTest::newRow("empty object") << QByteArray("[{}]") << "{}";
        QTest::newRow("nested") << QByteArray(R"([{"b":[1,"x",null],"a":{"z":false}}])") << "{a: {z: false}, b: [1, x, null]}";
    }
    void loose()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QCOMPARE(Loose::from(QJsonDocument::fromJson(json).array().at(0)).text, text);
    }

    // --- what the screens show ---

    void operationsTiles_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("failedSub");
        QTest::addColumn<bool>("warn");
        QTest::newRow("empty") << QByteArray("{}") << "\u2014" << "0 failed" << false;
        QTest::newRow("fraction") << QByteArray(R"({"deploys":{"successRate":0.953,"failed":0}})") << "95%" << "0 failed" << false;
        QTest::newRow("one") << QByteArray(R"({"deploys":{"successRate":1,"failed":1}})") << "100%" << "1 failed" << true;
        QTest::newRow("percentage") << QByteArray(R"({"deploys":{"successRate":95.3}})") << "95%" << "0 failed" << false;
        QTest::newRow("above one") << QByteArray(R"({"deploys":{"successRate":1.2}})") << "1%" << "0 failed" << false;
    }
    void operationsTiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, rate);
        QFETCH(QString, failedSub);
        QFETCH(bool, warn);
        const QList<AdminFigures::Tile> t = AdminFigures::operationsTiles(*dec::parse<Operations>(json));
        QCOMPARE(t.at(1).value, rate);
        QCOMPARE(t.at(1).sub.value_or(QString()), failedSub);
        QCOMPARE(t.at(1).tone == Admin::Tone::Warn, warn);
    }

    void overviewHostTiles()
    {
        const Overview empty;
        QCOMPARE(AdminFigures::overviewTiles(empty, std::nullopt).size(), 6);
        QCOMPARE(AdminFigures::overviewTiles(empty, std::nullopt).at(3).sub, std::optional<QString>("held in credit"));
        const auto tone = [&](const char* json) {
            return AdminFigures::overviewTiles(empty, decode<Health>(json)).at(6).tone;
        };
        QCOMPARE(tone(R"({"host":{"disk":{"percent":85}}})"), std::optional<Admin::Tone>(Admin::Tone::Bad));
        QCOMPARE(tone(R"({"host":{"disk":{"percent":84.9}}})"), std::optional<Admin::Tone>(Admin::Tone::Warn));
        QCOMPARE(tone(R"({"host":{"disk":{"percent":74.9}}})"), std::optional<Admin::Tone>());
        const auto memOnly = AdminFigures::overviewTiles(empty, decode<Health>(R"({"host":{"mem":{"percent":99}}})"));
        QCOMPARE(memOnly.at(6).label, QStringLiteral("Host memory"));
        QCOMPARE(memOnly.at(6).tone, std::optional<Admin::Tone>());
    }

    void flagRows()
    {
        const auto w = decode<Watchlist>(R"({"flags":[{"id":"f1","severity":"high","kind":"spam","count":2,
            "subject":"<i>x</i>","user":{"id":"u","email":"a@b"}},{"id":"f2","count":1}]})");
        const QList<Admin::Row> rows = AdminLists::flags(*w->flags, QStringLiteral("f1"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).cells.at(0).text(), QStringLiteral("high"));
        QCOMPARE(rows.at(0).cells.at(1).lines.at(1).text, QStringLiteral("<i>x</i>")); // the server's text as it came
        QCOMPARE(rows.at(0).cells.at(2).text(), QStringLiteral("\u00D72"));
        QCOMPARE(rows.at(0).cells.at(AdminLists::FlagUserColumn).text(), QStringLiteral("a@b"));
        QVERIFY(!rows.at(0).cells.at(AdminLists::FlagBusyColumn).lines.isEmpty());
        QCOMPARE(rows.at(0).open, std::optional<QString>("u"));
        QCOMPARE(rows.at(1).cells.at(0).text(), QStringLiteral("info"));
        QCOMPARE(rows.at(1).cells.at(2).text(), QString()); // a count of 1 has no mark
        QVERIFY(rows.at(1).cells.at(AdminLists::FlagUserColumn).lines.isEmpty()); // no user: no button
        QVERIFY(rows.at(1).cells.at(AdminLists::FlagBusyColumn).lines.isEmpty());
        QCOMPARE(AdminFigures::markAs(w->flags->at(0), WatchlistModel::statuses()).size(), 4);
        QCOMPARE(AdminFigures::markAs(flagOf(R"({"flags":[{"id":"f","status":"watching"}]})"), WatchlistModel::statuses()),
                 (QStringList{"open", "cleared", "actioned"}));
        QCOMPARE(AdminFigures::segmentLabel("open", decode<Watchlist>(R"({"counts":{"open":3}})")), QStringLiteral("Open  3"));
        QCOMPARE(AdminFigures::segmentLabel("cleared", decode<Watchlist>(R"({"counts":{"open":3}})")), QStringLiteral("Cleared  "));
    }

    void deployBarsShareEqualLabels()
    {
        const auto o = decode<Operations>(R"({"deploys":{"perDay":[{"day":"2025-03-07","success":5},
            {"day":"2024-03-07","failed":2},{"day":"Mon","success":1,"failed":1},{}]}})");
        const AdminCharts::Bars b = AdminCharts::deployBars(*o->deploys->perDay);
        QCOMPARE(b.categories, (QStringList{"03-07", "Mon", ""}));
        QCOMPARE(b.stacks.at(0).name, QStringLiteral("Success"));
        QCOMPARE(b.stacks.at(0).values, (QList<double>{5, 1, 0}));
        QCOMPARE(b.stacks.at(1).values, (QList<double>{2, 1, 0}));
    }

    void diskSamplesSkipTheUnusable()
    {
        const auto h = decode<HealthHistory>(R"({"points":[{"at":"2026-12-10T00:00:00Z","diskUsedGB":10},
            {"at":"not a date","diskUsedGB":11},{"at":"2026-12-11T00:00:00Z"},{"at":"2026-12-09T00:00:00Z","diskUsedGB":12}]})");
        const QList<AdminCharts::Sample> s = AdminCharts::diskSamples(*h->points);
        QCOMPARE(s.size(), 2);
        QCOMPARE(s.at(0).gb, 10.0);
        QCOMPARE(s.at(1).gb, 12.0); // in the order sent, not sorted
        QCOMPARE(AdminCharts::ticks(380).last() >= 380, true);
    }

    void incidentTimes()
    {
        QCOMPARE(AdminFigures::incidentAge(1765706400), AdminFigures::incidentAge(1765706400000.0));
        QCOMPARE(AdminFigures::incidentAge(std::nullopt), std::optional<QString>());
        // Exactly 1e12 is seconds (far in the future), not milliseconds.
        QVERIFY(AdminFigures::incidentAge(1e12)->startsWith(QStringLiteral("in ")));
    }

    // --- rows set again ---

    // Rows set again with the same keys change in place: the rows left out
    // are removed, the rows that differ are redrawn, and the others (a view's
    // current row and selection are persistent indexes) stay where they are.
    // Other keys are one reset. "b*" is row b with another text.
    void rowsSetAgain_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("removed"); // first-last of each removal, in order
        QTest::addColumn<QString>("changed"); // first-last of each change
        QTest::newRow("same rows") << "a,b,c,d" << "a,b,c,d" << false << "" << "";
        QTest::newRow("one row differs") << "a,b,c,d" << "a,b*,c,d" << false << "" << "1-1";
        QTest::newRow("two runs differ") << "a,b,c,d,e" << "a*,b*,c,d*,e" << false << "" << "0-1 3-3";
        QTest::newRow("one row gone") << "a,b,c,d" << "a,c,d" << false << "1-1" << "";
        QTest::newRow("rows gone, one differs") << "a,b,c,d,e,f" << "b,c*,f" << false << "3-4 0-0" << "1-1";
        QTest::newRow("a new row") << "a,b,c" << "a,b,x,c" << true << "" << "";
        QTest::newRow("order changed") << "a,b,c" << "a,c,b" << true << "" << "";
    }
    void rowsSetAgain()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, reset);
        QFETCH(QString, removed);
        QFETCH(QString, changed);
        auto rowsOf = [](const QString& spec) {
            QList<Admin::Row> out;
            for (const QString& k : spec.split(QLatin1Char(','))) {
                Admin::Row r;
                r.key = QString(k).remove(QLatin1Char('*'));
                r.cells = {Admin::text(k), Admin::text(QStringLiteral("second"))};
                out << r;
            }
            return out;
        };
        Admin::Rows rows;
        rows.setRows(rowsOf(before));
        QList<QPersistentModelIndex> held;
        QStringList heldKeys;
        for (int i = 0; i < rows.rowCount(); ++i) {
            held << QPersistentModelIndex(rows.index(i, 1));
            heldKeys << rows.row(i).key;
        }
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QStringList removals, changes;
        connect(&rows, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex&, int first, int last) { removals << QStringLiteral("%1-%2").arg(first).arg(last); });
        connect(&rows, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& tl, const QModelIndex& br) {
            QCOMPARE(tl.column(), 0);
            QCOMPARE(br.column(), 1);
            changes << QStringLiteral("%1-%2").arg(tl.row()).arg(br.row());
        });

        rows.setRows(rowsOf(after));
        QCOMPARE(resets.count(), reset ? 1 : 0);
        QCOMPARE(removals.join(QLatin1Char(' ')), removed);
        QCOMPARE(changes.join(QLatin1Char(' ')), changed);
        QCOMPARE(rows.rowCount(), int(after.split(QLatin1Char(',')).size()));
        for (int i = 0; i < rows.rowCount(); ++i)
            QCOMPARE(rows.data(rows.index(i, 0), Qt::DisplayRole).toString(), after.split(QLatin1Char(',')).at(i));
        if (!reset) // every row kept is still held where it now is
            for (int i = 0; i < held.size(); ++i) {
                const int now = rows.rowOf(heldKeys.at(i));
                QCOMPARE(held.at(i).isValid(), now >= 0);
                if (now >= 0)
                    QCOMPARE(held.at(i).row(), now);
            }
    }

    // One row replaced: that row changes alone.
    void oneRowReplaced()
    {
        Admin::Rows rows;
        QList<Admin::Row> list;
        for (const char* k : {"a", "b", "c"}) {
            Admin::Row r;
            r.key = QString::fromLatin1(k);
            r.cells = {Admin::text(r.key)};
            list << r;
        }
        rows.setRows(list);
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
        Admin::Row b = rows.row(1);
        b.cells = {Admin::text(QStringLiteral("b, busy"))};
        rows.setRow(1, b);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changes.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(rows.data(rows.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("b, busy"));
    }

    // --- a flag's status change ---

    void statusChange()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        WatchlistModel model(s.session.get());
        model.load();
        QVERIFY(waitUntil([&] { return model.list()->data.has_value() && !model.list()->loading; }));
        QCOMPARE(model.list()->data->counts->value("cleared"), 1);
        const int gets = s.server().count("GET", "/api/admin/watchlist");

        model.set(QStringLiteral("flag_1"), QStringLiteral("cleared"));
        QCOMPARE(model.busy(), std::optional<QString>("flag_1"));
        QVERIFY(waitUntil([&] { return !model.busy(); }));
        const QList<lp::Request> journal = s.server().journal();
        const auto patch = std::find_if(journal.begin(), journal.end(), [](const lp::Request& r) { return r.method == "PATCH"; });
        QVERIFY(patch != journal.end());
        QCOMPARE(patch->path, QByteArray("/api/admin/watchlist/flag_1"));
        QCOMPARE(patch->json(), (QJsonObject{{"status", "cleared"}}));
        QCOMPARE(s.server().count("GET", "/api/admin/watchlist"), gets + 1); // read again after the change
        QVERIFY(!model.actionError());
        QCOMPARE(model.list()->data->counts->value("cleared"), 2);
        for (const Watchlist::Flag& f : model.flags())
            QVERIFY(f.id != QLatin1String("flag_1")); // no longer open

        // An id with a slash reaches its own flag.
        model.set(QStringLiteral("flag/3"), QStringLiteral("watching"));
        QVERIFY(waitUntil([&] { return !model.busy(); }));
        const QList<lp::Request> after = s.server().journal();
        QVERIFY(std::any_of(after.begin(), after.end(), [](const lp::Request& r) {
            return r.method == "PATCH" && r.path == "/api/admin/watchlist/flag%2F3";
        }));
        QVERIFY(!model.actionError());
        QCOMPARE(model.list()->data->counts->value("watching"), 2);
    }

    void failedStatusChange_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("text"); // empty: any text
        QTest::newRow("message alone") << 404 << QByteArray(R"({"message":"Flag is gone.","error":"x"})") << false
                                       << "Flag is gone.";
        QTest::newRow("error key not read") << 422 << QByteArray(R"({"error":"Bad status"})") << false
                                            << "Could not update the flag (422).";
        QTest::newRow("not JSON") << 500 << QByteArray("<html>oops</html>") << false << "Could not update the flag (500).";
        QTest::newRow("no connection") << 0 << QByteArray() << true << "";
    }
    void failedStatusChange()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(QString, text);
        SignedIn s(true);
        QVERIFY(s.ready());
        WatchlistModel model(s.session.get());
        model.load();
        QVERIFY(waitUntil([&] { return model.list()->data.has_value() && !model.list()->loading; }));
        const int gets = s.server().count("GET", "/api/admin/watchlist");
        s.server().script("PATCH", "/api/admin/watchlist/{id}",
                          drop ? lp::Reply::dropped() : lp::Reply::raw(status, body), -1);
        model.set(QStringLiteral("flag_1"), QStringLiteral("cleared"));
        QVERIFY(waitUntil([&] { return !model.busy(); }));
        QVERIFY(model.actionError().has_value());
        if (!text.isEmpty())
            QCOMPARE(*model.actionError(), text);
        else
            QVERIFY(!model.actionError()->isEmpty());
        QCOMPARE(model.bannerError(), model.actionError());
        QCOMPARE(s.server().count("GET", "/api/admin/watchlist"), gets); // nothing read again

        // The text stays through a change of filter, and a later success clears it.
        s.server().script("PATCH", "/api/admin/watchlist/{id}", lp::Reply::json(QJsonObject{{"ok", true}}), -1);
        model.setStatus(QStringLiteral("watching"));
        QVERIFY(waitUntil([&] { return !model.list()->loading; }));
        QVERIFY(model.actionError().has_value());
        model.set(QStringLiteral("flag_5"), QStringLiteral("open"));
        QVERIFY(waitUntil([&] { return !model.busy(); }));
        QVERIFY(!model.actionError());
    }

    // A 403 on the change ends administrator mode, as on every admin path.
    void refusedStatusChangeEndsAdminMode()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        QVERIFY(s.adminMode(true));
        WatchlistModel model(s.session.get());
        s.server().script("PATCH", "/api/admin/watchlist/{id}", lp::Reply::empty(403));
        model.set(QStringLiteral("flag_1"), QStringLiteral("cleared"));
        QVERIFY(waitUntil([&] { return !model.busy(); }));
        QCOMPARE(model.actionError(), std::optional<QString>("Could not update the flag (403)."));
        QVERIFY(waitUntil([&] { return !s.session->adminMode(); }));
        QCOMPARE(s.session->notice(), std::optional<QString>(QStringLiteral("Admin access was refused by the server.")));
    }
};

QTEST_MAIN(TestAdminModel)
#include "tst_adminmodel.moc"
