/*
 * Derives what the Domains tab shows from the lists, the service record and the form fields held
 * in the model. Values known in two places are taken from the loaded service first and from the
 * canvas node second, so the tab has something to show before the service is read. The counts of
 * secured and total domains feed the coverage figure and its tile, while the add form goes from
 * canAdd() to addBody() and, after the reply, to addResult(). The functions here only read the
 * model; changing it is left to the caller.
 */
#include "core/servicecore/SCDomainsModel.h"

#include "core/Text.h"
#include "core/servicecore/SCRules.h"

#include <QJsonObject>

#include <algorithm>

// The node fills in when the service is not loaded or has no domain. A node that holds no service
// yields none.
std::optional<QString> SCDomainsModel::defaultDomain(const CanvasNode& node) const
{
    if (svc && svc->domain)
        return svc->domain;
    if (const ServiceItem* s = node.service())
        return s->domain;
    return std::nullopt;
}

std::optional<qint64> SCDomainsModel::defaultPort(const CanvasNode& node) const
{
    if (svc && svc->port)
        return svc->port;
    if (const ServiceItem* s = node.service())
        return s->port;
    return std::nullopt;
}

// 3000 applies only when neither the service nor the node names a port.
qint64 SCDomainsModel::startPort(const CanvasNode& node) const { return defaultPort(node).value_or(3000); }

// Keeps the first occurrence of each port: public ports 80, 8080, 80 with default 8080 and newPort
// 3000 give 80, 8080, 3000. Adding newPort keeps the user's own choice among the options.
QList<qint64> SCDomainsModel::portOptions(const CanvasNode& node) const
{
    QList<qint64> out;
    auto add = [&out](std::optional<qint64> p) {
        if (p && !out.contains(*p))
            out.append(*p);
    };
    for (const SCPortDomain& d : pub)
        add(d.port);
    add(defaultPort(node));
    add(newPort);
    return out;
}

std::optional<qint64> SCDomainsModel::rowPort(const SCCustomDomain& d, const CanvasNode& node) const
{
    if (d.portInfo && d.portInfo->port)
        return d.portInfo->port;
    return defaultPort(node);
}

// Starts from the public domains, which all count, and adds the custom ones whose sslEnabled is
// true; an absent flag counts as not secured.
int SCDomainsModel::secured() const
{
    int n = int(pub.size());
    for (const SCCustomDomain& d : custom)
        if (d.sslEnabled.value_or(false))
            ++n;
    return n;
}

int SCDomainsModel::coverage(int secured, int total)
{
    // Also keeps a total of 0 away from the division below.
    if (total <= 0 || secured >= total)
        return 100;
    const auto pct = SCRules::roundInt(double(secured) / double(total) * 100.0).value_or(0);
    // 199 of 200 is 99.5 percent, which rounding could lift to 100; the upper bound of 99 keeps
    // 100 for full coverage.
    return int(std::clamp<qint64>(pct, 0, 99));
}

QList<SCTile> SCDomainsModel::tiles() const
{
    const int all = total();
    const int sec = secured();
    const int cov = coverage(sec, all);
    const QString globe = QStringLiteral("globe");
    // Both lists must have been read, since an unread list is empty and would otherwise pass for
    // full coverage. Once both are read and empty, the tile does say 100% and "All domains
    // secured".
    const bool known = customRead && pubRead;
    return {
        {QStringLiteral("Total Domains"), QString::number(all), QStringLiteral("All configured domains"), globe,
         Tone::Sky, std::nullopt, Tone::Ok},
        {QStringLiteral("Public Domains"), QString::number(pub.size()), QStringLiteral("Auto via ") + publicSuffix(),
         globe, Tone::Cyan, std::nullopt, Tone::Ok},
        {QStringLiteral("Custom Domains"), QString::number(custom.size()), QStringLiteral("Your branded domains"), globe,
         Tone::Violet, std::nullopt, Tone::Ok},
        {QStringLiteral("SSL Coverage"), known ? QString::number(cov) + QStringLiteral("%") : QStringLiteral("—"),
         !known ? QString() : sec >= all ? QStringLiteral("All domains secured") : QStringLiteral("Some need SSL"),
         QStringLiteral("shield"),
         Tone::Ok, std::nullopt, Tone::Ok},
    };
}

// Domains without a usable expiry are skipped: 40 days, none and 12 days give 12. With no expiry
// at all the result is empty.
std::optional<qint64> SCDomainsModel::soonestExpiryDays() const
{
    std::optional<qint64> best;
    for (const SCCustomDomain& d : custom) {
        const auto days = SCRules::daysUntil(d.sslExpiresAt);
        if (days && (!best || *days < *best))
            best = days;
    }
    return best;
}

