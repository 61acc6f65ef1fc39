/*
 * Turns billing figures into display text and typed text into amounts, in functions that share no
 * state. Numbers that become integers are first checked for being finite and in range; one that
 * fails gives an empty optional, or a dash, an infinity sign or plain digits where text is due.
 * Amounts are compared as whole cents, not as doubles. parseAmount and topupRefusal work as a
 * pair: an empty result of the first is refused by the second.
 */
#include "core/billing/BillingFmt.h"

#include "core/Fmt.h"
#include "core/PG.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The largest cent count kept: doubles hold every integer up to 2^53 exactly.
constexpr double kMaxCents = 9007199254740991.0;
// 2^63: every double below it and at or above -2^63 converts to qint64.
constexpr double kInt64Limit = 9223372036854775808.0;

bool isSpaceOrTab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

} // namespace

std::optional<qint64> BillingFmt::cents(double usd)
{
    if (!std::isfinite(usd))
        return std::nullopt;
    // 19.99 * 100 comes out a little below 1999 in binary; rounding gives 1999 where a bare cast
    // would cut to 1998.
    const double c = std::round(usd * 100.0);
    // The product can overflow though the input was finite: 1e307 * 100 is infinite.
    if (!std::isfinite(c) || std::fabs(c) > kMaxCents)
        return std::nullopt;
    return qint64(c);
}

std::optional<qint64> BillingFmt::roundHalfAway(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::round(value);
    // The two bounds differ because -2^63 is itself a qint64 while 2^63 is one too large.
    if (r < -kInt64Limit || r >= kInt64Limit)
        return std::nullopt;
    return qint64(r);
}

QString BillingFmt::rounded(double value)
{
    if (const auto n = roundHalfAway(value))
        return QString::number(*n);
    if (std::isnan(value))
        return Fmt::dash();
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    // What is left is finite but beyond 64 bits, such as 1e20.
    return Fmt::fixed(std::round(value), 0);
}

QString BillingFmt::usd2(double usd)
{
    if (!std::isfinite(usd))
        return Fmt::dash();
    // A minus before the "$", as every other amount writes it, and only
    // while a non-zero digit shows: -0.004 is "$0.00".
    const QString body = Fmt::fixed(std::fabs(usd), 2);
    const bool negative = usd < 0 && std::any_of(body.cbegin(), body.cend(), [](QChar c) {
        return c >= QLatin1Char('1') && c <= QLatin1Char('9');
    });
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + body;
}

QString BillingFmt::centsNum(qint64 c)
{
    const bool negative = c < 0;
    // Negated as unsigned, because the smallest qint64 has no positive counterpart and `-c` would
    // overflow.
    const quint64 m = negative ? quint64(0) - quint64(c) : quint64(c);
    QString s = QString::number(m / 100);
    // -450 gives 4 and 50, so "-4.50"; 1205 needs the padding to read "12.05"; 500 stays "5".
    if (m % 100 != 0)
        s += QLatin1Char('.') + QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + s : s;
}

std::optional<double> BillingFmt::parseAmount(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isSpaceOrTab(text.at(from)))
        ++from;
    while (to > from && isSpaceOrTab(text.at(to - 1)))
        --to;
    const QStringView body = QStringView(text).mid(from, to - from);
    if (body.isEmpty())
        return std::nullopt;
    QByteArray ascii;
    ascii.reserve(body.size());
    for (QChar c : body) {
        if (c.unicode() > 0x7f)
            return std::nullopt; // digits of other scripts, signs, separators
        ascii.append(char(c.unicode()));
    }
    const char* p = ascii.constData();
    const char* end = p + ascii.size();
    bool negative = false;
    // The sign is read here because from_chars takes no leading plus.
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // from_chars would accept a minus of its own, so "+-5" has to be turned away before it.
    if (p == end || *p == '+' || *p == '-')
        return std::nullopt;
    auto fmt = std::chars_format::general;
    // from_chars reads hexadecimal digits without their prefix, so it is skipped: "0x1A" gives 26.
    // A bare "0x" stays in the general format, where reading stops after the 0 and the check for
    // leftover text refuses it.
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        fmt = std::chars_format::hex;
        p += 2;
        if (*p == '+' || *p == '-')
            return std::nullopt;
    }
    double value = 0;
    const auto r = std::from_chars(p, end, value, fmt);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone where strtod gives ±HUGE_VAL for
        // an overflow and zero for an underflow: tell them apart by the
        // exponent's sign.
        const QByteArray rest = QByteArray(p, qsizetype(r.ptr - p)).toLower();
        // In hexadecimal "e" is a digit and the exponent starts with "p".
        const qsizetype e = rest.indexOf(fmt == std::chars_format::hex ? 'p' : 'e');
        // "1e-999" has a minus after its "e" and becomes 0; "1e999" has none and becomes infinite,
        // which topupRefusal then turns away.
        const bool tiny = e >= 0 && e + 1 < rest.size() && rest.at(e + 1) == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (r.ec != std::errc()) {
        return std::nullopt;
    }
    // Text left over makes the whole amount unreadable: "5,00" stops at the comma.
    if (r.ptr != end)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<QString> BillingFmt::topupRefusal(const std::optional<double>& amount)
{
    // Written as a negated comparison so that not-a-number fails it too. 4.99 is refused and 5
    // passes; positive infinity passes as well and is caught next.
    if (!amount || !(*amount >= 5))
        return QStringLiteral("The smallest top-up is $5.");
    if (!std::isfinite(*amount))
        return QStringLiteral("That amount is too large.");
    return std::nullopt;
}

