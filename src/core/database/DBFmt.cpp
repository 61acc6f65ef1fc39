/*
 * Turns raw values into the texts the database tabs show, keeping no state between calls. Input
 * that is absent or unusable gets a fixed fallback, such as a dash, "0 B" or a row of bullets,
 * instead of an error. maskURL() cuts an address in two: it hides the password in the first part
 * itself and hands the query in the second to maskQuery().
 */
#include "core/database/DBFmt.h"

#include "core/Fmt.h"
#include "core/Timers.h"

#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <cmath>

// A negative count is raised to 0 and gives an empty text.
QString DBFmt::bullets(int n) { return QString(qMax(0, n), QChar(0x2022)); }

QString DBFmt::iso(const QDateTime& when) { return when.toUTC().toString(Qt::ISODateWithMs); }

QString DBFmt::when(const std::optional<QString>& text)
{
    const std::optional<QDateTime> at = Fmt::date(text);
    if (!at)
        return Fmt::dash();
    return QLocale().toString(at->toLocalTime(), QStringLiteral("MMM d, HH:mm"));
}

QString DBFmt::bytes(std::optional<double> count)
{
    const double v = count && std::isfinite(*count) ? *count : 0.0;
    constexpr double KiB = 1024.0, MiB = KiB * 1024, GiB = MiB * 1024;
    if (v < KiB) {
        // Truncated toward zero, printed without a cast (a large negative
        // count still prints its digits).
        double whole = std::trunc(v);
        if (whole == 0)
            whole = 0; // no "-0"
        return QString::asprintf("%.0f B", whole);
    }
    // The unit is chosen before rounding, so 1048575 bytes print as "1024 KB" and not as "1.0 MB".
    if (v < MiB)
        return QString::asprintf("%.0f KB", v / KiB);
    if (v < GiB)
        return QString::asprintf("%.1f MB", v / MiB);
    return QString::asprintf("%.2f GB", v / GiB);
}

QString DBFmt::localHour(int hourUtc)
{
    const QDateTime now = Timers::current()->now();
    QDateTime at = now;
    // The date is today's in UTC, so the zone's offset for today applies, summer time included:
    // hour 9 gives "11:00" in a zone now at UTC+2.
    if (hourUtc >= 0 && hourUtc <= 23)
        at = QDateTime(now.toUTC().date(), QTime(hourUtc, 0), QTimeZone::utc());
    return at.toLocalTime().toString(QStringLiteral("HH:mm"));
}

namespace {

// Hides the value of every "password" parameter of a query (without "?").
QString maskQuery(const QString& query)
{
    QStringList items = query.split(QLatin1Char('&'));
    for (QString& item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // An empty value gets no bullets: "password=" stays as it is.
        if (item.left(eq).compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 && eq + 1 < item.size())
            item = item.left(eq + 1) + DBFmt::bullets(8);
    }
    return items.join(QLatin1Char('&'));
}

} // namespace

QString DBFmt::maskURL(const QString& text)
{
    const qsizetype scheme = text.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return bullets(24);
    const qsizetype start = scheme + 3;
    // The user information ends at the first "@" after the scheme, wherever
    // it is: a password may hold "/", "?" or "#" unescaped. A password that
    // holds "@" too ends at the last "@" before the host's end.
    qsizetype at = text.indexOf(QLatin1Char('@'), start);
    qsizetype end = text.size();
    if (at >= 0) {
        for (qsizetype i = at + 1; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#')) {
                end = i;
                break;
            }
            if (c == QLatin1Char('@'))
                at = i;
        }
    } else {
        end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('/') && text.at(end) != QLatin1Char('?')
               && text.at(end) != QLatin1Char('#'))
            ++end;
    }
    QString head = text.left(end);
    QString rest = text.mid(end);

    // at is -1 without an "@" and equals start when the user information is empty; neither has a
    // password to hide.
    if (at > start) {
        // The search begins after the scheme's own colon. Requiring the colon before the "@"
        // leaves a port alone, as in "u@host:5432".
        const qsizetype colon = head.indexOf(QLatin1Char(':'), start);
        if (colon >= 0 && colon < at)
            head = head.left(colon) + QLatin1Char(':') + bullets(8) + head.mid(at);
    }

    // A "password" query parameter.
    const qsizetype q = rest.indexOf(QLatin1Char('?'));
    if (q >= 0) {
        const qsizetype hash = rest.indexOf(QLatin1Char('#'), q);
        const qsizetype qEnd = hash < 0 ? rest.size() : hash;
        rest = rest.left(q + 1) + maskQuery(rest.mid(q + 1, qEnd - q - 1)) + rest.mid(qEnd);
    }
    return head + rest;
}

std::optional<QString> DBFmt::flag(const std::optional<QString>& code)
{
    if (!code)
        return std::nullopt;
    const QString up = code->toUpper();
    if (up.size() != 2)
        return std::nullopt;
    QString out;
    for (const QChar c : up) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return std::nullopt;
        // The regional indicators run in alphabetical order from U+1F1E6, so "DE" gives U+1F1E9
        // and U+1F1EA. Each takes two UTF-16 units, hence fromUcs4.
        const char32_t symbol = char32_t(0x1F1E6 + (c.unicode() - u'A'));
        out += QString::fromUcs4(&symbol, 1);
    }
    return out;
}
