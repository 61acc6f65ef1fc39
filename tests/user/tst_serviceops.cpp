// The logs kit without the network: escape stripping and highlighting, line
// levels, the line store and its filter, query strings, formats, safe file
// names and saving, the request kit's addresses, and the live tail's list
// with its pause queue.
#include "core/Config.h"
#include "core/UrlOpener.h"
#include "core/serviceops/SOLevel.h"
#include "core/serviceops/SOLogStore.h"
#include "kit/FileChooser.h"
#include "user/tabs/serviceops/SOAnsi.h"
#include "user/tabs/serviceops/SOFile.h"
#include "user/tabs/serviceops/SOFmt.h"
#include "user/tabs/serviceops/SOHistoryLines.h"
#include "user/tabs/serviceops/SOLogHistory.h"
#include "user/tabs/serviceops/SOLogPanelView.h"
#include "user/tabs/serviceops/SONet.h"
#include "user/tabs/serviceops/SOQuery.h"
#include "user/tabs/serviceops/SOServiceLogs.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using Ranges = QList<SOAnsi::Range>;

namespace {

SOLogLine line(const QString& message, const QString& stream = QStringLiteral("stdout"), int n = 0)
{
    return {QStringLiteral("2026-01-01T12:00:%1.000Z").arg(n % 60, 2, 10, QLatin1Char('0')), stream, message};
}

QString esc(const char* s) { return QString::fromUtf8(s).replace(QLatin1Char('^'), QChar(0x1b)); }

} // namespace

