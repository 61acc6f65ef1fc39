// The Domains pane's model without widgets: the Cloudflare records, paths,
// TTL labels, the editor's request body, the import's parser and its
// sequencing, the JSON export's text, and against the local platform the
// load chain, the stale-zone reply, connecting, zone creation and the import.
#include "Platform.h"
#include "Server.h"
#include "SignedIn.h"
#include "Wait.h"
#include "core/Decode.h"
#include "core/Timers.h"
#include "core/dns/DnsForm.h"
#include "core/dns/DnsImport.h"
#include "core/dns/DnsModel.h"
#include "core/dns/DnsRules.h"
#include "core/paths/DnsPaths.h"
#include "core/records/dns/DnsRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Text that is no JSON object parses to an empty object, so a malformed body shows up as a failed
// comparison. Objects compare key by key whatever the order; the tests that pin the written text
// print the object in compact form instead.
QJsonObject bodyOf(const lp::Request& r) { return QJsonDocument::fromJson(r.body).object(); }

// The literal given here must be valid JSON: a slip in it yields an empty object without any
// message, and the comparison that uses it then fails for a reason that is hard to see.
QJsonObject obj(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// The text of a JSON string literal as the server wrote it: Qt's parser alone
// takes a U+FEFF written as it is at the start of a string without escapes
// for a byte order mark and drops it, so it reads the literal with a
// character put before the first, which is taken off again.
QString sentText(const QByteArray& literal)
{
    // The literal must start with its own quote, which is cut off because the prefix brings
    // another. For example "ab" becomes ["xab"], the parser returns xab, and the last step takes
    // the x away to leave ab.
    return QJsonDocument::fromJson("[\"x" + literal.sliced(1) + ']').array().at(0).toString().sliced(1);
}

// Whether a JSON text the client writes holds `literal` under "content" as
// the server sent it, each U+FEFF escaped or written as it is (both read as
// the same text).
bool holdsContent(QByteArray json, QByteArray literal)
{
    json.replace("\xEF\xBB\xBF", "\\ufeff");
    literal.replace("\xEF\xBB\xBF", "\\ufeff");
    // Each place where the quoted word occurs is tried, because it could also stand as the value
    // of another key. One match is enough; running out of places gives false.
    for (qsizetype at = json.indexOf("\"content\""); at >= 0; at = json.indexOf("\"content\"", at + 1)) {
        // The 9 is the length of the word content with its two quotes. The loop below then passes
        // the separator in either spelling: the export writes a space on each side of the colon, a
        // compact request body writes the colon alone.
        qsizetype i = at + 9;
        while (i < json.size() && (json.at(i) == ' ' || json.at(i) == ':'))
            ++i;
        // The literal ends with its closing quote, so a longer value that merely begins with the
        // same text does not match.
        if (QByteArrayView(json).sliced(i).startsWith(literal))
            return true;
    }
    return false;
}

// Priority, ttl, proxied and comment are left unset. Several tests depend on that: the export must
// leave such keys out, and the editor must fill in a ttl of its own.
PGDNSRecord rec(const QString& id, const QString& type, const QString& name, const QString& content)
{
    PGDNSRecord r;
    r.id = id;
    r.type = type;
    r.name = name;
    r.content = Utf8Text(content);
    return r;
}

} // namespace

// Each test function, and each data row of one, gets its own signed-in session on its own local
// platform from init(), so scripted replies, deleted records and new zones never reach the next
// row. The tests drive a DnsModel through its public calls, wait with waitUntil() until its state
// settles, then check that state together with the requests the server journalled. The _data
// functions hold the rows, and the function of the same name without the suffix runs once for each
// of them.
class TestDns : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> m_f;

    lp::Server& server() { return m_f->server(); }
    // This is the platform's own store, not a copy. A test changes it before the model loads to
    // set up a case, or reads it to learn what the model should have received. The reference is
    // good only until cleanup().
    lp::DnsState& dns() { return m_f->platform().state().dns; }
    // Takes the path as DnsPaths builds it, without the "/api" prefix, which is added here. The
    // result keeps the journal's order, so first() is the earliest matching request since the
    // journal was last cleared.
    QList<lp::Request> sent(const QByteArray& method, const QString& path)
    {
        QList<lp::Request> out;
        for (const lp::Request& r : server().journal())
            if (r.method == method && QString::fromUtf8(r.path) == QStringLiteral("/api") + path)
                out << r;
        return out;
    }
    // A model whose accounts, zones and first zone's records have loaded.
    std::unique_ptr<DnsModel> loaded()
    {
        // Gives null when the wait fails, because QVERIFY returns without a value and so cannot be
        // used in a function that returns something. Callers therefore check the pointer
        // themselves before they touch the model.
        auto m = std::make_unique<DnsModel>(m_f->session.get());
        m->loadAccounts();
        // All stages have to be idle at once: accounts, zones and records load one after another.
        // A sync time is asked for as well, so that a moment with nothing in flight does not pass
        // for a finished load.
        if (!waitUntil([&] {
                const auto& s = m->state();
                return !s.loading && s.zonesLoading == 0 && s.recordsLoading == 0 && s.lastSync.has_value();
            }))
            return nullptr;
        return m;
    }
    // Returns a copy, which stays usable after the model replaces its zone list. A name that is
    // not there gives a zone with an empty id, and createZone() relies on this to tell whether the
    // new zone is listed.
    static PGCFZone zoneNamed(const DnsModel& m, const QString& name)
    {
        for (const PGCFZone& z : m.state().zones)
            if (z.name == name)
                return z;
        return {};
    }

