/*
 * Derives the figures, labels and tiles of a service's overview from records already held in the
 * model. Its methods compute from those fields when called and cache nothing, so a changed field
 * shows at the next call. Several values have two sources, the model's own service record and the
 * item in the TabContext, and the order in which they are asked differs from method to method.
 * tiles() gathers the results, while the CPU and memory bars reuse the readings and limits behind
 * the tile texts.
 */
#include "user/tabs/servicecore/SCOverviewModel.h"

#include "core/Fmt.h"
#include "kit/Theme.h"
#include "user/tabs/servicecore/SC.h"
#include "user/tabs/servicecore/SCChartMath.h"

#include <algorithm>
#include <cmath>

QString SCOverviewModel::rawValue(Action a)
{
    return a == Action::deploy ? QStringLiteral("deploy") : QStringLiteral("restart");
}

std::optional<QString> SCOverviewModel::domain(const TabContext& ctx) const
{
    // The item in the context wins over svc. A domain that is set but empty still counts as found
    // and ends the search.
    if (const ServiceItem* s = ctx.node.service(); s && s->domain)
        return s->domain;
    if (svc && svc->domain)
        return svc->domain;
    return std::nullopt;
}

double SCOverviewModel::totalVolGB() const
{
    double sum = 0;
    // A volume without a size adds 0: sizes 10, unset and 5 give 15.
    for (const SCVolume& v : volumes)
        sum += v.sizeGB.value_or(0);
    return sum;
}

// Looks at the first deployment only, so deps has to be kept newest first. The empty test must
// stay in front, because first() needs an element.
bool SCOverviewModel::latestInProgress() const { return !deps.isEmpty() && SC::isInProgress(deps.first().status); }

namespace {
std::optional<QString> nodeStatus(const TabContext& ctx)
{
    if (const ServiceItem* s = ctx.node.service())
        return s->status;
    if (const DatabaseItem* d = ctx.node.database())
        return d->status;
    return std::nullopt;
}
bool nodeDeploying(const TabContext& ctx)
{
    // An unset status compares unequal to both words, so a node that is neither a service nor a
    // database is never deploying.
    const auto s = nodeStatus(ctx);
    return s == QLatin1String("deploying") || s == QLatin1String("building");
}
} // namespace

bool SCOverviewModel::isDeploying(const TabContext& ctx) const
{
    // One signal is enough: the action under way here, the first deployment, or the node's own
    // status.
    return acting == Action::deploy || latestInProgress() || nodeDeploying(ctx);
}

QString SCOverviewModel::deployLabel(const TabContext& ctx) const
{
    const QString ellipsis(QChar(0x2026));
    // Tests the same three signals in the same order as isDeploying(), so the label is the plain
    // "Deploy" exactly when that returns false. Keep the two in step.
    if (acting == Action::deploy)
        return QStringLiteral("Starting") + ellipsis;
    if (latestInProgress()) {
        QString s = deps.first().status.value_or(QString());
        // Raises only the first letter, so "building" becomes "Building" plus the ellipsis. The
        // test keeps at(0) off an empty string.
        if (!s.isEmpty())
            s[0] = s.at(0).toUpper();
        return s + ellipsis;
    }
    if (nodeDeploying(ctx))
        return QStringLiteral("Deploying") + ellipsis;
    return QStringLiteral("Deploy");
}

double SCOverviewModel::projected() const
{
    using namespace SCChartMath;
    // Average cost per minute so far, stretched over a month: a cost of 3 over 1000 minutes is
    // 0.003 a minute, times MinutesPerMonth. Requiring more than 0 minutes also keeps the division
    // valid.
    if (usage && usage->totalMinutes && *usage->totalMinutes > 0)
        return usage->totalCost.value_or(0) / *usage->totalMinutes * MinutesPerMonth;
    if (!latest)
        return 0;
    // Without usable totals, the latest sample is priced as if it held all month. The percentage
    // is of one vCPU, so 150 is billed as 1.5.
    const double cpu = latest->cpuPercent.value_or(0) / 100 * PricePerVcpuMinute * MinutesPerMonth;
    // Prices are per GB, so 512 MB counts as 0.5.
    const double mem = latest->memoryMB.value_or(0) / 1024 * PricePerGbRamMinute * MinutesPerMonth;
    return cpu + mem;
}

QString SCOverviewModel::volumeKey() const
{
    QStringList ids;
    // The ids keep the list's order, so the same volumes in another order give a different key.
    for (const SCVolume& v : volumes)
        ids.append(v.id);
    return ids.join(QLatin1Char(','));
}

