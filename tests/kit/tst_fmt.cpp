#include "LocalZone.h"
#include "core/Fmt.h"
#include "core/Timers.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <optional>

using OptS = std::optional<QString>;
using OptD = std::optional<double>;
using OptI = std::optional<qint64>;
Q_DECLARE_METATYPE(OptS)
Q_DECLARE_METATYPE(OptD)
Q_DECLARE_METATYPE(OptI)

namespace {
const QString dash = QString(QChar(0x2014));
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

class TestFmt : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        Timers::install(nullptr);
    }

    void date_data()
    {
        QTest::addColumn<OptS>("text");
        QTest::addColumn<QString>("utc"); // expected instant, "" when refused
        const auto row = [](const char* name, OptS text, const char* utc) {
            QTest::newRow(name) << text << QString::fromLatin1(utc);
        };
        row("fraction Z", QStringLiteral("2024-05-01T12:34:56.789Z"), "2024-05-01T12:34:56.789Z");
        row("plain Z", QStringLiteral("2024-05-01T12:34:56Z"), "2024-05-01T12:34:56.000Z");
        row("plus offset", QStringLiteral("2024-05-01T14:34:56+02:00"), "2024-05-01T12:34:56.000Z");
        row("minus offset", QStringLiteral("2024-05-01T10:04:56-02:30"), "2024-05-01T12:34:56.000Z");
        row("zero offset", QStringLiteral("2024-05-01T12:34:56-00:00"), "2024-05-01T12:34:56.000Z");
        row("fraction offset", QStringLiteral("2024-05-01T14:34:56.5+02:00"), "2024-05-01T12:34:56.500Z");
        row("long fraction", QStringLiteral("2024-05-01T12:34:56.123456789Z"), "2024-05-01T12:34:56.123Z");
        row("offset crosses year", QStringLiteral("2024-12-31T23:30:00-01:00"), "2025-01-01T00:30:00.000Z");
        row("leap day", QStringLiteral("2024-02-29T00:00:00Z"), "2024-02-29T00:00:00.000Z");

        row("absent", std::nullopt, "");
        row("empty", QString(), "");
        row("date only", QStringLiteral("2024-05-01"), "");
        row("no zone", QStringLiteral("2024-05-01T12:34:56"), "");
        row("no zone fraction", QStringLiteral("2024-05-01T12:34:56.789"), "");
        row("space separator", QStringLiteral("2024-05-01 12:34:56Z"), "");
        row("no seconds", QStringLiteral("2024-05-01T12:34Z"), "");
        row("empty fraction", QStringLiteral("2024-05-01T12:34:56.Z"), "");
        row("offset without colon", QStringLiteral("2024-05-01T12:34:56+0200"), "");
        row("short offset", QStringLiteral("2024-05-01T12:34:56+02"), "");
        row("lower-case z", QStringLiteral("2024-05-01T12:34:56z"), "");
        row("lower-case t", QStringLiteral("2024-05-01t12:34:56Z"), "");
        row("leading space", QStringLiteral(" 2024-05-01T12:34:56Z"), "");
        row("trailing newline", QStringLiteral("2024-05-01T12:34:56Z\n"), "");
        row("no day", QStringLiteral("2024-02-30T00:00:00Z"), "");
        row("hour 24", QStringLiteral("2024-05-01T24:00:00Z"), "");
        row("second 60", QStringLiteral("2024-05-01T12:34:60Z"), "");
        row("offset hour 25", QStringLiteral("2024-05-01T12:34:56+25:00"), "");
        row("offset minute 60", QStringLiteral("2024-05-01T12:34:56+01:60"), "");
        row("short year", QStringLiteral("24-05-01T12:34:56Z"), "");
        row("arabic-indic digits", QString::fromUtf8("\u0662\u0660\u0662\u0664-05-01T12:34:56Z"), "");
    }
    void date()
    {
        QFETCH(OptS, text);
        QFETCH(QString, utc);
        const auto d = Fmt::date(text);
        if (utc.isEmpty()) {
            QVERIFY(!d.has_value());
            return;
        }
        QVERIFY(d.has_value());
        QCOMPARE(d->timeSpec(), Qt::UTC);
        QCOMPARE(d->toString(Qt::ISODateWithMs), utc);
    }

    void dateWithAndWithoutFractionIsTheSameSecond()
    {
        const auto a = Fmt::date(QStringLiteral("2024-05-01T12:34:56.789Z"));
        const auto b = Fmt::date(QStringLiteral("2024-05-01T12:34:56Z"));
        QVERIFY(a && b);
        QCOMPARE(a->toSecsSinceEpoch(), b->toSecsSinceEpoch());
    }

    void stamp_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<OptS>("text");
        QTest::addColumn<QString>("expected");
        const OptS sample = QStringLiteral("2024-03-05T14:07:09.120Z");
        // POSIX zone strings: the sign is west-positive ("<+01>-1" is UTC+01:00).
        QTest::newRow("UTC+01:00") << QByteArray("<+01>-1") << sample << "5 Mar 2024, 15:07";
        QTest::newRow("UTC") << QByteArray("UTC0") << sample << "5 Mar 2024, 14:07";
        QTest::newRow("UTC-05:00 day before") << QByteArray("<-05>5") << OptS(QStringLiteral("2024-03-05T02:07:09Z"))
                                              << "4 Mar 2024, 21:07";
        QTest::newRow("UTC+05:30 with offset input")
            << QByteArray("<+0530>-5:30") << OptS(QStringLiteral("2024-12-25T09:05:00+01:00")) << "25 Dec 2024, 13:35";
        QTest::newRow("empty") << QByteArray("UTC0") << OptS(QString()) << dash;
        QTest::newRow("absent") << QByteArray("UTC0") << OptS() << dash;
        QTest::newRow("date only") << QByteArray("UTC0") << OptS(QStringLiteral("2024-03-05")) << dash;
    }
    void stamp()
    {
        QFETCH(QByteArray, tz);
        QFETCH(OptS, text);
        QFETCH(QString, expected);
        const QString got = [&] {
            const LocalZone zone(tz);
            return Fmt::stamp(text);
        }();
        QCOMPARE(got, expected);
    }

    void stampAtInvalid() { QCOMPARE(Fmt::stampAt(QDateTime()), dash); }

    void integer_data()
    {
        QTest::addColumn<OptI>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("millions") << OptI(1234567) << "1,234,567";
        QTest::newRow("negative small") << OptI(-42) << "-42";
        QTest::newRow("negative grouped") << OptI(-1234567) << "-1,234,567";
        QTest::newRow("zero") << OptI(0) << "0";
        QTest::newRow("999") << OptI(999) << "999";
        QTest::newRow("1000") << OptI(1000) << "1,000";
        QTest::newRow("min") << OptI(std::numeric_limits<qint64>::min()) << "-9,223,372,036,854,775,808";
        QTest::newRow("absent") << OptI() << dash;
    }
    void integer()
    {
        QFETCH(OptI, value);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::integer(value), expected);
    }

    void usd_data()
    {
        QTest::addColumn<OptD>("amount");
        QTest::addColumn<bool>("cents");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12.5") << OptD(12.5) << false << "$12.50";
        QTest::newRow("99.999 rounds up, keeps cents") << OptD(99.999) << false << "$100.00";
        QTest::newRow("99.99") << OptD(99.99) << false << "$99.99";
        QTest::newRow("100 drops cents") << OptD(100) << false << "$100";
        QTest::newRow("1234.56 whole") << OptD(1234.56) << false << "$1,235";
        QTest::newRow("1234.56 cents") << OptD(1234.56) << true << "$1,234.56";
        QTest::newRow("million cents") << OptD(1e6) << true << "$1,000,000.00";
        QTest::newRow("zero") << OptD(0) << false << "$0.00";
        QTest::newRow("negative") << OptD(-12.5) << false << "-$12.50";
        QTest::newRow("negative 99.99") << OptD(-99.99) << false << "-$99.99";
        QTest::newRow("negative 100") << OptD(-100) << false << "-$100";
        QTest::newRow("negative grouped") << OptD(-1234.56) << false << "-$1,235";
        QTest::newRow("negative rounds to zero") << OptD(-0.001) << true << "$0.00";
        QTest::newRow("printf tie 0.125") << OptD(0.125) << true << "$0.12";
        QTest::newRow("printf tie 0.375") << OptD(0.375) << true << "$0.38";
        QTest::newRow("NaN") << OptD(kNaN) << true << dash;
        QTest::newRow("infinity") << OptD(kInf) << false << dash;
        QTest::newRow("minus infinity") << OptD(-kInf) << false << dash;
        QTest::newRow("absent") << OptD() << true << dash;
    }
    void usd()
    {
        QFETCH(OptD, amount);
        QFETCH(bool, cents);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::usd(amount, cents), expected);
    }

    void span_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0.0 << "0m";
        QTest::newRow("59") << 59.0 << "0m";
        QTest::newRow("60") << 60.0 << "1m";
        QTest::newRow("3599") << 3599.0 << "59m";
        QTest::newRow("3600") << 3600.0 << "1h";
        QTest::newRow("86399") << 86399.0 << "23h";
        QTest::newRow("86400") << 86400.0 << "1d";
        QTest::newRow("1000000") << 1000000.0 << "11d";
        QTest::newRow("-30 truncates to 0") << -30.0 << "0m";
        QTest::newRow("-120") << -120.0 << "-2m";
        QTest::newRow("NaN") << kNaN << dash;
        QTest::newRow("infinity") << kInf << dash;
        QTest::newRow("minus infinity") << -kInf << dash;
        QTest::newRow("beyond 64 bits") << 1e300 << dash;
        QTest::newRow("far negative") << -1e300 << dash;
    }
    void span()
    {
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::span(seconds), expected);
    }

    void ago_data()
    {
        QTest::addColumn<qint64>("offsetMs"); // the date relative to now
        QTest::addColumn<QString>("expected");
        QTest::newRow("now") << qint64(0) << "just now";
        QTest::newRow("1 s ago") << qint64(-1000) << "just now";
        QTest::newRow("59.999 s ago") << qint64(-59999) << "just now";
        QTest::newRow("60 s ago") << qint64(-60000) << "1m ago";
        QTest::newRow("59 min 59 s ago") << qint64(-3599000) << "59m ago";
        QTest::newRow("1 h ago") << qint64(-3600000) << "1h ago";
        QTest::newRow("23 h 59 min ago") << qint64(-(23 * 3600 + 59 * 60) * 1000LL) << "23h ago";
        QTest::newRow("1 day ago") << qint64(-86400000) << "1d ago";
        QTest::newRow("45 days ago") << qint64(-45 * 86400000LL) << "45d ago";
        QTest::newRow("1 ms ahead") << qint64(1) << "in 0m";
        QTest::newRow("30 s ahead") << qint64(30000) << "in 0m";
        QTest::newRow("90 s ahead") << qint64(90000) << "in 1m";
        QTest::newRow("2 h ahead") << qint64(7200000) << "in 2h";
    }
    void ago()
    {
        QFETCH(qint64, offsetMs);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2025, 6, 1), QTime(8, 30), Qt::UTC);
        QCOMPARE(Fmt::ago(now.addMSecs(offsetMs), now), expected);
    }

    void agoUsesTheAppClock()
    {
        ManualTimers clock(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
        Timers::install(&clock);
        const QDateTime then = clock.now().addSecs(-7200);
        QCOMPARE(Fmt::ago(then), QStringLiteral("2h ago"));
        clock.advance(86400LL * 1000);
        QCOMPARE(Fmt::ago(then), QStringLiteral("1d ago"));
    }

    // The one relative-time formatter under each named rule, at the edges
    // where the rules part: a moment exactly now, under a minute either way,
    // rounding against cutting, and 60 days away.
    void relativeRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<qint64>("offsetMs"); // the moment relative to now
        QTest::addColumn<OptS>("expected");
        const auto row = [](const char* rule, qint64 ms, OptS text) {
            QTest::addRow("%s %lld ms", rule, static_cast<long long>(ms)) << QString::fromLatin1(rule) << ms << text;
        };
        row("cut", 0, QStringLiteral("just now"));
        row("cut", -59999, QStringLiteral("just now"));
        row("cut", -119999, QStringLiteral("1m ago"));
        row("cut", 30000, QStringLiteral("in 0m"));
        row("cut", -61LL * 86400000, QStringLiteral("61d ago"));
        row("rounded", 0, QStringLiteral("just now"));
        row("rounded", 44900, QStringLiteral("in a moment"));
        row("rounded", -90000, QStringLiteral("2m ago"));
        row("rounded", -3570000, QStringLiteral("60m ago"));
        row("rounded", 7200000, QStringLiteral("in 2h"));
        row("rounded", -(60LL * 86400000 - 1), QStringLiteral("60d ago"));
        row("rounded", -60LL * 86400000, std::nullopt); // the caller writes the date
        row("rounded", 90LL * 86400000, std::nullopt);
        row("seconds", 0, QStringLiteral("0s ago"));
        row("seconds", -400, QStringLiteral("0s ago"));
        row("seconds", 600, QStringLiteral("in 1s"));
        row("seconds", -59499, QStringLiteral("59s ago"));
        row("seconds", -59500, QStringLiteral("1m ago"));
        row("seconds", 300000, QStringLiteral("in 5m"));
        row("seconds", -172800000, QStringLiteral("2d ago"));
        row("secondsAgo", -59000, QStringLiteral("59s ago"));
        row("secondsAgo", 30000, QStringLiteral("-30s ago"));
        row("secondsAgo", 400, QStringLiteral("0s ago"));
        row("secondsAgo", -5400000, QStringLiteral("2h ago"));
    }
    void relativeRules()
    {
        QFETCH(QString, rule);
        QFETCH(qint64, offsetMs);
        QFETCH(OptS, expected);
        const Fmt::RelativeRule r = rule == QLatin1String("cut")       ? Fmt::RelativeRule::cut()
                                    : rule == QLatin1String("rounded") ? Fmt::RelativeRule::rounded()
                                    : rule == QLatin1String("seconds") ? Fmt::RelativeRule::seconds()
                                                                       : Fmt::RelativeRule::secondsAgo();
        const QDateTime now(QDate(2025, 6, 1), QTime(8, 30), Qt::UTC);
        QCOMPARE(Fmt::relative(now.addMSecs(offsetMs), now, r), expected);
        QCOMPARE(Fmt::relative(QDateTime(), now, r), OptS());
    }

    void agoInvalid() { QCOMPARE(Fmt::ago(QDateTime(), QDateTime::currentDateTimeUtc()), dash); }

    void gb_data()
    {
        QTest::addColumn<OptD>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("150") << OptD(150) << "150 GB";
        QTest::newRow("100") << OptD(100) << "100 GB";
        QTest::newRow("99.94") << OptD(99.94) << "99.9 GB";
        QTest::newRow("99.96") << OptD(99.96) << "100.0 GB";
        QTest::newRow("0.5") << OptD(0.5) << "0.5 GB";
        QTest::newRow("printf tie 0.25") << OptD(0.25) << "0.2 GB";
        QTest::newRow("negative") << OptD(-1.25) << "-1.2 GB";
        QTest::newRow("absent") << OptD() << dash;
        QTest::newRow("NaN") << OptD(kNaN) << dash;
        QTest::newRow("infinity") << OptD(kInf) << dash;
    }
    void gb()
    {
        QFETCH(OptD, value);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::gb(value), expected);
    }

    void bytes_data()
    {
        QTest::addColumn<OptD>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << OptD(0) << "0 bytes";
        QTest::newRow("one") << OptD(1) << "1 byte";
        QTest::newRow("1.9 truncates") << OptD(1.9) << "1 byte";
        QTest::newRow("532") << OptD(532) << "532 bytes";
        QTest::newRow("999") << OptD(999) << "999 bytes";
        QTest::newRow("1000") << OptD(1000) << "1 KB";
        QTest::newRow("1499") << OptD(1499) << "1 KB";
        QTest::newRow("999499") << OptD(999499) << "999 KB";
        QTest::newRow("999999 moves up a unit") << OptD(999999) << "1 MB";
        QTest::newRow("1.5 MB") << OptD(1500000) << "1.5 MB";
        QTest::newRow("1.23 GB") << OptD(1234567890) << "1.23 GB";
        QTest::newRow("2 GB") << OptD(2e9) << "2 GB";
        QTest::newRow("3.5 TB") << OptD(3.5e12) << "3.5 TB";
        QTest::newRow("9.22 EB") << OptD(9.2e18) << "9.2 EB";
        QTest::newRow("negative") << OptD(-1500000) << "-1.5 MB";
        QTest::newRow("minus one") << OptD(-1) << "-1 byte";
        QTest::newRow("absent") << OptD() << dash;
        QTest::newRow("NaN") << OptD(kNaN) << dash;
        QTest::newRow("infinity") << OptD(kInf) << dash;
        QTest::newRow("beyond 64 bits") << OptD(1e19) << dash;
        QTest::newRow("below 64 bits") << OptD(-1e19) << dash;
    }
    void bytes()
    {
        QFETCH(OptD, count);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::bytes(count), expected);
    }

    void truncToInt64_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("1.9") << 1.9 << true << qint64(1);
        QTest::newRow("-1.9") << -1.9 << true << qint64(-1);
        QTest::newRow("-2^63") << -9223372036854775808.0 << true << std::numeric_limits<qint64>::min();
        QTest::newRow("2^63") << 9223372036854775808.0 << false << qint64(0);
        QTest::newRow("NaN") << kNaN << false << qint64(0);
        QTest::newRow("infinity") << kInf << false << qint64(0);
        QTest::newRow("-infinity") << -kInf << false << qint64(0);
    }
    void truncToInt64()
    {
        QFETCH(double, value);
        QFETCH(bool, fits);
        QFETCH(qint64, expected);
        const auto got = Fmt::truncToInt64(value);
        QCOMPARE(got.has_value(), fits);
        if (fits)
            QCOMPARE(*got, expected);
    }

    void grouped_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << "12" << "12";
        QTest::newRow("exact three") << "123" << "123";
        QTest::newRow("four") << "1234" << "1,234";
        QTest::newRow("fraction untouched") << "1234.5678" << "1,234.5678";
        QTest::newRow("negative") << "-123456" << "-123,456";
        QTest::newRow("negative three") << "-123" << "-123";
    }
    void grouped()
    {
        QFETCH(QString, plain);
        QFETCH(QString, expected);
        QCOMPARE(Fmt::grouped(plain), expected);
    }
};

QTEST_GUILESS_MAIN(TestFmt)
#include "tst_fmt.moc"