private slots:
    // Qt Test calls this before every test function and every data row. When a check in here
    // fails, the test itself is not run.
    void init()
    {
        m_f = std::make_unique<SignedIn>();
        QVERIFY(m_f->ready());
        // Anything journalled while the session got ready is dropped, so that counts in the tests
        // start from zero.
        server().clearJournal();
    }
    // Runs after the test function has returned, so a model held in a local variable is gone
    // before the session it points to is destroyed.
    void cleanup() { m_f.reset(); }

    // --- records ---

    void decoding_data()
    {
        // Each row is the smallest body that shows one rule. The refused rows lack a single
        // required field or hold one value of the wrong kind, so a change in what the decoder
        // requires breaks exactly the row that names it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("status without accounts") << "status" << QByteArray(R"({"connected":true,"count":1})") << false;
        QTest::newRow("status, none connected") << "status" << QByteArray(R"({"accounts":[]})") << true;
        QTest::newRow("account without label") << "status" << QByteArray(R"({"accounts":[{"id":"a"}]})") << false;
        QTest::newRow("zone without cfAccountId") << "zones" << QByteArray(R"({"zones":[{"id":"z","name":"a.io"}]})") << false;
        QTest::newRow("zone, optionals absent") << "zones" << QByteArray(R"({"zones":[{"id":"z","name":"a.io","cfAccountId":"a"}]})") << true;
        // An explicit null in an optional field counts as acceptable, the same as leaving the
        // field out.
        QTest::newRow("record, proxied null") << "records"
                                              << QByteArray(R"({"records":[{"id":"r","type":"A","name":"a","content":"1.2.3.4","proxied":null}]})") << true;
        // The ttl has to be a whole number. One record with 1.5 makes the whole reply fail; it is
        // not loaded with the field left empty.
        QTest::newRow("record, ttl a fraction") << "records"
                                                << QByteArray(R"({"records":[{"id":"r","type":"A","name":"a","content":"x","ttl":1.5}]})") << false;
        QTest::newRow("created zone without name_servers") << "created" << QByteArray(R"({"zone":{"id":"z","name":"a.io"}})") << true;
        QTest::newRow("created zone without name") << "created" << QByteArray(R"({"zone":{"id":"z"}})") << false;
    }
    void decoding()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        // Stays false for a kind that no branch knows, so a mistyped kind in a row that should
        // decode is reported as a failure.
        bool ok = false;
        if (kind == "status")
            ok = dec::parse<PGCFStatus>(body).has_value();
        else if (kind == "zones")
            ok = dec::parse<PGCFZoneList>(body).has_value();
        else if (kind == "records")
            ok = dec::parse<PGDNSList>(body).has_value();
        else if (kind == "created") {
            // This branch keeps the decoded value, since the row without name_servers has one more
            // rule to check: the list must come out as absent or empty, and value_or() treats both
            // alike.
            const auto z = dec::parse<PGCreatedZone>(body);
            ok = z.has_value();
            if (ok)
                QVERIFY(z->zone.nameServers.value_or(QList<QString>()).isEmpty());
        }
        QCOMPARE(ok, decodes);
    }

    // Every id is encoded as one path segment. The slash in acc/1 turns into %2F and so cannot add
    // a level to the path, a space becomes %20 and not a plus sign, and a colon becomes %3A.
    void paths()
    {
        QCOMPARE(DnsPaths::records(QStringLiteral("acc/1"), QStringLiteral("zone 2")),
                 QStringLiteral("/cloudflare/accounts/acc%2F1/zones/zone%202/dns"));
        QCOMPARE(DnsPaths::record(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("r:1")),
                 QStringLiteral("/cloudflare/accounts/a/zones/z/dns/r%3A1"));
        QCOMPARE(DnsPaths::accountZones(QStringLiteral("a b")), QStringLiteral("/cloudflare/accounts/a%20b/zones"));
    }

    // The label uses the largest unit that fits and drops the remainder: 90 seconds is one and a
    // half minutes and reads 1m, 90000 seconds is 25 hours and reads 1d. The value 1 is taken out
    // first and reads Auto, never 1s, while 0 is an ordinary count of seconds.
    void ttlLabels_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("label");
        QTest::newRow("auto") << qint64(1) << "Auto";
        QTest::newRow("seconds") << qint64(45) << "45s";
        QTest::newRow("zero") << qint64(0) << "0s";
        QTest::newRow("minute and a half") << qint64(90) << "1m";
        QTest::newRow("five minutes") << qint64(300) << "5m";
        QTest::newRow("hour") << qint64(3600) << "1h";
        QTest::newRow("two hours") << qint64(7200) << "2h";
        QTest::newRow("day") << qint64(86400) << "1d";
        QTest::newRow("day and an hour") << qint64(90000) << "1d";
    }
    void ttlLabels()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, label);
        QCOMPARE(DnsRules::ttlLabel(seconds), label);
    }

    // --- the editor's body ---

    void editorBody_data()
    {
        // The expected bodies are compared as text. A QJsonObject writes its keys in alphabetical
        // order, so a new row has to list them that way: comment, content, name, priority,
        // proxied, ttl, type.
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("proxied");
        QTest::addColumn<int>("priority"); // -1: none in the form
        QTest::addColumn<QString>("comment"); // "-": none
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("A proxied") << "A" << true << -1 << "-"
                                   << QByteArray(R"({"content":"c","name":"n","proxied":true,"ttl":1,"type":"A"})");
        QTest::newRow("CNAME DNS only") << "CNAME" << false << -1 << "-"
                                        << QByteArray(R"({"content":"c","name":"n","proxied":false,"ttl":1,"type":"CNAME"})");
        // The proxy button is hidden for a TXT record: it is sent DNS only.
        QTest::newRow("TXT left proxied from an A") << "TXT" << true << -1 << "-"
                                                    << QByteArray(R"({"content":"c","name":"n","proxied":false,"ttl":1,"type":"TXT"})");
        // Only the upper-case type counts as one that can be proxied. The type itself is sent as
        // it was typed, so the body holds a small a with proxied false.
        QTest::newRow("lower-case a cannot be proxied") << "a" << true << -1 << "-"
                                                        << QByteArray(R"({"content":"c","name":"n","proxied":false,"ttl":1,"type":"a"})");
        // A new MX record sends the priority its field shows.
        QTest::newRow("MX untouched priority") << "MX" << false << -1 << "-"
                                               << QByteArray(R"({"content":"c","name":"n","priority":10,"proxied":false,"ttl":1,"type":"MX"})");
        // Together with the untouched row, which sends 10, and the zero row, which sends 0, this
        // fixes that the default applies only when no priority is set. A zero is a priority like
        // any other and must not be replaced.
        QTest::newRow("MX typed priority") << "MX" << false << 20 << "-"
                                           << QByteArray(R"({"content":"c","name":"n","priority":20,"proxied":false,"ttl":1,"type":"MX"})");
        QTest::newRow("MX typed zero") << "MX" << false << 0 << "-"
                                       << QByteArray(R"({"content":"c","name":"n","priority":0,"proxied":false,"ttl":1,"type":"MX"})");
        QTest::newRow("SRV keeps its priority") << "SRV" << false << 5 << "-"
                                                << QByteArray(R"({"content":"c","name":"n","priority":5,"proxied":false,"ttl":1,"type":"SRV"})");
        // An empty comment that is set differs from no comment: it is sent as an empty string,
        // while the rows marked with a dash leave the key out altogether.
        QTest::newRow("empty comment is sent") << "TXT" << false << -1 << ""
                                               << QByteArray(R"({"comment":"","content":"c","name":"n","proxied":false,"ttl":1,"type":"TXT"})");
    }
    void editorBody()
    {
        QFETCH(QString, type);
        QFETCH(bool, proxied);
        QFETCH(int, priority);
        QFETCH(QString, comment);
        QFETCH(QByteArray, body);
        PGDNSForm f;
        f.type = type;
        f.name = QStringLiteral("n");
        f.content = QStringLiteral("c");
        f.proxied = proxied;
        // The optional is left unset for -1, because an unset priority and a number lead to
        // different bodies for an MX record.
        if (priority >= 0)
            f.priority = priority;
        if (comment != QLatin1String("-"))
            f.comment = comment;
        QCOMPARE(QJsonDocument(f.body()).toJson(QJsonDocument::Compact), body);
        // The warning follows what would really be sent. The TXT row has the proxied flag on, yet
        // shows no warning because that type cannot be proxied; the first A row shows it.
        QCOMPARE(f.showsProxyWarning(), proxied && DnsRules::proxyable(type));
    }

    // Covers how a form is filled from a record. The record has no ttl, so the form takes 1, the
    // value whose label is Auto.
    void editorFromRecord()
    {
        PGDNSRecord r = rec("r1", "MX", "mail.a.io", "mx.a.io");
        r.priority = 30;
        // Sets the optional to an empty text, which is not the same as leaving it unset. The form
        // must turn it into no comment, since a form with an empty comment would send one on the
        // next save.
        r.comment = QString();
        const PGDNSForm f = PGDNSForm::from(r);
        QCOMPARE(f.ttl, qint64(1));
        QCOMPARE(f.priority, std::optional<qint64>(30));
        QVERIFY(!f.comment); // an empty comment is none
        QCOMPARE(PGDNSForm::forNew(QStringLiteral("a.io")).name, QStringLiteral(".a.io"));
    }

    // A new record's name starts as ".zone" for the label to be typed before
    // it, unless ".zone" is longer than a domain name can be.
    void newRecordName_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("name");
        // The 249 letters and the three characters of .io make 252, and the leading dot brings the
        // name to 253, the longest that is filled in. The next row has one letter more, reaches
        // 254 and starts with an empty name.
        const QString most = QString(249, QLatin1Char('z')) + QStringLiteral(".io"); // ".zone" is 253
        QTest::newRow("short") << "a.io" << ".a.io";
        QTest::newRow("at the most") << most << QLatin1Char('.') + most;
        QTest::newRow("one past the most") << QLatin1Char('z') + most << QString();
        QTest::newRow("a mebibyte") << QString(1 << 20, QLatin1Char('z')) << QString();
    }
    void newRecordName()
    {
        QFETCH(QString, zone);
        QFETCH(QString, name);
        QCOMPARE(PGDNSForm::forNew(zone).name, name);
        // Without a zone there is nothing to put after the dot, so the name must be empty and not
        // a dot alone.
        QCOMPARE(PGDNSForm::forNew(std::nullopt).name, QString());
    }

    void names_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("spaces, dots, label") << "  ..www  " << "www";
        QTest::newRow("empty") << "" << "a.io";
        QTest::newRow("spaces only") << " \t " << "a.io";
        QTest::newRow("one dot") << "." << "a.io";
        // This joins up with the name a new form starts with. If the user types no label, the
        // leading dot is stripped and the record is made for the zone's own name.
        QTest::newRow("untouched new name") << ".a.io" << "a.io";
        QTest::newRow("trailing dot kept") << "api.a.io." << "api.a.io.";
        QTest::newRow("at sign") << "@" << "@";
    }
    void names()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QCOMPARE(DnsRules::normalisedName(typed, QStringLiteral("a.io")), sent);
    }

    // Text that is not a whole number yields 0, and no part of it is used: 1a does not give 1. A
    // leading sign is allowed.
    void priorityText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("digits") << "20" << qint64(20);
        QTest::newRow("plus") << "+5" << qint64(5);
        QTest::newRow("minus") << "-5" << qint64(-5);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("lone sign") << "-" << qint64(0);
        QTest::newRow("letters") << "1a" << qint64(0);
        // Twenty nines are more than a 64-bit signed integer can hold, its largest value being
        // 9223372036854775807. The result is 0, not the nearest value that fits.
        QTest::newRow("too long") << "99999999999999999999" << qint64(0);
    }
    void priorityText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QCOMPARE(DnsRules::priorityFromText(text), value);
    }

    // --- filter and paging ---

    void paging_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("range");
        QTest::newRow("one full page") << 25 << 1 << 25 << 1 << QStringLiteral("1\u201325 of 25");
        // Twenty-six rows at 25 a page need a second page. It starts at row (2 - 1) * 25 + 1 = 26
        // and ends there too, so both ends of the range are the same number.
        QTest::newRow("second page of one row") << 26 << 2 << 25 << 2 << QStringLiteral("26\u201326 of 26");
        // An empty list still counts as one page, so a pager always has a page to stand on. The
        // range then reads from 1 to 0.
        QTest::newRow("nothing shown") << 0 << 1 << 25 << 1 << QStringLiteral("1\u20130 of 0");
        QTest::newRow("twenty thousand") << 20000 << 200 << 100 << 200 << QStringLiteral("19901\u201320000 of 20000");
    }
    void paging()
    {
        QFETCH(int, shown);
        QFETCH(int, page);
        QFETCH(int, perPage);
        QFETCH(int, pages);
        QFETCH(QString, range);
        QCOMPARE(DnsRules::totalPages(shown, perPage), pages);
        QCOMPARE(DnsRules::rangeText(shown, page, perPage), range);
        const auto [start, end] = DnsRules::pageSlice(shown, page, perPage);
        // The expected length is worked out separately: 26 rows on page 2 leave 26 - 25 = 1, which
        // is less than a full page. The outer max() keeps the figure from going below zero for a
        // page beyond the end.
        QCOMPARE(end - start, qsizetype(std::max(0, std::min(perPage, shown - (page - 1) * perPage))));
    }

    void filter_data()
    {
        // A record is shown when its name or content holds the filter text, or when its type
        // equals it. The type is compared as a whole, so aa does not find the AAAA record, while
        // db8 finds it through its content.
        QTest::addColumn<QString>("q");
        QTest::addColumn<bool>("mx");    // MX record "mail.a.io" -> "mx.b.io"
        QTest::addColumn<bool>("aaaa");  // AAAA record "v6.a.io" -> "2001:db8::1"
        QTest::newRow("empty") << "" << true << true;
        QTest::newRow("type as a whole") << "MX" << true << false;
        QTest::newRow("type part matches no type") << "aa" << false << false;
        QTest::newRow("content") << "db8" << false << true;
        // The filter is not trimmed. A single space is searched for as it stands, and neither
        // record contains one.
        QTest::newRow("a space") << " " << false << false;
    }
    void filter()
    {
        QFETCH(QString, q);
        QFETCH(bool, mx);
        QFETCH(bool, aaaa);
        // The query takes the text as typed, capitals included, while the name, content and type
        // handed to recordShown() below are already in small letters.
        const DnsRules::RecordQuery l(q);
        QCOMPARE(DnsRules::recordShown(QStringLiteral("mail.a.io"), "mx.b.io", QStringLiteral("mx"), l), mx);
        QCOMPARE(DnsRules::recordShown(QStringLiteral("v6.a.io"), "2001:db8::1", QStringLiteral("aaaa"), l), aaaa);
    }

    // The filter looks in each name and content as it came (no copy) when it
    // is ASCII or already small, else in a lower-cased copy, and finds what
    // lower-casing the whole text would: in UTF-16 (names) and in UTF-8
    // (contents) alike.
    void filterTexts_data()
    {
        // The last column tells whether filterText() had to build a new string. Capital ASCII
        // letters alone do not call for one, since the search itself ignores their case; a capital
        // in a text that also holds other characters does.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("q");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("copied");
        QTest::newRow("capitals in the text") << "v=DKIM1; p=MIGfMA0G" << "dkim1; p=mig" << true << false;
        QTest::newRow("capitals in the filter") << "v=dkim1" << "DKIM" << true << false;
        QTest::newRow("at the very end") << "mx.b.io" << "b.io" << true << false;
        // In small letters the text is aaxaaaab, and the match starts at index 5. Partial matches
        // begin at 0, 3 and 4, so a search that gives up or skips too far after a failed start
        // would miss it.
        QTest::newRow("after false starts of both cases") << "aAxAaAAB" << "aab" << true << false;
        QTest::newRow("after false starts of a sign") << "1.1.1.2" << "1.2" << true << false;
        QTest::newRow("false starts only") << "AaAaA" << "aab" << false << false;
        QTest::newRow("longer than the text") << "a.io" << "a.io." << false << false;
        QTest::newRow("signs as they are") << "[\\]^_`{|}~@" << "{|}" << true << false;
        // The brackets lie exactly 32 code points below the braces, the same distance as between
        // capital and small ASCII letters. Ignoring case must therefore be limited to letters, or
        // these signs would match each other. The next row does the same with @ and the backtick.
        QTest::newRow("a sign is not its neighbour") << "x[\\]" << "{|}" << false << false;
        QTest::newRow("a sign is no letter") << "A@B" << "a`b" << false << false;
        QTest::newRow("empty filter") << "x" << "" << true << false;
        QTest::newRow("accented capitals") << "\u00C9COLE.example" << "\u00E9cole" << true << true;
        QTest::newRow("accented, already small") << "\u00E9cole.example" << "\u00C9COLE" << true << false;
        QTest::newRow("accented filter, ASCII text") << "ECOLE" << "\u00E9cole" << false << false;
        QTest::newRow("a small accented letter for its capital") << "CAF\u00C9 OK" << "f\u00E9 o" << true << true;
        QTest::newRow("a capital accented letter in the filter") << "caf\u00E9" << "CAF\u00C9" << true << false;
        QTest::newRow("across an accented letter") << "na\u00EFve" << "a\u00EFv" << true << false;
        // In UTF-8 the two letters are C3 A9 and C3 A3. Their first bytes agree, so the search
        // must compare the whole character and not stop after the lead byte.
        QTest::newRow("an accented letter is not its neighbour") << "caf\u00E9" << "caf\u00E3" << false << false;
        QTest::newRow("an accented letter is not its base") << "caf\u00E9" << "cafe" << false << false;
        QTest::newRow("sharp s") << "Stra\u00DFe.example" << "stra\u00DFe" << true << true;
        // Lower-casing leaves a sharp s alone and never turns a double s into one, so the two do
        // not find each other. Upper-casing does expand it, as the import's last parser row shows.
        QTest::newRow("sharp s is no double s") << "STRASSE" << "\u00DF" << false << false;
        QTest::newRow("double s is no sharp s") << "stra\u00DFe" << "SS" << false << false;
        QTest::newRow("CJK") << "\u65E5\u672C.example" << "\u672C.EX" << true << false;
        QTest::newRow("CJK, its last byte differs") << "\u65E5\u672C" << "\u65E5\u672D" << false << false;
        // The sign takes two UTF-16 units and four UTF-8 bytes, so this row checks that both
        // searches pass over such a sequence whole. The copy comes from the capitals after it.
        QTest::newRow("outside the basic plane") << "key \U0001F600 OK" << "\U0001F600 ok" << true << true;
        QTest::newRow("a capital Greek letter") << "\u0391\u0392\u0393" << "\u03B2\u03B3" << true << true;
        QTest::newRow("a lone surrogate is no question mark")
            << QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B") << "a?b" << false << true;
        QTest::newRow("a U+FEFF first, already small")
            << QStringLiteral("\uFEFFv=spf1 caf\u00e9") << QStringLiteral("\uFEFFV=SPF1") << true << false;
        QTest::newRow("a U+FEFF first, capitals")
            << QStringLiteral("\uFEFF\u00C9COLE.example") << QStringLiteral("\uFEFF\u00E9cole") << true << true;
        // (Qt's toLower() turns a lone surrogate into U+FFFD in a text it changes.)
        QTest::newRow("a lone surrogate found as itself")
            << QStringLiteral("key \u00e9 ") + QChar(0xDC00) + QStringLiteral("x") << QStringLiteral(" ") + QChar(0xDC00) + QStringLiteral("x")
            << true << false;
    }
    void filterTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, q);
        QFETCH(bool, found);
        QFETCH(bool, copied);
        const QString looked = DnsRules::filterText(text);
        // The two strings share one buffer when nothing was copied, so comparing addresses is
        // enough. constData() has to be used here: data() could detach the string and make the
        // addresses differ on its own.
        QCOMPARE(looked.constData() != text.constData(), copied);
        const QString l = q.toLower();
        QCOMPARE(DnsRules::holds(looked, l), found);
        // Lower-casing the whole text and searching it plainly is the reference. It checks that
        // the expected value in the row is itself right, apart from the faster search above.
        QCOMPARE(text.toLower().contains(l), found);
        // A content as the record keeps it (Utf8Text: UTF-8, a lone surrogate as its own bytes).
        const QByteArray utf8 = Utf8Text(text).utf8();
        const QByteArray lookedUtf8 = DnsRules::filterText(utf8);
        QCOMPARE(lookedUtf8.constData() != utf8.constData(), copied);
        // The UTF-8 path must arrive at the same text as the UTF-16 path, so a change to the
        // lower-casing in one of them has to be made in the other as well.
        QCOMPARE(lookedUtf8, Utf8Text(looked).utf8());
        QCOMPARE(DnsRules::holds(QByteArrayView(lookedUtf8), QByteArrayView(Utf8Text(l).utf8())), found);
        const DnsRules::RecordQuery query(q);
        // The other field holds just a dash and no filter in the rows equals the type txt, so a
        // non-empty filter can match only through the field under test: the name here, the content
        // on the next line.
        QCOMPARE(DnsRules::recordShown(looked, "-", QStringLiteral("txt"), query), found);
        QCOMPARE(DnsRules::recordShown(QStringLiteral("-"), lookedUtf8, QStringLiteral("txt"), query), found);
    }

    // --- the JSON export ---

    void exportText()
    {
        // One record has every field set and the other only the required ones. That shows unset
        // fields are left out of the export, neither written as null nor given a default.
        PGDNSRecord full = rec("r1", "TXT", "a.io", "\"v=spf1 https://x.io/p ~all\"");
        full.comment = QStringLiteral("note \u00E9");
        full.priority = 5;
        full.proxied = false;
        full.ttl = 300;
        const PGDNSRecord bare = rec("r2", "A", "b.a.io", "1.2.3.4");
        // The layout is fixed down to the byte: keys in alphabetical order, two spaces for each
        // level, a space before and after the colon, slashes not escaped, accented letters as
        // plain UTF-8 and no line break after the last bracket.
        const QByteArray expected = "[\n"
                                    "  {\n"
                                    "    \"comment\" : \"note \xC3\xA9\",\n"
                                    "    \"content\" : \"\\\"v=spf1 https://x.io/p ~all\\\"\",\n"
                                    "    \"id\" : \"r1\",\n"
                                    "    \"name\" : \"a.io\",\n"
                                    "    \"priority\" : 5,\n"
                                    "    \"proxied\" : false,\n"
                                    "    \"ttl\" : 300,\n"
                                    "    \"type\" : \"TXT\"\n"
                                    "  },\n"
                                    "  {\n"
                                    "    \"content\" : \"1.2.3.4\",\n"
                                    "    \"id\" : \"r2\",\n"
                                    "    \"name\" : \"b.a.io\",\n"
                                    "    \"type\" : \"A\"\n"
                                    "  }\n"
                                    "]";
        QCOMPARE(DnsRules::exportJson({full, bare}), expected);
        // An empty list is written without any line break between its brackets.
        QCOMPARE(DnsRules::exportJson({}), QByteArray("[]"));
        // The text reads back as the same records.
        const QJsonArray back = QJsonDocument::fromJson(expected).array();
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.at(0)[QStringLiteral("content")].toString(), full.content.toString());
        QVERIFY(!back.at(1).toObject().contains(QStringLiteral("proxied")));
    }

    // --- the import ---

    void importParser_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QJsonObject>>("bodies");
        QTest::addColumn<int>("skipped");
        // Each imported record is sent with the automatic ttl of 1 and without the proxy, so these
        // two values are the same in every expected body.
        auto b = [](const char* type, const char* name, const char* content) {
            return QJsonObject{{"type", type}, {"name", name}, {"content", content}, {"ttl", 1}, {"proxied", false}};
        };
        QTest::newRow("lower-case type, tabs and runs of spaces")
            << "mx\t  a.io   mx.a.io" << QList<QJsonObject>{b("MX", "a.io", "mx.a.io")} << 0;
        // A line is split at white space and everything after the second field is joined again
        // with single spaces. Quotes have no special meaning here, so a run of three spaces inside
        // them shrinks to one.
        QTest::newRow("quoted TXT keeps single spaces")
            << "TXT a.io \"v=spf1   ~all\"" << QList<QJsonObject>{b("TXT", "a.io", "\"v=spf1 ~all\"")} << 0;
        // A hash sign starts a comment only as the first visible character of a line. Later in the
        // line it belongs to the content. Comments and blank lines are not counted as skipped.
        QTest::newRow("comments, indented comments and blank lines")
            << "# header\n\n  \t# indented\nA @ 1.2.3.4 # not a comment" << QList<QJsonObject>{b("A", "@", "1.2.3.4 # not a comment")} << 0;
        QTest::newRow("carriage returns are dropped")
            << "A a 1.2.3.4\r\nCNAME www a.io\r\n" << QList<QJsonObject>{b("A", "a", "1.2.3.4"), b("CNAME", "www", "a.io")} << 0;
        // The line before the first carriage return has only two fields, c and i, so it counts as
        // one skipped line. The empty line between the two carriage returns does not count.
        QTest::newRow("a lone carriage return ends a line, it is no content")
            << "c i \r\r" << QList<QJsonObject>{} << 1;
        QTest::newRow("a carriage return before the line end is no content")
            << "A a 1.2.3.4\r\r\n" << QList<QJsonObject>{b("A", "a", "1.2.3.4")} << 0;
        QTest::newRow("carriage returns alone end lines")
            << "A a 1.2.3.4\rCNAME www a.io\r" << QList<QJsonObject>{b("A", "a", "1.2.3.4"), b("CNAME", "www", "a.io")} << 0;
        // Both halves are too short to be a record, A a with two fields and the address with one,
        // which makes two skipped lines and no record.
        QTest::newRow("a carriage return inside a line splits it")
            << "A a\r1.2.3.4" << QList<QJsonObject>{} << 2;
        QTest::newRow("short lines are skipped")
            << "A a 1.2.3.4\nA b\nCNAME c a.io\nlonely" << QList<QJsonObject>{b("A", "a", "1.2.3.4"), b("CNAME", "c", "a.io")} << 2;
        // Upper-casing may change the length of the type: the sharp s becomes SS, so a type of two
        // characters turns into one of three.
        QTest::newRow("unicode upper-casing") << "\u00DFx n c" << QList<QJsonObject>{b("SSX", "n", "c")} << 0;
    }
    void importParser()
    {
        QFETCH(QString, text);
        QFETCH(QList<QJsonObject>, bodies);
        QFETCH(int, skipped);
        const DnsImport plan = DnsImport::parse(text);
        QList<QJsonObject> got;
        for (const DnsImport::Record& r : plan.records())
            got << r.body;
        QCOMPARE(got, bodies);
        QCOMPARE(plan.skipped().size(), skipped);
    }

    void importOutcome_data()
    {
        // The created column is how many records, counted from the first, were accepted before the
        // import ended. With a failure, the record at that index is the refused one and must be
        // the first record in the remaining text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("created");
        QTest::addColumn<QString>("failure"); // "" for none
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("note"); // "" for none
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("reloads");
        const QString three = QStringLiteral("A a 1.2.3.4\nA b 5.6.7.8\nA c 9.9.9.9");
        QTest::newRow("all sent") << three << 3 << "" << "" << "" << true << true;
        QTest::newRow("second line fails: the retry starts there")
            << three << 1 << "Bad address" << "A b 5.6.7.8\nA c 9.9.9.9" << "" << false << false;
        QTest::newRow("first line fails: everything stays") << three << 0 << "Bad address" << three << "" << false << false;
        QTest::newRow("skipped lines stay, with the reason")
            << "A a 1.2.3.4\nTXT x\nA c 9.9.9.9" << 2 << "" << "TXT x" << "1 line skipped (need TYPE NAME CONTENT)" << false << true;
        // Skipped lines keep their place among the records that are left. With one record created,
        // only its line goes; bad stays first and worse stays ahead of the record that was
        // refused.
        QTest::newRow("skipped and a failure")
            << "bad\nA a 1.2.3.4\nworse\nA c 9.9.9.9" << 1 << "Refused" << "bad\nworse\nA c 9.9.9.9"
            << "2 lines skipped (need TYPE NAME CONTENT)" << false << false;
        QTest::newRow("carriage returns leave the remaining text")
            << "A a 1.2.3.4\r\nA b 5.6.7.8\r\n" << 1 << "Refused" << "A b 5.6.7.8" << "" << false << false;
        // The kept lines are joined with plain line feeds whatever ended them before, and blank
        // lines vanish. The space after bad survives, so a skipped line is handed back as it was
        // typed.
        QTest::newRow("lone carriage returns end the kept lines too")
            << "A a 1.2.3.4\rA b 5.6.7.8\r\rbad \r\r\n" << 1 << "Refused" << "A b 5.6.7.8\nbad "
            << "1 line skipped (need TYPE NAME CONTENT)" << false << false;
    }
    void importOutcome()
    {
        QFETCH(QString, text);
        QFETCH(int, created);
        QFETCH(QString, failure);
        QFETCH(QString, remaining);
        QFETCH(QString, note);
        QFETCH(bool, closes);
        QFETCH(bool, reloads);
        const DnsImport plan = DnsImport::parse(text);
        // The rows cannot hold an optional, so an empty failure text stands for none. The
        // distinction matters to the outcome: skipped lines without a failure still reload the
        // records, but a failure does not.
        const DnsImportOutcome o = DnsImportOutcome::of(plan, created, failure.isEmpty() ? std::nullopt : std::optional(failure));
        QCOMPARE(o.remainingText, remaining);
        QCOMPARE(o.note.value_or(QString()), note);
        QCOMPARE(o.closes, closes);
        QCOMPARE(o.reloads, reloads);
        // The kept text reads back as what was not created: the same records
        // and the same skipped lines.
        const DnsImport again = DnsImport::parse(o.remainingText);
        QList<QJsonObject> left, reread;
        // The first records, as many as were created, are on the server already. Should the kept
        // text contain one of them, a retry would create it a second time.
        for (qsizetype i = created; i < plan.records().size(); ++i)
            left << plan.records().at(i).body;
        for (const DnsImport::Record& r : again.records())
            reread << r.body;
        QCOMPARE(reread, left);
        QCOMPARE(again.skipped().size(), plan.skipped().size());
    }

    // --- against the local platform ---

    void loadChain()
    {
        auto m = loaded();
        QVERIFY(m);
        // The reference follows the model as its state changes, so the waits and checks below see
        // current values without asking for it again.
        const DnsModel::State& s = m->state();
        QCOMPARE(s.accounts.size(), 2);
        QVERIFY(!s.showAdd);
        QVERIFY(s.activeZone);
        // The first zone becomes active without any choice by the user. The next check then
        // compares its record count with what the platform stores under the same zone id.
        QCOMPARE(s.activeZone->id, s.zones.first().id);
        QCOMPARE(s.records.size(), dns().records.value(s.activeZone->id).size());
        QCOMPARE(DnsRules::accountButtonName(m->activeAccount()), QStringLiteral("ops@acme.example"));
        // A second account's zone makes that account the active one.
        m->selectZone(zoneNamed(*m, QStringLiteral("sideproject.example")));
        QVERIFY(waitUntil([&] { return s.recordsLoading == 0; }));
        QCOMPARE(DnsRules::accountButtonName(m->activeAccount()), QStringLiteral("Side Projects"));
        QCOMPARE(s.records.size(), 2);
        // Choosing the active zone again loads nothing.
        server().clearJournal();
        m->selectZone(*s.activeZone);
        // Checked before the journal because a load that had just begun would raise this count at
        // once, while its request might not have reached the server yet.
        QCOMPARE(s.recordsLoading, 0);
        QVERIFY(server().journal().isEmpty());
    }

    void noAccountOpensTheCard()
    {
        // The accounts have to go before the model loads. The model is then made by hand and
        // waited for on its loading mark alone, as with no account there are no zones or records
        // to follow.
        dns().accounts.clear();
        DnsModel m(m_f->session.get());
        m.loadAccounts();
        QVERIFY(waitUntil([&] { return !m.state().loading; }));
        QVERIFY(m.state().showAdd);
        QVERIFY(m.state().zones.isEmpty());
        // The chain must stop after the accounts reply; asking for zones would serve no purpose
        // without an account.
        QCOMPARE(server().count("GET", QStringLiteral("/api/cloudflare/zones")), 0);
    }

    // A records reply for a zone that is no longer active is dropped, also its error.
    void staleZoneReply_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("records") << false;
        QTest::newRow("error") << true;
    }
    void staleZoneReply()
    {
        QFETCH(bool, fails);
        auto m = loaded();
        QVERIFY(m);
        // Copied, because the model's active zone changes further down and the path of the first
        // one is still needed.
        const PGCFZone first = *m->state().activeZone;
        const QString firstPath = DnsPaths::records(first.cfAccountId, first.id);
        // A refresh of the first zone that answers late...
        lp::Reply slow = fails ? lp::Reply::message(500, QStringLiteral("Cloudflare is down"))
                               : lp::Reply::json(QJsonObject{{"records", QJsonArray{QJsonObject{
                                     {"id", "stale"}, {"type", "A"}, {"name", "old"}, {"content", "1.1.1.1"}}}}});
        // The hold is shared between the scripted reply and the test: the server keeps the answer
        // back until release() is called, which makes the late arrival certain and independent of
        // timing.
        auto hold = std::make_shared<lp::Hold>();
        server().script("GET", QStringLiteral("/api") + firstPath, lp::Reply::held(slow, hold));
        server().clearJournal();
        m->refreshRecords();
        // ...while the user moves on to another zone, whose records arrive first.
        const PGCFZone other = zoneNamed(*m, QStringLiteral("acme.dev"));
        m->selectZone(other);
        // Waits for a particular record id. A list that is merely not empty could still be the
        // first zone's.
        QVERIFY(waitUntil([&] {
            return !m->state().records.isEmpty() && m->state().records.first().id == QStringLiteral("rec-dev-a");
        }));
        // Shows that the refresh really went out, and went out once; without it, the checks on the
        // late answer would prove nothing.
        QCOMPARE(server().count("GET", QStringLiteral("/api") + firstPath), 1);
        QCOMPARE(m->state().activeZone->id, other.id);
        QCOMPARE(m->state().records.size(), 2);
        QVERIFY(!m->state().err);
        // The late answer, let go now, changes nothing.
        QVERIFY(waitUntil([&] { return hold->waiting() > 0; }));
        hold->release();
        // Dropped loads are counted too. The count reaches zero only when the late reply has been
        // dealt with, so the checks after this line cannot run too early.
        QVERIFY(waitUntil([&] { return m->state().recordsLoading == 0; }));
        QCOMPARE(m->state().activeZone->id, other.id);
        QCOMPARE(m->state().records.first().id, QStringLiteral("rec-dev-a"));
        QVERIFY(!m->state().err);
    }

    // Only the latest records load applies: a long reply (decoded off the
    // main thread) that ends after a later refresh has been shown is dropped.
    void latestRecordsLoadApplies()
    {
        auto m = loaded();
        QVERIFY(m);
        const PGCFZone z = *m->state().activeZone;
        const QString path = QStringLiteral("/api") + DnsPaths::records(z.cfAccountId, z.id);
        // The content alone is 600 * 1024 = 614400 characters, which makes this a long reply in
        // the sense of the comment above the test. The quick one is far below that.
        const QJsonObject longOne{{"records", QJsonArray{QJsonObject{{"id", "long"}, {"type", "TXT"}, {"name", "long.acme.example"},
                                                                     {"content", QString(600 * 1024, QLatin1Char('x'))}}}}};
        const QJsonObject quick{{"records", QJsonArray{QJsonObject{{"id", "quick"}, {"type", "A"}, {"name", "acme.example"},
                                                                   {"content", "10.0.0.1"}}}}};
        auto hold = std::make_shared<lp::Hold>();
        // Scripts for one path are used last in, first out. That is why the reply for the second
        // refresh is queued before the held one, which the first refresh takes.
        server().script("GET", path, lp::Reply::json(quick));                       // the second refresh
        server().script("GET", path, lp::Reply::held(lp::Reply::json(longOne), hold)); // the first
        m->refreshRecords();
        // The second refresh may start only after the first has taken the held reply. Otherwise
        // the two requests could arrive in the other order and swap their answers.
        QVERIFY(waitUntil([&] { return hold->waiting() == 1; }));
        m->refreshRecords();
        // Two loads are running, and one of them is held. A count of 1 means the quick one has
        // finished and its record can be checked while the long one is still open.
        QVERIFY(waitUntil([&] { return m->state().recordsLoading == 1; }));
        QCOMPARE(m->state().records.size(), 1);
        QCOMPARE(m->state().records.first().id, QStringLiteral("quick"));
        hold->release();
        QVERIFY(waitUntil([&] { return m->state().recordsLoading == 0; }));
        QCOMPARE(m->state().records.first().id, QStringLiteral("quick"));
        QVERIFY(!m->state().err);

        // Alone, a long reply is read (off the main thread) and shown.
        server().script("GET", path, lp::Reply::json(longOne));
        m->refreshRecords();
        QVERIFY(waitUntil([&] { return m->state().recordsLoading == 0; }));
        QCOMPARE(m->state().records.first().id, QStringLiteral("long"));
        QCOMPARE(m->shownCount(), 1);
    }

    // A long reply read again shares every text that did not change with the
    // records shown (a refresh of a large zone does not hold it twice); what
    // changed, came or went shows as the server sent it, and the filter
    // finds the shared and the new texts alike.
    void refreshSharesUnchangedTexts()
    {
        auto m = loaded();
        QVERIFY(m);
        const PGCFZone z = *m->state().activeZone;
        const QString path = QStringLiteral("/api") + DnsPaths::records(z.cfAccountId, z.id);
        // The key is 300 KiB of capital letters after a short start, so it is worth sharing and
        // also has to be found by a filter that ignores case.
        const QString key = QStringLiteral("v=DKIM1; p=") + QString(300 * 1024, QLatin1Char('Q'));
        auto record = [](const char* id, const char* type, const QString& content) {
            return QJsonObject{{"id", id}, {"type", type}, {"name", QStringLiteral("%1.acme.example").arg(id)}, {"content", content}};
        };
        const QString pad(300 * 1024, QLatin1Char('p')); // keeps each reply long
        server().script("GET", path, lp::Reply::json(QJsonObject{{"records", QJsonArray{
            record("key", "TXT", key), record("web", "A", "10.0.0.1"), record("gone", "TXT", pad)}}}));
        m->refreshRecords();
        QVERIFY(waitUntil([&] { return m->state().recordsLoading == 0; }));
        QCOMPARE(m->state().records.size(), 3);
        // Held on purpose across the second refresh. While this copy lives, its bytes cannot be
        // freed, so an equal address later means the storage is shared and not that freed memory
        // was used again.
        const Utf8Text before = m->state().records.first().content;

        // The second reply covers each case at once: key is unchanged, web keeps its id but has
        // another address, gone is missing and new has come in.
        server().script("GET", path, lp::Reply::json(QJsonObject{{"records", QJsonArray{
            record("key", "TXT", key), record("web", "A", "10.0.0.2"), record("new", "TXT", pad + "New")}}}));
        m->refreshRecords();
        QVERIFY(waitUntil([&] { return m->state().recordsLoading == 0; }));
        const QList<PGDNSRecord>& now = m->state().records;
        QCOMPARE(now.size(), 3);
        QCOMPARE(now.at(0).content.toString(), key);
        QCOMPARE(now.at(0).content.utf8().constData(), before.utf8().constData()); // the same bytes, not a copy
        QCOMPARE(now.at(1).content.toString(), QStringLiteral("10.0.0.2"));
        QCOMPARE(now.at(2).id, QStringLiteral("new"));
        // Searches the shared text: the start of the key in small letters runs on into the
        // capitals that follow it.
        m->setFilter(QStringLiteral("dkim1; p=qqq"));
        QCOMPARE(m->shownCount(), 1);
        m->setFilter(QStringLiteral("10.0.0.2"));
        QCOMPARE(m->shownCount(), 1);
        // The old address must no longer be found. A match here would mean that the filter still
        // looks in texts from the reply before.
        m->setFilter(QStringLiteral("10.0.0.1"));
        QCOMPARE(m->shownCount(), 0);
        // The filter spans the last p of the padding and the added word, so it can match only the
        // content of the new record and not its name, new.acme.example.
        m->setFilter(QStringLiteral("pnew"));
        QCOMPARE(m->pageRecords().first().id, QStringLiteral("new"));
        QVERIFY(!m->state().err);
    }

    // The slot connect() in this class hides QObject::connect, so a signal connection made in here
    // has to be written with the class name in front.
    void connect_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // The token loses the white space around it, and a label of blanks alone is left out of
        // the body instead of being sent as an empty text.
        QTest::newRow("trimmed, no label") << "  tok-0123456789abcdefghij \t" << "   "
                                           << QByteArray(R"({"token":"tok-0123456789abcdefghij"})") << "";
        QTest::newRow("label with inner spaces") << "tok-0123456789abcdefghij" << " My zone set "
                                                 << QByteArray(R"({"label":"My zone set","token":"tok-0123456789abcdefghij"})") << "";
        QTest::newRow("refused") << "bad-0123456789abcdefghij" << ""
                                 << QByteArray(R"({"token":"bad-0123456789abcdefghij"})")
                                 << "Cloudflare refused this token. Check that it allows Zone Read and DNS Edit.";
    }
    void connect()
    {
        QFETCH(QString, token);
        QFETCH(QString, label);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        auto m = loaded();
        QVERIFY(m);
        m->setShowAdd(true);
        m->setToken(token);
        m->setLabel(label);
        server().clearJournal();
        m->addAccount();
        m->addAccount(); // Return pressed again while the first connect runs
        QVERIFY(waitUntil([&] { return !m->state().connecting; }));
        const QList<lp::Request> posts = sent("POST", DnsPaths::accounts());
        // One request for two calls: addAccount() does nothing while a connect is running,
        // otherwise a double press would add the account twice.
        QCOMPARE(posts.size(), 1);
        QCOMPARE(QJsonDocument(bodyOf(posts.first())).toJson(QJsonDocument::Compact), body);
        QCOMPARE(m->state().connectErr.value_or(QString()), error);
        if (error.isEmpty()) {
            QVERIFY(m->state().token.isEmpty());
            QVERIFY(!m->state().showAdd);
            // The platform starts with two accounts, so a third shows that the list has been
            // brought up to date by the time connecting ends.
            QCOMPARE(m->state().accounts.size(), 3);
        } else {
            // Kept exactly as it was typed, not in the trimmed form that went to the server.
            QCOMPARE(m->state().token, token); // kept for a retry
            QVERIFY(m->state().showAdd);
        }
        // The token reaches no other request.
        for (const lp::Request& r : server().journal())
            if (r.method != "POST")
                QVERIFY(!r.body.contains(token.trimmed().toUtf8()));
    }

    // A token of white space counts as none. canConnect() says so, and addAccount() holds to the
    // same rule when it is called all the same, as the Return key can do.
    void blankTokenSendsNothing()
    {
        auto m = loaded();
        QVERIFY(m);
        m->setToken(QStringLiteral(" \t "));
        QVERIFY(!m->canConnect());
        server().clearJournal();
        m->addAccount();
        QVERIFY(!m->state().connecting);
        QVERIFY(server().journal().isEmpty());
    }

    void createZone()
    {
        auto m = loaded();
        QVERIFY(m);
        const QString active = m->state().activeZone->id;
        m->openZoneSheet();
        QCOMPARE(m->state().zoneAcct, QStringLiteral("cfa-acme"));
        // The sheet opens with cfa-acme chosen. Switching to the other account makes sure the
        // request below follows the choice and not the preset.
        m->setZoneAcct(QStringLiteral("cfa-side"));
        m->setZoneName(QStringLiteral("  new-site.example "));
        server().clearJournal();
        m->createZone();
        m->createZone(); // Return again while it runs
        QVERIFY(waitUntil([&] { return !m->state().zoneCreating; }));
        const QList<lp::Request> posts = sent("POST", DnsPaths::accountZones(QStringLiteral("cfa-side")));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(bodyOf(posts.first()), obj(R"({"name":"new-site.example"})"));
        // The name servers come from the server's reply, in its order. They stay unset after the
        // refused attempt further down, so their presence marks a zone that was created.
        QCOMPARE(m->state().zoneNs, std::optional(QList<QString>{"ada.ns.cloudflare.com", "kirk.ns.cloudflare.com"}));
        QVERIFY(m->state().zoneName.isEmpty());
        QVERIFY(!zoneNamed(*m, QStringLiteral("new-site.example")).id.isEmpty());
        // A new zone is added to the list without being selected, so the records on screen stay
        // those of the zone the user was in.
        QCOMPARE(m->state().activeZone->id, active);
        // The same domain again is refused by the server, and the form keeps it.
        m->openZoneSheet();
        m->setZoneName(QStringLiteral("new-site.example"));
        m->createZone();
        QVERIFY(waitUntil([&] { return !m->state().zoneCreating; }));
        QCOMPARE(m->state().err.value_or(QString()), QStringLiteral("A zone for new-site.example already exists."));
        QVERIFY(!m->state().zoneNs);
        QCOMPARE(m->state().zoneName, QStringLiteral("new-site.example"));
    }

    // The two rows without an error cover types whose body differs from what the form holds: the
    // MX gets the priority its field shows, the TXT goes out with the proxy off.
    void saveRecord_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("proxied");
        QTest::addColumn<QString>("error");
        QTest::newRow("new MX with the shown priority") << "MX" << "mx9.mail.example" << false << "";
        QTest::newRow("TXT left proxied") << "TXT" << "\"hello\"" << true << "";
        QTest::newRow("A with a bad address") << "A" << "300.1.1.1" << false
                                              << "Content for A record must be a valid IPv4 address.";
    }
    void saveRecord()
    {
        QFETCH(QString, type);
        QFETCH(QString, content);
        QFETCH(bool, proxied);
        QFETCH(QString, error);
        auto m = loaded();
        QVERIFY(m);
        const qsizetype before = m->state().records.size();
        m->setPage(2);
        m->openCreate();
        // The form is taken out as a copy, changed and handed back through setForm(); changing the
        // copy alone would not reach the model.
        PGDNSForm f = m->state().form;
        QCOMPARE(f.name, QLatin1Char('.') + m->state().activeZone->name);
        f.type = type;
        f.content = content;
        f.proxied = proxied;
        f.name = QStringLiteral("  new  ");
        m->setForm(f);
        m->saveRecord();
        QVERIFY(waitUntil([&] { return !m->state().saving; }));
        QCOMPARE(m->state().err.value_or(QString()), error);
        QCOMPARE(m->state().editorOpen, !error.isEmpty());
        // There is no separate wait for the records: by the time the saving mark is cleared, the
        // new row must already be in the list. A refused save leaves the list as it was.
        QCOMPARE(m->state().records.size(), before + (error.isEmpty() ? 1 : 0));
        QCOMPARE(m->state().form.name, QStringLiteral("  new  ")); // the form keeps what was typed
        if (error.isEmpty())
            QCOMPARE(m->state().page, 1);
    }

    void toggleAndDelete()
    {
        auto m = loaded();
        QVERIFY(m);
        // Copied out of the list because the list is replaced after the changes below. If the
        // record were missing, the empty one returned here would fail the check on the request
        // body.
        const PGDNSRecord www = [&] {
            for (const PGDNSRecord& r : m->state().records)
                if (r.id == QLatin1String("rec-cname-status"))
                    return r;
            return PGDNSRecord{};
        }();
        // An absent proxy flag counts as off, so the toggle must turn it on, which is what the PUT
        // body below shows.
        QVERIFY(!www.proxied); // absent
        const PGCFZone z = *m->state().activeZone;
        server().clearJournal();
        m->toggleProxied(www);
        // The mark is set before toggleProxied() returns, so the row is shown as busy at once and
        // the wait on the next line cannot end before the request has begun.
        QCOMPARE(m->state().togglingId, std::optional(www.id));
        QVERIFY(waitUntil([&] { return !m->state().togglingId; }));
        const QList<lp::Request> puts = sent("PUT", DnsPaths::record(z.cfAccountId, z.id, www.id));
        QCOMPARE(puts.size(), 1);
        // The PUT carries the whole record and not just the changed flag, with the other fields as
        // they were; the id appears only in the path.
        QCOMPARE(bodyOf(puts.first()),
                 obj(R"({"type":"CNAME","name":"status.acme.example","content":"status.bremlo.example","proxied":true,"ttl":1})"));
        // A TXT record has no proxy: nothing is sent.
        m->toggleProxied(rec("rec-txt-spf", "TXT", "acme.example", "x"));
        QVERIFY(!m->state().togglingId);
        // A refused delete keeps the row and shows the server's text.
        server().script("DELETE", QStringLiteral("/api/cloudflare/accounts/{a}/zones/{z}/dns/{r}"), lp::Reply::raw(409, "{}"));
        m->deleteRecord(www);
        QVERIFY(waitUntil([&] { return !m->state().deletingId; }));
        QCOMPARE(m->state().err.value_or(QString()), QStringLiteral("Request failed (409)."));
        m->deleteRecord(www);
        QVERIFY(waitUntil([&] { return !m->state().deletingId && m->state().recordsLoading == 0; }));
        // The error of the first attempt must be gone after the second succeeds, or the pane would
        // go on showing it.
        QVERIFY(!m->state().err);
        QVERIFY(std::none_of(m->state().records.begin(), m->state().records.end(),
                             [&](const PGDNSRecord& r) { return r.id == www.id; }));
    }

    // A record goes back to the server as it came: its content unit for
    // unit (a surrogate without its pair included, a U+FEFF at its start
    // escaped or written as it is) and its ttl exactly, on a proxy toggle, in
    // the editor, on an untouched save and in the export. A ttl the reply
    // does not hold exactly (a number Qt rounds) fails the reply.
    void recordsGoBackAsTheyCame_data()
    {
        // Contents and ttls are given as JSON text because the spelling matters: an escape and the
        // character it stands for read alike, yet both have to survive the whole way back to the
        // server.
        QTest::addColumn<QByteArray>("content"); // JSON text
        QTest::addColumn<QByteArray>("ttl");     // JSON text
        QTest::addColumn<bool>("loads");
        QTest::newRow("plain") << QByteArray(R"("192.0.2.1")") << QByteArray("300") << true;
        QTest::newRow("a lone high surrogate") << QByteArray(R"("192.0.2.1 x\ud800y")") << QByteArray("1") << true;
        // The low half stands first and the high half last, so they form no pair even though both
        // are there. Sitting at the two ends of the text also covers handling of the first and
        // last unit.
        QTest::newRow("a pair reversed, at the ends") << QByteArray(R"("\udc00x\ud800")") << QByteArray("1") << true;
        QTest::newRow("a lone surrogate in a long text")
            << QByteArray("\"" + QByteArray(100 * 1024, 'k') + "\\udfff\"") << QByteArray("1") << true;
        QTest::newRow("a U+FEFF first") << QByteArray(R"("\ufeffv=spf1 -all")") << QByteArray("1") << true;
        QTest::newRow("a U+FEFF first in a long text")
            << QByteArray("\"\\ufeff" + QByteArray(100 * 1024, 'k') + "\"") << QByteArray("1") << true;
        QTest::newRow("a U+FEFF first, as written") << QByteArray("\"\xEF\xBB\xBFv=spf1 -all\"") << QByteArray("1") << true;
        QTest::newRow("two U+FEFF first, as written")
            << QByteArray("\"\xEF\xBB\xBF\xEF\xBB\xBFv=spf1 -all\"") << QByteArray("1") << true;
        QTest::newRow("a U+FEFF first as written, in a long text")
            << QByteArray("\"\xEF\xBB\xBF" + QByteArray(100 * 1024, 'k') + "\"") << QByteArray("1") << true;
        // 2^53 is 9007199254740992, and this is one more, the first whole number a double cannot
        // hold. It passes only if it is kept as an integer all the way.
        QTest::newRow("ttl past 2^53, exact") << QByteArray(R"("192.0.2.1")") << QByteArray("9007199254740993") << true;
        // The same number in another spelling: 0.9007199254740993 times 10^16. Written like this
        // it is read as a double and rounded, so loading has to fail where it would otherwise
        // change the ttl.
        QTest::newRow("ttl past 2^53, no integer part")
            << QByteArray(R"("192.0.2.1")") << QByteArray(".9007199254740993e16") << false;
    }
    void recordsGoBackAsTheyCame()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, ttl);
        QFETCH(bool, loads);
        auto m = loaded();
        QVERIFY(m);
        const PGCFZone z = *m->state().activeZone;
        const QString path = QStringLiteral("/api") + DnsPaths::records(z.cfAccountId, z.id);
        // The reply is put together from bytes, since building it with QJsonDocument would write
        // the literals in Qt's own spelling. The type is A in every row, whatever the content
        // looks like, because the toggle below needs a type that can be proxied.
        const QByteArray body = R"({"records":[{"id":"r1","type":"A","name":"acme.example","content":)" + content
                                + R"(,"proxied":false,"ttl":)" + ttl + "}]}";
        server().script("GET", path, lp::Reply::raw(200, body, "application/json"));
        m->refreshRecords();
        QVERIFY(waitUntil([&] { return m->state().recordsLoading == 0; }));
        QCOMPARE(!m->state().err, loads);
        if (!loads)
            return;
        QCOMPARE(m->state().records.size(), 1);
        const PGDNSRecord r = m->state().records.first();
        const QString text = sentText(content);
        QCOMPARE(r.content.toString(), text);
        QCOMPARE(PGDNSForm::from(r).content, text);
        const QByteArray exportedText = m->exportJson();
        const QJsonArray exported = QJsonDocument::fromJson(exportedText).array();
        QCOMPARE(exported.at(0)[QStringLiteral("content")].toString(), text);
        // Checks the bytes, while the line above checks the parsed text. Only the first 200 bytes
        // are printed on failure, as some contents are more than 100 KiB long.
        QVERIFY2(holdsContent(exportedText, content), exportedText.left(200).constData());

        server().clearJournal();
        m->toggleProxied(r);
        QVERIFY(waitUntil([&] { return !m->state().togglingId; }));
        const QList<lp::Request> puts = sent("PUT", DnsPaths::record(z.cfAccountId, z.id, r.id));
        QCOMPARE(puts.size(), 1);
        QVERIFY2(holdsContent(puts.first().body, content), puts.first().body.left(200).constData());
        // The ttl is compared as text too, because reading it back through a double would hide the
        // very rounding this looks for.
        QVERIFY2(puts.first().body.contains(R"("ttl":)" + ttl), puts.first().body.right(200).constData());

        // Opened in the editor and saved untouched: the content goes back as it came.
        server().clearJournal();
        // The record copied before the toggle is used, so the form is filled from the text as it
        // was first received and passes through every field of the editor without being edited.
        m->openEdit(r);
        m->saveRecord();
        QVERIFY(waitUntil([&] { return !m->state().saving; }));
        const QList<lp::Request> saves = sent("PUT", DnsPaths::record(z.cfAccountId, z.id, r.id));
        QCOMPARE(saves.size(), 1);
        QVERIFY2(holdsContent(saves.first().body, content), saves.first().body.left(200).constData());
    }

    // The import against the server: a refused line stops it, and a retry
    // resumes at that line; skipped lines stay with the reason.
    void importRun()
    {
        auto m = loaded();
        QVERIFY(m);
        const PGCFZone z = *m->state().activeZone;
        const qsizetype before = m->state().records.size();
        m->openImport();
        // The lines are one good record, one with an address the server refuses, one that is too
        // short and one more good record. They end in carriage return and line feed, which the
        // kept text must no longer contain.
        m->setImportText(QStringLiteral("A one 192.0.2.1\r\nA two 999.0.2.2\r\nshort line\r\nA three 192.0.2.3\r\n"));
        server().clearJournal();
        m->runImport();
        QVERIFY(waitUntil([&] { return !m->state().importing; }));
        // Two requests, the first record and the refused one. The third record is not tried, so
        // records always arrive in the order of the text.
        QCOMPARE(sent("POST", DnsPaths::records(z.cfAccountId, z.id)).size(), 2);
        QCOMPARE(bodyOf(sent("POST", DnsPaths::records(z.cfAccountId, z.id)).first()),
                 obj(R"({"type":"A","name":"one","content":"192.0.2.1","ttl":1,"proxied":false})"));
        QCOMPARE(m->state().err.value_or(QString()), QStringLiteral("Content for A record must be a valid IPv4 address."));
        QCOMPARE(m->state().importText, QStringLiteral("A two 999.0.2.2\nshort line\nA three 192.0.2.3"));
        QVERIFY(m->state().importOpen);
        // The user mends the line and imports again: only the rest is sent.
        m->setImportText(QStringLiteral("A two 192.0.2.2\nshort line\nA three 192.0.2.3"));
        server().clearJournal();
        m->runImport();
        QVERIFY(waitUntil([&] { return !m->state().importing; }));
        QCOMPARE(sent("POST", DnsPaths::records(z.cfAccountId, z.id)).size(), 2);
        QVERIFY(!m->state().err);
        QCOMPARE(m->state().importText, QStringLiteral("short line"));
        QCOMPARE(m->state().importNote.value_or(QString()), QStringLiteral("1 line skipped (need TYPE NAME CONTENT)"));
        QVERIFY(m->state().importOpen);
        // One record from the first run and two from the second. None is counted twice, since the
        // first line had left the text before the retry.
        QCOMPARE(m->state().records.size(), before + 3);
        // Only skipped lines: nothing is sent and the sheet stays.
        server().clearJournal();
        m->runImport();
        QVERIFY(server().journal().isEmpty());
        QVERIFY(m->state().importOpen);
        // Comments only: the sheet closes and keeps its text.
        m->setImportText(QStringLiteral("# nothing here"));
        m->runImport();
        // With neither a record nor a skipped line there is nothing to keep the sheet open for, so
        // it closes at once, without waiting for the server.
        QVERIFY(!m->state().importOpen);
        QCOMPARE(m->state().importText, QStringLiteral("# nothing here"));
    }

    void flashKeepsTheNewestMark()
    {
        // Time moves only when the test calls advance(), so no real waiting is involved. It is
        // declared before the model and therefore outlives it.
        ManualTimers timers;
        Timers::install(&timers);
        DnsModel m(m_f->session.get());
        m.flash(QStringLiteral("a"));
        timers.advance(1000);
        m.flash(QStringLiteral("b"));
        timers.advance(400); // the first mark's time is up; the second stays
        // The clock stands at 1400 ms: 1400 since the first mark and 400 since the second. The
        // first one's timer must not clear a mark set after it; another 1000 ms then ends the
        // second.
        QCOMPARE(m.state().copied, std::optional<QString>(QStringLiteral("b")));
        timers.advance(1000);
        QVERIFY(!m.state().copied);
        // No records were loaded, so the export is an empty array. Exporting also sets the copied
        // mark, which the next line checks.
        QCOMPARE(QString::fromUtf8(m.exportJson()), QStringLiteral("[]"));
        QCOMPARE(m.state().copied, std::optional<QString>(QStringLiteral("export")));
        // The manual timers are a local object, so they have to be taken out again before this
        // function ends and destroys them.
        Timers::install(nullptr);
    }
};

// Creates the application object whose event loop the waits, network replies and timers need, then
// runs the tests. The moc output has to be included below because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(TestDns)
#include "tst_dns.moc"
