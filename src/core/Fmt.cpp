/*
 * Turns numbers, sizes and times into display text with fixed English conventions. Figures with
 * decimals get their digits from numberText and, where wanted, commas from grouped. span, relative
 * and bytes cut doubles to whole counts with truncToInt64, which refuses what a cast could not
 * hold. Timestamps are parsed into UTC by date and become local time only when stampAt prints
 * them.
 */
#include "core/Fmt.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

const QString& emDash()
{
    static const QString d(QChar(0x2014));
    return d;
}

// Date, "T", time with seconds, optional fraction, then "Z" or "±hh:mm".
const QRegularExpression& isoPattern()
{
    // date reads the groups by number: 1 to 6 are the date and time, 7 the fraction, 8 the Z, 9 to
    // 11 the sign, hours and minutes of an offset. The pattern is anchored, so extra text on
    // either side fails the match.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral(
        "([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]+))?"
        "(?:(Z)|([+-])([0-9]{2}):([0-9]{2}))")));
    return re;
}

// printf's "%.*f", always with a "." and no grouping: std::to_chars rounds
// exactly as printf does but never reads the C locale, which the
// application sets from the user's environment (a German user would
// otherwise get "2,50").
QString numberText(double value, int decimals)
{
    if (std::isnan(value))
        return std::signbit(value) ? QStringLiteral("-nan") : QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // The largest double has 309 integer digits.
    std::array<char, 400> buf{};
    // With at most 20 decimals, which fixed enforces, the longest text is a sign, 309 digits, a
    // point and 20 decimals, 331 characters, so the buffer is large enough.
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return {};
    return QString::fromLatin1(buf.data(), r.ptr - buf.data());
}

bool hasNonZeroDigit(const QString& s)
{
    for (QChar c : s)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return true;
    return false;
}

// Drops trailing zeros of the fraction, and the point when nothing is left.
QString trimFraction(QString s)
{
    // Without a point the zeros belong to the integer: "100" must not become "1".
    if (!s.contains(QLatin1Char('.')))
        return s;
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

} // namespace

QString Fmt::dash() { return emDash(); }

QString Fmt::fixed(double value, int decimals) { return numberText(value, std::clamp(decimals, 0, 20)); }

