/*
 * Turns numbers and dates into short display text. The formatters that take an optional number
 * count none as zero, while fmt() shows a non-finite value as Fmt::dash(). Date text goes through
 * day(), which yields a checked QDate or none, before dayLabel() prints it, with the dash again
 * for none.
 */
#include "core/PGMon.h"

#include "core/Fmt.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

QString PGMon::fmt(double x, int digits)
{
    if (!std::isfinite(x))
        return Fmt::dash();
    QString text = Fmt::fixed(x, digits);
    return Fmt::grouped(text);
}

QString PGMon::rounded(double x)
{
    // std::round rounds halves away from zero; the result is printed as a
    // whole number, so no conversion to an integer type is needed.
    return Fmt::fixed(std::round(x), 0);
}

QString PGMon::compact(std::optional<double> value)
{
    const double x = value.value_or(0);
    // Tested from the largest unit down: 2500000 gives "2.5M", 1500 gives "1.5K" and 12.4 gives
    // "12".
    if (x >= 1000000)
        return Fmt::fixed(x / 1000000, 1) + QLatin1Char('M');
    if (x >= 1000)
        return Fmt::fixed(x / 1000, 1) + QLatin1Char('K');
    if (x >= 10)
        return rounded(x);
    return Fmt::fixed(x, 1); // negative values and NaN too
}

QString PGMon::usdFine(std::optional<double> value)
{
    const double x = value.value_or(0);
    if (x == 0)
        return QStringLiteral("$0");
    // Smaller amounts get more decimals: 0.0042 prints as "$0.004200", where two decimals would
    // show only zeros.
    if (x < 0.01)
        return QLatin1Char('$') + Fmt::fixed(x, 6);
    if (x < 1)
        return QLatin1Char('$') + Fmt::fixed(x, 4);
    return QLatin1Char('$') + fmt(x, 2);
}

std::optional<QDate> PGMon::day(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})")));
    // Only the first ten characters count: "2024-03-05T23:30:00Z" stays 5 March, with no time zone
    // conversion.
    const QRegularExpressionMatch m = pattern.match(text->left(10));
    if (!m.hasMatch())
        return std::nullopt;
    // "2023-02-30" fits the pattern but is no calendar date, so validity is checked separately.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString PGMon::dayLabel(const QDate& d)
{
    if (!d.isValid())
        return Fmt::dash();
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(d, QStringLiteral("MMM d"));
}

QString PGMon::dayLabel(const std::optional<QString>& text)
{
    const std::optional<QDate> d = day(text);
    return d ? dayLabel(*d) : Fmt::dash();
}
