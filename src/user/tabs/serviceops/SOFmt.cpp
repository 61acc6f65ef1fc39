/*
 * Formats dates, durations and country codes as short texts for display. The functions taking ISO
 * text parse it with Fmt::date() and pass a good result to the QDateTime forms. Input that cannot
 * be shown gives a dash, except that ts() returns its input and flag() returns no value.
 */
#include "user/tabs/serviceops/SOFmt.h"

#include "core/Fmt.h"

#include <QLocale>

#include <cmath>

namespace {

const QLocale& english()
{
    // Built on first use and shared by the three date formats, so month names do not follow the
    // system language.
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}

// Rounded to the nearest integer when the value is finite and fits.
std::optional<qint64> rounded(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    return Fmt::truncToInt64(std::round(v));
}

} // namespace

QString SOFmt::longDate(const QDateTime& when)
{
    return english().toString(when.toLocalTime(), QStringLiteral("MMM d, yyyy, HH:mm:ss"));
}

QString SOFmt::shortDate(const QDateTime& when)
{
    return english().toString(when.toLocalTime(), QStringLiteral("MMM d, HH:mm"));
}

QString SOFmt::tsF(const QDateTime& when)
{
    return english().toString(when.toLocalTime(), QStringLiteral("MMM dd HH:mm:ss.zzz"));
}

QString SOFmt::dur(std::optional<double> seconds)
{
    if (!seconds)
        return Fmt::dash();
    // Rounding comes before the choice of form: 59.6 becomes 60 and is written "1m 0s", not "60s".
    const auto n = rounded(*seconds);
    if (!n)
        return Fmt::dash();
    if (*n > 59)
        return QStringLiteral("%1m %2s").arg(*n / 60).arg(*n % 60);
    return QStringLiteral("%1s").arg(*n);
}

QString SOFmt::durMs(std::optional<double> ms)
{
    // The finite test has to come first, since NaN fails both comparisons below and would reach
    // the minutes branch.
    if (!ms || !std::isfinite(*ms))
        return Fmt::dash();
    const double v = *ms;
    if (v < 1000) {
        // Truncated rather than rounded, so 999.9 gives "999 ms" and not "1000 ms".
        const auto whole = Fmt::truncToInt64(v);
        return whole ? QStringLiteral("%1 ms").arg(*whole) : Fmt::dash();
    }
    if (v < 60000)
        return QString::asprintf("%.1f s", v / 1000.0);
    const auto minutes = Fmt::truncToInt64(v / 60000.0);
    const auto rest = rounded(std::fmod(v, 60000.0) / 1000.0);
    if (!minutes || !rest)
        return Fmt::dash();
    return QStringLiteral("%1m %2s").arg(*minutes).arg(*rest);
}

QString SOFmt::rel(const std::optional<QString>& iso, const QDateTime& now)
{
    const auto when = Fmt::date(iso);
    if (!when)
        return Fmt::dash();
    return Fmt::relative(*when, now, Fmt::RelativeRule::seconds()).value_or(Fmt::dash());
}

std::optional<QString> SOFmt::flag(const QString& code)
{
    const QString up = code.toUpper();
    if (up.size() != 2)
        return std::nullopt;
    QString out;
    for (const QChar c : up) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return std::nullopt;
        // The offset moves "A" (65) to 127462, U+1F1E6, the first regional indicator symbol. "DE"
        // gives U+1F1E9 and U+1F1EA, which fonts with flags draw as one. These lie beyond 16 bits,
        // so fromUcs4() is needed to make the surrogate pairs.
        const char32_t cp = char32_t(c.unicode()) + 127397;
        out.append(QString::fromUcs4(&cp, 1));
    }
    return out;
}

QString SOFmt::ts(const QString& iso)
{
    const auto when = Fmt::date(iso);
    return when ? tsF(*when) : iso;
}

QString SOFmt::longOf(const std::optional<QString>& iso)
{
    const auto when = Fmt::date(iso);
    // Unlike ts(), unreadable text is not passed through here.
    return when ? longDate(*when) : Fmt::dash();
}

QString SOFmt::shortOf(const std::optional<QString>& iso)
{
    const auto when = Fmt::date(iso);
    return when ? shortDate(*when) : Fmt::dash();
}