QList<SCVolume> SCOverviewModel::activeVolumes() const
{
    QList<SCVolume> out;
    for (const SCVolume& v : volumes)
        if (v.status == QLatin1String("active"))
            out.append(v);
    return out;
}

double SCOverviewModel::cpuLimitPct() const
{
    // The limit is in vCPU and the result in percent of one: 0.5 gives 50. An unset, zero or
    // negative limit falls back to 50, so cpuBar() always divides by a positive number.
    if (svc && svc->cpuLimit && *svc->cpuLimit > 0)
        return *svc->cpuLimit * 100;
    return 50;
}

double SCOverviewModel::memLimitMB() const
{
    // Same rule as for the CPU, in MB: without a positive limit the answer is 512.
    if (svc && svc->memoryLimit && *svc->memoryLimit > 0)
        return *svc->memoryLimit;
    return 512;
}

// A missing sample and a missing reading both count as 0, so callers can't tell them from an idle
// service.
double SCOverviewModel::cpuNow() const { return latest ? latest->cpuPercent.value_or(0) : 0; }
double SCOverviewModel::memNow() const { return latest ? latest->memoryMB.value_or(0) : 0; }

QString SCOverviewModel::cpuValue() const
{
    const double v = cpuNow();
    // The dash stands for NaN or infinity only, as cpuNow() has already turned a missing reading
    // into 0.
    return std::isfinite(v) ? Fmt::fixed(v, 1) + QStringLiteral("%") : Fmt::dash();
}
QString SCOverviewModel::cpuSub() const { return QStringLiteral("of ") + SC::roundText(cpuLimitPct()) + QStringLiteral("%"); }
QString SCOverviewModel::memValue() const { return SC::roundText(memNow()) + QStringLiteral(" MB"); }
QString SCOverviewModel::memSub() const { return QStringLiteral("of ") + SC::num(memLimitMB()) + QStringLiteral(" MB"); }

namespace {
double share(double value, double limit)
{
    // 256 of 512 gives 50, and 700 of 512 stops at 100. NaN passes through std::min and is turned
    // into 0 on the next line.
    const double p = std::min(value / limit * 100, 100.0);
    return std::isfinite(p) ? p : 0;
}
} // namespace

double SCOverviewModel::cpuBar() const { return share(cpuNow(), cpuLimitPct()); }
double SCOverviewModel::memBar() const { return share(memNow(), memLimitMB()); }

QList<double> SCOverviewModel::cpuSpark() const
{
    QList<double> out;
    out.reserve(history.size());
    // A sample without a reading becomes 0 instead of being skipped, so this list and memSpark()
    // keep one value per history entry.
    for (const SCMetricPoint& p : history)
        out.append(p.cpuPercent.value_or(0));
    return out;
}

QList<double> SCOverviewModel::memSpark() const
{
    QList<double> out;
    out.reserve(history.size());
    for (const SCMetricPoint& p : history)
        out.append(p.memoryMB.value_or(0));
    return out;
}

std::optional<QString> SCOverviewModel::saturatedSince(const TabContext& ctx) const
{
    // svc is asked first. If it has no time, the node's own is returned as it stands, which may be
    // unset too.
    if (svc && svc->cpuSaturatedSince)
        return svc->cpuSaturatedSince;
    if (const ServiceItem* s = ctx.node.service())
        return s->cpuSaturatedSince;
    return std::nullopt;
}

QString SCOverviewModel::cpuNoticeText(const QString& since) const
{
    // Without a limit the sentence still reads well: "almost all of its CPU since".
    const QString limit = svc && svc->cpuLimit ? SC::num(svc->cpuLimit) + QStringLiteral(" vCPU") : QStringLiteral("CPU");
    return QStringLiteral("It has used almost all of its ") + limit + QStringLiteral(" since ") + SC::time(since)
        + QStringLiteral(", so requests queue up and it gets slower. If the load is expected, give it more CPU; "
                         "if not, check the logs for a loop or a stuck job.");
}