class TestServiceOps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("TZ", "UTC"); }

    // ---- escape sequences ----

    void strip_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("colour around a word") << esc("^[31mred^[0m text") << QStringLiteral("red text");
        QTest::newRow("bold green and erase") << esc("^[1;32mok^[2K") << QStringLiteral("ok");
        QTest::newRow("private mode") << esc("a^[?25lb") << QStringLiteral("ab");
        QTest::newRow("osc with bel") << esc("^]0;title\x07rest") << QStringLiteral("rest");
        QTest::newRow("osc ended by ST stays") << esc("^]0;title^\\rest") << esc("^]0;title^\\rest");
        QTest::newRow("< parameter stays") << esc("^[<5mx") << esc("^[<5mx");
        QTest::newRow("= parameter stays") << esc("^[=5mx") << esc("^[=5mx");
        QTest::newRow(": parameter stays") << esc("^[38:5mx") << esc("^[38:5mx");
        QTest::newRow("no ESC: unchanged") << QStringLiteral("[31mred") << QStringLiteral("[31mred");
        QTest::newRow("other controls stay") << QStringLiteral("a\tb\x07") << QStringLiteral("a\tb\x07");
    }
    void strip()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(SOAnsi::strip(in), out);
    }

    void highlight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<Ranges>("ranges");
        QTest::newRow("literal dot, any case") << "A.C abc" << "a.c" << false << Ranges{{0, 3}};
        QTest::newRow("regex dot") << "A.C abc" << "a.c" << true << Ranges{{0, 3}, {4, 3}};
        QTest::newRow("empty query") << "abc" << "" << false << Ranges{};
        QTest::newRow("invalid pattern") << "a(b" << "(" << true << Ranges{};
        QTest::newRow("invalid pattern literal") << "a(b" << "(" << false << Ranges{{1, 1}};
        QTest::newRow("empty matches colour nothing") << "abc" << "x*" << true << Ranges{};
        QTest::newRow("accented letters") << QString::fromUtf8("Échec échec") << QString::fromUtf8("échec")
                                          << false << Ranges{{0, 5}, {6, 5}};
    }
    void highlight()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, regex);
        QFETCH(Ranges, ranges);
        QCOMPARE(SOAnsi::highlight(text, query, regex), ranges);
    }

    void highlightStopsAtFifty()
    {
        const QString text = QStringLiteral("ab ").repeated(60);
        const Ranges r = SOAnsi::highlight(text, QStringLiteral("ab"), false);
        QCOMPARE(r.size(), 50);
        QCOMPARE(r.last(), (SOAnsi::Range{49 * 3, 2}));
    }

    // ---- levels ----

    // ---- the line store ----

    // A screen reader reads the lines in view, follows the scrolling, and
    // reads the line shown when there are none.
    void linesReachAssistiveTechnology()
    {
        SOLogStore store;
        QStringList text;
        for (int i = 0; i < 500; ++i)
            text << QStringLiteral("line %1").arg(i);
        store.setText(text.join(QLatin1Char('\n')));
        SOLogPanelView view(&store);
        view.resize(400, 200);
        view.setFilter(SOLevel::All, QString());
        view.show();
        auto names = [&] {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
            QStringList out;
            for (int i = 0; i < iface->childCount(); ++i)
                if (QAccessibleInterface* c = iface->child(i); c && c->object() == nullptr)
                    out << c->text(QAccessible::Name);
            return out;
        };
        const QStringList first = names();
        QVERIFY(!first.isEmpty());
        QVERIFY(first.size() < 50); // the lines in view, not all 500
        QCOMPARE(first.first(), QStringLiteral("line 0"));
        view.scrollToRow(300, false);
        QVERIFY(names().contains(QStringLiteral("line 300")));
        QVERIFY(!names().contains(QStringLiteral("line 0")));

        store.clear();
        view.setFilter(SOLevel::All, QString());
        view.setPlaceholder(QStringLiteral("No build log for this run."));
        QCOMPARE(names(), QStringList{QStringLiteral("No build log for this run.")});
    }

    // ---- query strings ----

    void queryString()
    {
        QCOMPARE(SOQuery::string({}), QString());
        QCOMPARE(SOQuery::string({{"a", "x y&z"}, {"b", QString::fromUtf8("é~")}}), QStringLiteral("a=x%20y%26z&b=%C3%A9~"));
        QCOMPARE(SOQuery::string({{"a", QString(QChar(0xD800))}}), QStringLiteral("a="));
    }

    void searchItems_data()
    {
        QTest::addColumn<QString>("applied");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("query");
        QTest::newRow("defaults") << "" << false << "1h" << QString() << "" << "from=1h&limit=500";
        QTest::newRow("regex without query") << "" << true << "1h" << QString() << "" << "regex=1&from=1h&limit=500";
        QTest::newRow("everything") << "a b&c" << true << "24h" << QString() << "stderr"
                                    << "q=a%20b%26c&regex=1&from=24h&stream=stderr&limit=500";
        QTest::newRow("paging") << "a b&c" << true << "24h" << "k 9/1" << "stderr"
                                << "q=a%20b%26c&regex=1&from=24h&to=k%209%2F1&stream=stderr&limit=500";
    }
    void searchItems()
    {
        QFETCH(QString, applied);
        QFETCH(bool, regex);
        QFETCH(QString, range);
        QFETCH(QString, to);
        QFETCH(QString, stream);
        QFETCH(QString, query);
        const auto cursor = to.isNull() ? std::nullopt : std::optional<QString>(to);
        QCOMPARE(SOQuery::string(SOLogHistory::searchItems(applied, regex, range, cursor, stream)), query);
    }

    void historyMatches()
    {
        const SOLogLine out = line(QStringLiteral("Request TIMEOUT after 5s"));
        QVERIFY(SOLogHistory::matches(out, QString(), QStringLiteral("timeout"), false));
        QVERIFY(!SOLogHistory::matches(out, QStringLiteral("stderr"), QString(), false));
        QVERIFY(!SOLogHistory::matches(line("x", QStringLiteral("STDERR")), QStringLiteral("stderr"), QString(), false));
        QVERIFY(SOLogHistory::matches(out, QString(), QStringLiteral("time.ut"), true));
        QVERIFY(!SOLogHistory::matches(out, QString(), QStringLiteral("time.ut"), false));
        QVERIFY(!SOLogHistory::matches(out, QString(), QStringLiteral("("), true));
    }

    // ---- formats ----

    void formats()
    {
        QCOMPARE(SOFmt::dur(std::nullopt), QStringLiteral("\u2014"));
        QCOMPARE(SOFmt::dur(59.4), QStringLiteral("59s"));
        QCOMPARE(SOFmt::dur(59.6), QStringLiteral("1m 0s"));
        QCOMPARE(SOFmt::dur(187), QStringLiteral("3m 7s"));
        QCOMPARE(SOFmt::dur(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("\u2014"));
        QCOMPARE(SOFmt::durMs(250.7), QStringLiteral("250 ms"));
        QCOMPARE(SOFmt::durMs(1500), QStringLiteral("1.5 s"));
        QCOMPARE(SOFmt::durMs(125000), QStringLiteral("2m 5s"));
        QCOMPARE(SOFmt::flag(QStringLiteral("de")), QString::fromUtf8("\U0001F1E9\U0001F1EA"));
        QVERIFY(!SOFmt::flag(QStringLiteral("d1")));
        QVERIFY(!SOFmt::flag(QStringLiteral("deu")));
        const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        QCOMPARE(SOFmt::rel(QStringLiteral("2026-01-01T11:59:30Z"), now), QStringLiteral("30s ago"));
        QCOMPARE(SOFmt::rel(QStringLiteral("2026-01-01T12:05:00Z"), now), QStringLiteral("in 5m"));
        QCOMPARE(SOFmt::rel(QStringLiteral("2025-12-30T12:00:00Z"), now), QStringLiteral("2d ago"));
        QCOMPARE(SOFmt::rel(QStringLiteral("nope"), now), QStringLiteral("\u2014"));
        QCOMPARE(SOFmt::ts(QStringLiteral("2026-03-05T07:08:09.123Z")), QStringLiteral("Mar 05 07:08:09.123"));
        QCOMPARE(SOFmt::ts(QStringLiteral("2026-03-05T07:08:09Z")), QStringLiteral("Mar 05 07:08:09.000"));
        QCOMPARE(SOFmt::ts(QStringLiteral("yesterday")), QStringLiteral("yesterday"));
        QCOMPARE(SOFmt::longOf(QStringLiteral("2026-03-05T07:08:09Z")), QStringLiteral("Mar 5, 2026, 07:08:09"));
        QCOMPARE(SOFmt::shortOf(QStringLiteral("2026-03-05T07:08:09Z")), QStringLiteral("Mar 5, 07:08"));
    }

    // ---- files (F6) ----

    void safeName_data()
    {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "api-build-logs.txt" << "api-build-logs.txt";
        QTest::newRow("parent path") << "../../.bashrc" << "-..-.bashrc";
        QTest::newRow("absolute") << "/etc/passwd" << "-etc-passwd";
        QTest::newRow("backslash") << "a\\b.txt" << "a-b.txt";
        QTest::newRow("dot dot") << ".." << "logs.txt";
        QTest::newRow("hidden") << ".profile" << "profile";
        QTest::newRow("empty") << "" << "logs.txt";
        QTest::newRow("controls") << "a\nb\x01\u202e.txt" << "ab.txt";
        QTest::newRow("long") << QString(300, QLatin1Char('x')) << QString(255, QLatin1Char('x'));
        // 255 bytes, not 255 characters: 85 three-byte characters, the extension kept.
        QTest::newRow("CJK") << QString(200, QChar(0x65E5)) + ".log" << QString(83, QChar(0x65E5)) + ".log";
        // An emoji (four bytes, two UTF-16 units) is never cut in half.
        QTest::newRow("emoji") << QString::fromUtf8("\U0001F600").repeated(100) + ".txt"
                               << QString::fromUtf8("\U0001F600").repeated(62) + ".txt";
    }
    void safeName()
    {
        QFETCH(QString, proposed);
        QFETCH(QString, safe);
        QCOMPARE(SOFile::safeName(proposed), safe);
    }

    void saveWritesThroughTheChooser()
    {
        QTemporaryDir dir;
        ScriptedFileChooser chooser;
        FileChooser::install(&chooser);
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        chooser.answerWith(path);
        std::optional<bool> result;
        QObject ctx;
        SOFile::save(QString::fromUtf8("caf\u00e9\nline"), QStringLiteral("../svc/x-logs.txt"),
                     QStringLiteral("text/plain"), &ctx, [&](bool ok) { result = ok; });
        QCOMPARE(result, true);
        QCOMPARE(chooser.requests().last().suggestedName, QStringLiteral("-svc-x-logs.txt"));
        QCOMPARE(chooser.requests().last().contentType, QStringLiteral("text/plain"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("caf\xc3\xa9\nline"));
        chooser.cancelNext();
        SOFile::save(QStringLiteral("x"), QStringLiteral("n"), QStringLiteral("text/plain"), &ctx,
                     [&](bool ok) { result = ok; });
        QCOMPARE(result, false);
        // A folder that cannot be written: false, and nothing appears.
        chooser.answerWith(dir.filePath(QStringLiteral("missing/out.txt")));
        SOFile::save(QStringLiteral("x"), QStringLiteral("n"), QStringLiteral("text/plain"), &ctx,
                     [&](bool ok) { result = ok; });
        QCOMPARE(result, false);
        FileChooser::install(nullptr);
    }

    // ---- request kit (F5) ----

    void streamingRequest()
    {
        auto r = RawRequest::build(API(), ApiPath::fromText(QStringLiteral("/projects/acme/services/api/logs/live?backlog=200")), On401::Reported);
        QVERIFY(r.ok());
        QCOMPARE(r->request.rawHeader("User-Agent"), QByteArray("BremloMac/1.0 (macOS)"));
        QVERIFY(!r->request.hasRawHeader("Authorization"));
        QVERIFY(!r->request.hasRawHeader("Accept"));
        QCOMPARE(r->request.transferTimeout(), 60000);
        QCOMPARE(r->request.url().toString(), API::base() + QStringLiteral("/projects/acme/services/api/logs/live?backlog=200"));
        QCOMPARE(r->request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                 int(QNetworkRequest::ManualRedirectPolicy));
        auto t = RawRequest::build(API(QStringLiteral("tok")), ApiPath::fromText(QStringLiteral("/x")), On401::Reported);
        QCOMPARE(t->request.rawHeader("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(!RawRequest::build(API(), ApiPath::fromText(QStringLiteral("/a/../b")), On401::Reported).ok());
    }

    void socketAddress()
    {
        const QUrl base(API::base());
        const auto url = SONet::socketURL(QStringLiteral("/projects/a%20b/terminal"), QStringLiteral("cols=80&rows=24"));
        QVERIFY(url);
        QCOMPARE(url->scheme(), QStringLiteral("wss"));
        QCOMPARE(url->host(), base.host());
        QCOMPARE(url->path(QUrl::FullyEncoded), base.path() + QStringLiteral("/projects/a%20b/terminal"));
        QCOMPARE(url->query(), QStringLiteral("cols=80&rows=24"));
        QVERIFY(!SONet::socketURL(QStringLiteral("/x"), QString())->toString().contains(QLatin1Char('?')));
    }

    void openHttpsOnly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://github.com/acme" << true;
        QTest::newRow("capital scheme") << "HTTPS://github.com/acme" << true;
        QTest::newRow("http") << "http://github.com/acme" << false;
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("not an address") << "::" << false;
        QTest::newRow("user and password") << "https://me:token@github.com/acme" << false;
        QTest::newRow("user only") << "https://trusted@evil.example/" << false;
    }
    void openHttpsOnly()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        QList<QUrl> seen;
        UrlOpener::install([&](const QUrl& u) {
            seen.append(u);
            return true;
        });
        QCOMPARE(SONet::openHTTPS(address), opened);
        QCOMPARE(seen.size(), opened ? 1 : 0);
        UrlOpener::install({});
    }

    void compareAddress_data()
    {
        QTest::addColumn<QString>("repo");
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << "https://github.com/acme/api" << "https://github.com/acme/api/compare/p1...c2";
        QTest::newRow(".git goes") << "https://github.com/acme/api.git" << "https://github.com/acme/api/compare/p1...c2";
        QTest::newRow(".git/ stays") << "https://github.com/acme/api.git/" << "https://github.com/acme/api.git/compare/p1...c2";
        QTest::newRow("credentials removed") << "https://me:ghp_secret@github.com/acme/api"
                                             << "https://github.com/acme/api/compare/p1...c2";
        QTest::newRow("no scheme") << "github.com/acme/api" << QString();
        QTest::newRow("http") << "http://github.com/acme/api" << QString();
        QTest::newRow("empty") << "" << QString();
    }
    void compareAddress()
    {
        QFETCH(QString, repo);
        QFETCH(QString, address);
        const auto got = SOServiceLogs::compareAddress(repo, QStringLiteral("p1"), QStringLiteral("c2"));
        QCOMPARE(got.value_or(QString()), address);
    }

    // ---- live list and pause queue (F9) ----

    void liveListCapsAt2000()
    {
        SOHistoryLines l;
        for (int i = 0; i < 2005; ++i)
            l.pushLive(line(QStringLiteral("m%1").arg(i)));
        QCOMPARE(l.size(), 2000);
        QCOMPARE(l.at(0).message, QStringLiteral("m2004"));
        QCOMPARE(l.at(1999).message, QStringLiteral("m5"));
    }

    void pauseQueuesAndResumes()
    {
        SOHistoryLines l;
        l.pushLive(line(QStringLiteral("old")));
        QCOMPARE(l.pauseTitle(), QStringLiteral("Pause"));
        l.setPaused(true);
        QCOMPARE(l.pauseTitle(), QStringLiteral("Resume"));
        for (int i = 0; i < 5; ++i)
            QVERIFY(!l.pushLive(line(QStringLiteral("q%1").arg(i))));
        QCOMPARE(l.pauseTitle(), QStringLiteral("Resume (5)"));
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.setPaused(false), 5);
        QCOMPARE(l.size(), 6);
        QCOMPARE(l.at(0).message, QStringLiteral("q4"));
        QCOMPARE(l.at(4).message, QStringLiteral("q0"));
        QCOMPARE(l.at(5).message, QStringLiteral("old"));
        QCOMPARE(l.pauseTitle(), QStringLiteral("Pause"));
    }

    void resumeKeepsTheNewest2000()
    {
        SOHistoryLines l;
        for (int i = 0; i < 2000; ++i)
            l.pushLive(line(QStringLiteral("s%1").arg(i)));
        l.setPaused(true);
        for (int i = 0; i < 100; ++i)
            l.pushLive(line(QStringLiteral("q%1").arg(i)));
        l.setPaused(false);
        QCOMPARE(l.size(), 2000);
        QCOMPARE(l.at(0).message, QStringLiteral("q99"));
        QCOMPARE(l.at(99).message, QStringLiteral("q0"));
        QCOMPARE(l.at(100).message, QStringLiteral("s1999"));
        QCOMPARE(l.at(1999).message, QStringLiteral("s100"));
    }

    void queueIsCappedButCountIsExact()
    {
        SOHistoryLines l;
        l.setPaused(true);
        for (int i = 0; i < 5000; ++i)
            l.pushLive(line(QStringLiteral("q%1").arg(i)));
        QCOMPARE(l.queuedKept(), 2000);
        QCOMPARE(l.pauseTitle(), QStringLiteral("Resume (5000)"));
        l.setPaused(false);
        QCOMPARE(l.size(), 2000);
        QCOMPARE(l.at(0).message, QStringLiteral("q4999"));
        QCOMPARE(l.at(1999).message, QStringLiteral("q3000"));
        QCOMPARE(l.queuedCount(), 0);
    }
};

QTEST_MAIN(TestServiceOps)
#include "tst_serviceops.moc"