QString Fmt::grouped(const QString& plainDecimal)
{
    QString s = plainDecimal;
    int start = (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) ? 1 : 0;
    int end = s.indexOf(QLatin1Char('.'));
    if (end < 0)
        end = s.size();
    // Working from the right keeps the places still to come valid: "-1234567" gets commas at 5 and
    // then 2, giving "-1,234,567". Stopping before start keeps "-123" from becoming "-,123".
    for (int i = end - 3; i > start; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

std::optional<qint64> Fmt::truncToInt64(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double t = std::trunc(value);
    // 2^63 is exactly representable; every double below it and at or above
    // -2^63 converts without overflow.
    constexpr double limit = 9223372036854775808.0;
    // The bounds differ on purpose: -2^63 fits a qint64, 2^63 does not.
    if (t < -limit || t >= limit)
        return std::nullopt;
    return qint64(t);
}

std::optional<QDateTime> Fmt::date(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const QRegularExpressionMatch m = isoPattern().match(*text);
    if (!m.hasMatch())
        return std::nullopt;
    auto num = [&](int i) { return m.captured(i).toInt(); };
    const QDate day(num(1), num(2), num(3));
    int ms = 0;
    if (m.capturedLength(7) > 0) {
        // Padded and cut to three digits: "5" becomes 500 ms and "123456" becomes 123 ms. Cutting
        // rather than rounding means the fraction can never carry into the next second.
        const QString frac = (m.captured(7) + QStringLiteral("00")).left(3);
        ms = frac.toInt();
    }
    const QTime time(num(4), num(5), num(6), ms);
    // The pattern checks only for digits, so month 13, 30 February or second 60 are turned away
    // here.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    if (m.capturedLength(8) == 0) {
        const int hh = num(10), mm = num(11);
        if (hh > 23 || mm > 59)
            return std::nullopt;
        offset = (hh * 3600 + mm * 60) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    QDateTime utc(day, time, Qt::UTC);
    // A zone ahead of UTC shows a later clock, so its offset is subtracted: 12:00 at +02:00 has
    // offset 7200 and becomes 10:00 UTC.
    utc = utc.addSecs(-offset);
    if (!utc.isValid())
        return std::nullopt;
    return utc;
}

QString Fmt::stampAt(const QDateTime& when)
{
    if (!when.isValid())
        return emDash();
    static const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    return british.toString(when.toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"));
}

QString Fmt::stamp(const std::optional<QString>& text)
{
    const auto d = date(text);
    return d ? stampAt(*d) : emDash();
}

QString Fmt::integer(std::optional<qint64> value)
{
    if (!value)
        return emDash();
    return grouped(QString::number(*value));
}

QString Fmt::usd(std::optional<double> amount, bool cents)
{
    if (!amount || !std::isfinite(*amount))
        return emDash();
    const double a = *amount;
    // Decided on the amount before rounding, so 99.999 without cents still prints "$100.00".
    const bool withCents = cents || std::fabs(a) < 100;
    // The sign is taken off first so it can go before the dollar sign: -1234.5 with cents gives
    // the body "1234.50" and then "-$1,234.50".
    const QString body = numberText(std::fabs(a), withCents ? 2 : 0);
    // A minus only for an amount that still shows a non-zero digit.
    const bool negative = a < 0 && hasNonZeroDigit(body);
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + grouped(body);
}

QString Fmt::span(double seconds)
{
    std::optional<qint64> q;
    const char* unit = "";
    // A negative span takes this branch whatever its size, so -7200 gives "-120m". NaN fails both
    // comparisons and reaches the days branch, where truncToInt64 refuses it.
    if (seconds < 3600) {
        q = truncToInt64(seconds / 60);
        unit = "m";
    } else if (seconds < 86400) {
        q = truncToInt64(seconds / 3600);
        unit = "h";
    } else {
        q = truncToInt64(seconds / 86400);
        unit = "d";
    }
    if (!q)
        return emDash();
    return QString::number(*q) + QLatin1String(unit);
}

std::optional<QString> Fmt::relative(const QDateTime& when, const QDateTime& now, const RelativeRule& rule)
{
    if (!when.isValid() || !now.isValid())
        return std::nullopt;
    double ahead = double(now.msecsTo(when)) / 1000.0; // positive: in the future
    // Rounding comes before the sign is read, so a moment 0.4 s ahead becomes 0 and counts as
    // past.
    if (rule.wholeSeconds)
        ahead = std::round(ahead); // a QDateTime's distance in seconds always fits
    const bool future = ahead > 0;
    const double away = std::fabs(ahead);
    // Seconds are the only unit here, however far the moment is: 5 s ahead reads "-5s ago".
    if (future && rule.signedPast)
        return QString::number(qint64(-ahead)) + QStringLiteral("s ago");
    if (!future && away < rule.justNow)
        return QStringLiteral("just now");
    if (future && away < rule.inAMoment)
        return QStringLiteral("in a moment");
    if (rule.farAsDate && away >= 60.0 * 86400)
        return std::nullopt;
    double count = away;
    const char* unit = "s";
    if (rule.showSeconds && away < 60) {
        // whole already, or cut or rounded below
    } else if (away < 3600) {
        count = away / 60;
        unit = "m";
    } else if (away < 86400) {
        count = away / 3600;
        unit = "h";
    } else {
        count = away / 86400;
        unit = "d";
    }
    // The unit is already chosen and rounding does not change it: 3590 s is 59.83 minutes, "60m"
    // when rounded and "59m" when cut.
    const auto n = truncToInt64(rule.nearest ? std::round(count) : count);
    if (!n)
        return std::nullopt;
    const QString amount = QString::number(*n) + QLatin1String(unit);
    return future ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
}

QString Fmt::ago(const QDateTime& when, const QDateTime& now)
{
    return relative(when, now, RelativeRule::cut()).value_or(emDash());
}

QString Fmt::gb(std::optional<double> gigabytes)
{
    if (!gigabytes || !std::isfinite(*gigabytes))
        return emDash();
    const double v = *gigabytes;
    // The choice is made before rounding, so 99.96 prints as "100.0 GB".
    return numberText(v, v >= 100 ? 0 : 1) + QStringLiteral(" GB");
}

QString Fmt::bytes(std::optional<double> count)
{
    if (!count)
        return emDash();
    const auto n = truncToInt64(*count);
    if (!n)
        return emDash();
    // The magnitude is taken as a double because the lowest qint64 has no positive counterpart.
    const double magnitude = std::fabs(double(*n));
    const QString sign = *n < 0 ? QStringLiteral("-") : QString();
    if (magnitude < 1000) {
        if (magnitude == 1)
            return sign + QStringLiteral("1 byte");
        return sign + QString::number(qint64(magnitude)) + QStringLiteral(" bytes");
    }
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    static const int decimals[] = {0, 1, 2, 2, 2, 2};
    constexpr int last = 5;
    int u = 0;
    // v starts in KB, matching units[0]. For 1,234,567,890 bytes it goes from 1234567.89 through
    // 1234.57 to 1.23, with u at 2, and prints "1.23 GB".
    double v = magnitude / 1000;
    while (v >= 1000 && u < last) {
        v /= 1000;
        ++u;
    }
    QString text = numberText(v, decimals[u]);
    // 999,999 bytes round to "1000 KB": show the next unit instead.
    if (u < last && text.toDouble() >= 1000) {
        // For 999,999 bytes v goes from 999.999 to 0.999999, the text becomes "1.0", and trimming
        // leaves "1 MB".
        v /= 1000;
        ++u;
        text = numberText(v, decimals[u]);
    }
    return sign + grouped(trimFraction(text)) + QLatin1Char(' ') + QLatin1String(units[u]);
}