QList<SCTile> SCOverviewModel::tiles() const
{
    // The unit is added only to a real value. With no uptime record the callers pass nullopt, so
    // their tiles show a bare dash.
    auto orDash = [](const std::optional<double>& v, const QString& unit) {
        return v ? SC::num(v) + unit : Fmt::dash();
    };
    // Only a flag set to true counts; without svc the tile says "Disabled".
    const bool previews = svc && svc->prPreviewEnabled == true;
    const QString last = QStringLiteral("Last 24h");
    // The braces below fill SCTile by position: label, value, sub, icon, icon colour, bar, bar
    // colour. The bar stays unset in all of them, so a new field in the middle of SCTile would
    // shift these values.
    QList<SCTile> t;
    t.append({QStringLiteral("Uptime"), orDash(uptime ? uptime->uptimePercent : std::nullopt, QStringLiteral("%")),
              last, QStringLiteral("waveform.path.ecg"), Theme::ok(), std::nullopt, Theme::ok()});
    t.append({QStringLiteral("Avg Response"), orDash(uptime ? uptime->avgMs : std::nullopt, QStringLiteral(" ms")),
              last, QStringLiteral("clock"), SC::sky(), std::nullopt, Theme::ok()});
    t.append({QStringLiteral("P95 Response"), orDash(uptime ? uptime->p95Ms : std::nullopt, QStringLiteral(" ms")),
              last, QStringLiteral("chart.line.uptrend.xyaxis"), SC::violet(), std::nullopt, Theme::ok()});
    t.append({QStringLiteral("CPU Usage"), cpuValue(), cpuSub(), QStringLiteral("cpu"), SC::indigo(), std::nullopt,
              Theme::ok()});
    t.append({QStringLiteral("Memory Usage"), memValue(), memSub(), QStringLiteral("memorychip"), SC::cyan(),
              std::nullopt, Theme::ok()});
    t.append({QStringLiteral("PR Previews"), previews ? QStringLiteral("Enabled") : QStringLiteral("Disabled"),
              previews ? QStringLiteral("Active") : QStringLiteral("Go to Settings"),
              QStringLiteral("arrow.triangle.pull"), SC::fuchsia(), std::nullopt, Theme::ok()});
    t.append({QStringLiteral("Env Variables"), QString::number(variableCount()), QStringLiteral("Simple"),
              QStringLiteral("chevron.left.forwardslash.chevron.right"), Theme::warn(), std::nullopt, Theme::ok()});
    t.append({QStringLiteral("Volumes"), QString::number(volumes.size()), QStringLiteral("Mounted"),
              QStringLiteral("externaldrive"), Theme::brand(), std::nullopt, Theme::ok()});
    t.append({QStringLiteral("Est. Cost (Month)"), SC::money(projected(), 2), QStringLiteral("Projected EOM"),
              QStringLiteral("dollarsign.circle"), Theme::ok(), std::nullopt, Theme::ok()});
    return t;
}

SCOverviewModel::Badge SCOverviewModel::badge(const std::optional<QString>& status, int position)
{
    const QString s = status.value_or(QString());
    // Comes first so that a running deployment keeps its raw status as text, at whatever position
    // it stands.
    if (SC::isInProgress(status))
        return {s, Theme::warn()};
    // Only the top entry can be live: "success" at position 0 is "Active", while at position 1 it
    // falls through to "Inactive".
    if (position == 0 && (s == QLatin1String("success") || s == QLatin1String("running")))
        return {QStringLiteral("Active"), Theme::ok()};
    if (s == QLatin1String("failed") || s == QLatin1String("error"))
        return {QStringLiteral("Failed"), Theme::bad()};
    return {QStringLiteral("Inactive"), Theme::faint()};
}

QString SCOverviewModel::shortHash(const std::optional<QString>& hash)
{
    // left() returns the whole string when it is shorter than 7.
    return hash ? hash->left(7) : Fmt::dash();
}

QString SCOverviewModel::portText(const TabContext& ctx) const
{
    // svc goes first here, the reverse of domain().
    if (svc && svc->port)
        return QString::number(*svc->port);
    if (const ServiceItem* s = ctx.node.service(); s && s->port)
        return QString::number(*s->port);
    return Fmt::dash();
}

QString SCOverviewModel::allocatedText() const
{
    const double total = totalVolGB();
    return total > 0 ? SC::num(total) + QStringLiteral(" GB") : QStringLiteral("No volumes");
}

QString SCOverviewModel::usedText() const
{
    const double total = totalVolGB();
    // Written as a negation so that a NaN total also ends in the dash; total <= 0 would let it
    // through.
    if (!(total > 0))
        return Fmt::dash();
    // Unknown usage counts as 0, so with volumes present the text still shows the total.
    const double used = volUsedGB.value_or(0);
    const QString usedPart = std::isfinite(used) ? Fmt::fixed(used, 2) : Fmt::dash();
    return usedPart + QStringLiteral(" GB / ") + SC::num(total) + QStringLiteral(" GB");
}

qsizetype SCOverviewModel::variableCount() const
{
    return svc && svc->envVariables ? svc->envVariables->size() : 0;
}