QString BillingFmt::filterAmount(const QString& text)
{
    QString out;
    // Goes by whole code points, so a numeric character stored as two UTF-16 units is kept or
    // dropped as one. "$1,250.50" becomes "1250.50".
    for (const char32_t u : QStringView(text).toUcs4()) {
        if (u == U'.' || QChar::isNumber(u))
            out.append(QString::fromUcs4(&u, 1));
    }
    return out;
}

QString BillingFmt::invoiceFileName(const QString& number)
{
    QString base;
    // By code point as well: a character outside the 16-bit range becomes one "-", not two.
    // "INV/2024 7" gives "INV-2024-7".
    for (const char32_t u : QStringView(number).toUcs4()) {
        const bool keep = (u >= U'A' && u <= U'Z') || (u >= U'a' && u <= U'z') || (u >= U'0' && u <= U'9')
                          || u == U'.' || u == U'_' || u == U'-';
        base.append(keep ? QChar(char16_t(u)) : QLatin1Char('-'));
    }
    // A name that begins with a dot is hidden by the desktop: drop leading dots.
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    if (base.isEmpty())
        base = QStringLiteral("invoice");
    return base + QStringLiteral(".pdf");
}

QString BillingFmt::txIcon(const QString& type)
{
    if (type == QLatin1String("subscription_credit"))
        return QStringLiteral("bolt");
    if (type == QLatin1String("manual_topup"))
        return QStringLiteral("chart.line.uptrend.xyaxis");
    if (type == QLatin1String("admin_credit") || type == QLatin1String("trial_credit"))
        return QStringLiteral("gift");
    if (type == QLatin1String("deployment_usage"))
        return QStringLiteral("clock");
    // A type not named above, an empty one included, gets the card symbol.
    return QStringLiteral("creditcard");
}

QString BillingFmt::limitText(std::optional<qint64> limit, const QString& singular, const QString& plural)
{
    // -1 stands for no limit and takes the plural, as 0 does.
    const qint64 n = limit.value_or(0);
    const QString count = n == -1 ? QStringLiteral("Unlimited") : QString::number(n);
    return count + QLatin1Char(' ') + (n == 1 ? singular : plural);
}

std::optional<QString> BillingFmt::limitsSubtitle(const UsageLimits& limits)
{
    const std::optional<QString> name = limits.planName ? limits.planName : limits.plan;
    if (!name)
        return std::nullopt;
    QString s = QStringLiteral("On ") + *name;
    if (limits.resetDays)
        s += QStringLiteral(" · resets in ") + QString::number(*limits.resetDays) + QStringLiteral(" days");
    return s;
}

QString BillingFmt::credits(double tenThousandths)
{
    // 50000 is "$5"; 25000 is 2.5 dollars and rounds to "$3".
    return QStringLiteral("$") + rounded(tenThousandths / 10000.0);
}

bool BillingFmt::twoMonthsFree(const std::optional<double>& yearlySavings, double price)
{
    if (!yearlySavings)
        return false;
    const auto s = cents(*yearlySavings);
    const auto p = cents(price);
    // With a price of 19.99 and savings of 39.98 this compares 3998 with 2 * 1999. An amount
    // without a cent count makes the answer false.
    return s && p && *s == 2 * *p;
}

std::optional<qint64> BillingFmt::yearlySavingCents(double monthlyUsd, double yearlyUsd)
{
    const auto m = cents(monthlyUsd);
    const auto y = cents(yearlyUsd);
    if (!m || !y)
        return std::nullopt;
    // 5 a month against 50 a year is 500 * 12 - 5000 = 1000 cents. The result is negative when the
    // year costs more than twelve months.
    return *m * 12 - *y; // both below 2^53 in magnitude: no overflow
}

QString BillingFmt::daysLeft(const std::optional<double>& days)
{
    QString n = QStringLiteral("0");
    if (days) {
        // 12.9 days print as 12. A value that does not fit an integer goes on to the branches
        // below.
        if (const auto t = Fmt::truncToInt64(*days))
            n = QString::number(*t);
        else if (std::isnan(*days))
            n = Fmt::dash();
        else
            n = std::isinf(*days) ? QStringLiteral("∞") : Fmt::fixed(std::trunc(*days), 0);
    }
    return n + QStringLiteral(" days left");
}

double BillingFmt::periodPct(const std::optional<QString>& start, const std::optional<QString>& end, const QDateTime& now)
{
    const auto s = Fmt::date(start);
    const auto e = Fmt::date(end);
    // The order test also keeps the span above zero for the division below.
    if (!s || !e || !(*e > *s))
        return 0;
    const double span = double(s->msecsTo(*e));
    const double run = double(s->msecsTo(now));
    const double p = run / span * 100.0;
    // 12 days into a 30-day period give 40. A `now` before the start would be negative and one
    // after the end above 100, hence the clamp.
    return std::clamp(p, 0.0, 100.0);
}

QString BillingFmt::dayOf(const std::optional<QString>& timestamp)
{
    const auto t = Fmt::date(timestamp);
    return t ? PG::day(*t) : Fmt::dash();
}