QString SCDomainsModel::uptimeText() const
{
    if (!uptime || !uptime->uptimePercent)
        return QStringLiteral("—");
    return SCRules::num(uptime->uptimePercent) + QStringLiteral("%");
}

QString SCDomainsModel::healthStatusText() const
{
    const QString c = uptime ? uptime->current.value_or(QString()) : QString();
    if (c == QLatin1String("up"))
        return QStringLiteral("Up");
    if (c == QLatin1String("down"))
        return QStringLiteral("Down");
    return QStringLiteral("—");
}

// Only the first custom domain is asked for a target; later ones are not searched. After it come
// the default domain and then a placeholder name.
QString SCDomainsModel::dnsTarget(const CanvasNode& node, bool* fromCustom) const
{
    // Cleared up front so that the two fallback returns leave the flag defined as well.
    if (fromCustom)
        *fromCustom = false;
    if (!custom.isEmpty() && custom.first().cnameTarget) {
        if (fromCustom)
            *fromCustom = true;
        return *custom.first().cnameTarget;
    }
    if (auto d = defaultDomain(node))
        return *d;
    return QStringLiteral("your-service");
}

bool SCDomainsModel::canAdd() const { return !adding && !Text::trimHorizontal(newDomain).isEmpty(); }

// Trims the domain as canAdd() does, so a form that passed that test never sends an empty name.
// Automatic DNS is asked for only while Cloudflare is connected, whatever cfAuto says, and the
// port is left out when none was picked.
QJsonObject SCDomainsModel::addBody() const
{
    QJsonObject body{{QStringLiteral("domain"), Text::trimHorizontal(newDomain)},
                     {QStringLiteral("cloudflareAutoDns"), cfConnected && cfAuto}};
    if (newPort)
        body.insert(QStringLiteral("port"), *newPort);
    return body;
}

std::pair<std::optional<QString>, std::optional<QString>> SCDomainsModel::addResult(const SCAddDomainResult& r)
{
    // Tests that ok is present, not that it is true; the value is read below. A reply without it
    // falls through to the hint to set the DNS record by hand.
    if (r.cloudflare && r.cloudflare->ok) {
        const SCAddDomainResult::CF& cf = *r.cloudflare;
        if (*cf.ok)
            return {std::nullopt, QStringLiteral("Domain added · Cloudflare ") + cf.type.value_or(QStringLiteral("DNS")) +
                                      QStringLiteral(" record created — ") + cf.name.value_or(QString()) +
                                      QStringLiteral(" (") + cf.zone.value_or(QString()) + QStringLiteral(")")};
        // The domain itself was added in this case too, so the text says so before it names the
        // DNS failure.
        QString e = QStringLiteral("Domain added, but Cloudflare DNS failed");
        if (cf.error)
            e += QStringLiteral(": ") + *cf.error;
        return {e, std::nullopt};
    }
    return {std::nullopt, QStringLiteral("Domain added — configure the DNS record")};
}

// Splits at the first dot only, so the rest keeps its own dots. A name without a dot comes back
// whole with an empty second part.
std::pair<QString, QString> SCDomainsModel::splitDomain(const QString& domain)
{
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {domain, QString()};
    return {domain.left(dot), domain.mid(dot + 1)};
}

// Covers ssl_pending too: ownership is settled there although the certificate is not. A missing
// status counts as pending and so as not verified.
bool SCDomainsModel::isVerified(const SCCustomDomain& d)
{
    const QString s = d.status.value_or(QStringLiteral("pending"));
    return s == QLatin1String("verified") || s == QLatin1String("ssl_pending") || s == QLatin1String("active");
}

// Statuses other than active and error are shown as the server sent them, for example ssl_pending.
QString SCDomainsModel::statusWord(const SCCustomDomain& d)
{
    const QString s = d.status.value_or(QStringLiteral("pending"));
    if (s == QLatin1String("active"))
        return QStringLiteral("Active");
    if (s == QLatin1String("error"))
        return QStringLiteral("Error");
    return s;
}

// Any status other than active and error gets the warning tone, an unknown one included.
Tone SCDomainsModel::statusTone(const SCCustomDomain& d)
{
    const QString s = d.status.value_or(QStringLiteral("pending"));
    if (s == QLatin1String("active"))
        return Tone::Ok;
    if (s == QLatin1String("error"))
        return Tone::Bad;
    return Tone::Warn;
}

