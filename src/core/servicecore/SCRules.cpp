/*
 * Turns optional service values into the exact texts, numbers and addresses the tabs use.
 * Timestamps are parsed by Fmt::date and, for time and timeY, laid out by formatLocal; doubles
 * pass through roundInt before they are treated as whole numbers, so the finite and range checks
 * sit in one place. openAddress opens only what httpsURL returned. Input that cannot be used ends
 * as none, a dash, an empty text or false. No call depends on an earlier one, but agoShort and
 * daysUntil read the current moment from Timers::current().
 */
#include "core/servicecore/SCRules.h"

#include "core/API.h"
#include "core/Fmt.h"
#include "core/Timers.h"
#include "core/UrlOpener.h"

#include <QLocale>

#include <cmath>

const QSet<QString>& SCRules::inProgress()
{
    static const QSet<QString> set{QStringLiteral("pending"), QStringLiteral("cloning"), QStringLiteral("building"),
                                   QStringLiteral("deploying"), QStringLiteral("queued")};
    return set;
}

bool SCRules::isInProgress(const std::optional<QString>& status) { return inProgress().contains(status.value_or(QString())); }

std::optional<QUrl> SCRules::httpsURL(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString s = text->trimmed();
    if (s.isEmpty())
        return std::nullopt;
    for (QChar c : s)
        if (c.isSpace())
            return std::nullopt;
    if (!s.contains(QLatin1String("://")))
        s.prepend(QStringLiteral("https://"));
    const QUrl url(s, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    if (url.scheme().toLower() != QLatin1String("https"))
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    if (!url.userName().isEmpty() || !url.password().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    if (!UrlOpener::isSafeHttps(url))
        return std::nullopt;
    return url;
}

QString SCRules::q(QStringView text) { return API::queryValue(text); }

namespace {

const QLocale& usLocale()
{
    // The locale is fixed so that month names stay English whatever the system language; only the
    // time zone follows the machine.
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us;
}

QString formatLocal(const std::optional<QString>& iso, const QString& pattern)
{
    const auto d = Fmt::date(iso);
    if (!d)
        return Fmt::dash();
    return usLocale().toString(d->toLocalTime(), pattern);
}

} // namespace

QString SCRules::time(const std::optional<QString>& iso) { return formatLocal(iso, QStringLiteral("MMM d, HH:mm")); }

QString SCRules::timeY(const std::optional<QString>& iso)
{
    return formatLocal(iso, QStringLiteral("MMM d, yyyy, HH:mm"));
}

std::optional<qint64> SCRules::roundInt(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return Fmt::truncToInt64(std::round(value));
}

QString SCRules::roundText(double value)
{
    const auto n = roundInt(value);
    return n ? QString::number(*n) : Fmt::dash();
}

QString SCRules::dur(std::optional<double> seconds)
{
    if (!seconds)
        return Fmt::dash();
    // Rounding comes before the split into minutes, so 59.6 becomes 60 and reads "1m 0s", never
    // "60s".
    const auto n = roundInt(*seconds);
    if (!n)
        return Fmt::dash();
    if (*n > 59)
        return QString::number(*n / 60) + QStringLiteral("m ") + QString::number(*n % 60) + QStringLiteral("s");
    return QString::number(*n) + QStringLiteral("s");
}

QString SCRules::durBetween(const std::optional<QString>& start, const std::optional<QString>& end)
{
    const auto a = Fmt::date(start);
    const auto b = Fmt::date(end);
    if (!a || !b)
        return {};
    // The limits apply to the rounded figure: 124,600 ms gives "125s", and 86,399.5 s rounds to
    // 86,400 and yields the empty text.
    const auto n = roundInt(double(a->msecsTo(*b)) / 1000.0);
    if (!n || *n < 0 || *n >= 86400)
        return {};
    return QString::number(*n) + QStringLiteral("s");
}

QString SCRules::agoShort(const std::optional<QString>& iso)
{
    const auto d = Fmt::date(iso);
    if (!d)
        return {};
    return Fmt::relative(*d, Timers::current()->now(), Fmt::RelativeRule::secondsAgo()).value_or(QString());
}

std::optional<qint64> SCRules::daysUntil(const std::optional<QString>& iso)
{
    const auto d = Fmt::date(iso);
    if (!d)
        return std::nullopt;
    const double seconds = double(Timers::current()->now().msecsTo(*d)) / 1000.0;
    // Rounds to the nearest day instead of counting started days: 36 hours ahead is 1.5 and gives
    // 2, 11 hours ahead gives 0.
    return roundInt(seconds / 86400.0);
}

QString SCRules::money(std::optional<double> amount, int decimals)
{
    const double v = amount.value_or(0.0);
    if (!std::isfinite(v))
        return Fmt::dash();
    return QStringLiteral("$") + Fmt::fixed(v, decimals);
}

QString SCRules::num(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return Fmt::dash();
    const double v = *value;
    // Only a value equal to its own rounding takes the integer path: 1234.0 is grouped, while 1.5
    // falls through to "1.50".
    if (v == std::round(v) && std::fabs(v) < 1e15) {
        const auto n = roundInt(v);
        return Fmt::integer(n ? std::optional<qint64>(*n == 0 ? 0 : *n) : std::nullopt);
    }
    return Fmt::fixed(v, 2);
}

bool SCRules::openAddress(const std::optional<QString>& text)
{
    const auto url = httpsURL(text);
    if (!url)
        return false;
    return UrlOpener::open(*url);
}
