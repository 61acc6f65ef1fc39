/*
 * Computes the figures and labels of the service overview from the model's service record, latest
 * metrics, history, deployments, volumes and uptime, with the canvas node as a second source.
 * Small getters supply the current value and the limit; the tile texts and the bars are built from
 * these, so both follow the same numbers. Measured volume usage is the one thing changed here:
 * sumVolumeUsage() must run after the volumes or their readings change, because usedText() reads
 * the stored sum. Missing data ends in a dash, a zero or a default limit.
 */
#include "core/servicecore/SCOverviewModel.h"

#include "core/Fmt.h"
#include "core/servicecore/SCChartMath.h"
#include "core/servicecore/SCRules.h"

#include <algorithm>
#include <cmath>

QString SCOverviewModel::rawValue(Action a)
{
    return a == Action::deploy ? QStringLiteral("deploy") : QStringLiteral("restart");
}

// The canvas node is asked first here and the loaded service second. A node whose service has no
// domain still falls through to the loaded one.
std::optional<QString> SCOverviewModel::domain(const CanvasNode& node) const
{
    if (const ServiceItem* s = node.service(); s && s->domain)
        return s->domain;
    if (svc && svc->domain)
        return svc->domain;
    return std::nullopt;
}

double SCOverviewModel::totalVolGB() const
{
    double sum = 0;
    for (const SCVolume& v : volumes)
        sum += v.sizeGB.value_or(0);
    return sum;
}

// Looks at the first deployment only, so the list has to be ordered newest first for this to mean
// the latest.
bool SCOverviewModel::latestInProgress() const { return !deps.isEmpty() && SCRules::isInProgress(deps.first().status); }

namespace {
// A node holds either a service or a database; anything else has no status and so never counts as
// deploying.
std::optional<QString> nodeStatus(const CanvasNode& node)
{
    if (const ServiceItem* s = node.service())
        return s->status;
    if (const DatabaseItem* d = node.database())
        return d->status;
    return std::nullopt;
}
bool nodeDeploying(const CanvasNode& node)
{
    const auto s = nodeStatus(node);
    return s == QLatin1String("deploying") || s == QLatin1String("building");
}
} // namespace

// Any one of three signals is enough: the action started here, the newest deployment, or the
// node's own status. The first covers the time before the other two have caught up.
bool SCOverviewModel::isDeploying(const CanvasNode& node) const
{
    return acting == Action::deploy || latestInProgress() || nodeDeploying(node);
}

// Tests the same three signals as isDeploying() and in the same order, so plain "Deploy" appears
// exactly when that returns false. Keep the two in step when adding a signal.
QString SCOverviewModel::deployLabel(const CanvasNode& node) const
{
    const QString ellipsis(QChar(0x2026));
    if (acting == Action::deploy)
        return QStringLiteral("Starting") + ellipsis;
    if (latestInProgress()) {
        QString s = deps.first().status.value_or(QString());
        // The guard is needed because at(0) on an empty string is out of range. A status of
        // building becomes "Building…".
        if (!s.isEmpty())
            s[0] = s.at(0).toUpper();
        return s + ellipsis;
    }
    if (nodeDeploying(node))
        return QStringLiteral("Deploying") + ellipsis;
    return QStringLiteral("Deploy");
}

double SCOverviewModel::projected() const
{
    using namespace SCChartMath;
    // Measured cost wins over the estimate: a cost of 2 over 1000 minutes is 0.002 a minute,
    // scaled to a month. The test for more than 0 minutes keeps the division valid.
    if (usage && usage->totalMinutes && *usage->totalMinutes > 0)
        return usage->totalCost.value_or(0) / *usage->totalMinutes * MinutesPerMonth;
    if (!latest)
        return 0;
    // Estimates from the latest sample as if it held all month. 50 percent CPU counts as 0.5 vCPU
    // and 512 MB as 0.5 GB, each times its price per minute.
    const double cpu = latest->cpuPercent.value_or(0) / 100 * PricePerVcpuMinute * MinutesPerMonth;
    const double mem = latest->memoryMB.value_or(0) / 1024 * PricePerGbRamMinute * MinutesPerMonth;
    return cpu + mem;
}

// The key changes when a volume is added, removed or moved, but not when only its size or status
// changes.
QString SCOverviewModel::volumeKey() const
{
    QStringList ids;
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

// Drops readings of volumes that are gone and sums those of the active ones. With a active at 1.5,
// b inactive at 2 and a leftover reading for c, the readings of a and b stay and the sum is 1.5.
void SCOverviewModel::sumVolumeUsage()
{
    QHash<QString, double> kept;
    double sum = 0;
    for (const SCVolume& v : volumes) {
        const auto it = volUsage.constFind(v.id);
        // A volume without a reading is skipped, so the sum can cover fewer volumes than exist;
        // measuredVolumes() tells how many active ones have a reading.
        if (it == volUsage.constEnd())
            continue;
        kept.insert(v.id, it.value());
        if (v.status == QStringLiteral("active"))
            sum += it.value();
    }
    // The kept readings are a subset of the old ones, so equal sizes mean that nothing was dropped
    // and the hash can stay as it is.
    if (kept.size() != volUsage.size())
        volUsage = std::move(kept);
    volUsedGB = sum;
}

qsizetype SCOverviewModel::measuredVolumes() const
{
    qsizetype n = 0;
    for (const SCVolume& v : volumes)
        if (v.status == QStringLiteral("active") && volUsage.contains(v.id))
            ++n;
    return n;
}

// One vCPU is 100 percent, so a limit of 2 gives 200. Without a positive limit the default is 50,
// half a vCPU; the result is thus above 0, which barPercent() needs as its divisor.
double SCOverviewModel::cpuLimitPct() const
{
    if (svc && svc->cpuLimit && *svc->cpuLimit > 0)
        return *svc->cpuLimit * 100;
    return 50;
}

// Only a positive limit is taken, for the same reason as in cpuLimitPct(); otherwise 512 MB
// applies.
double SCOverviewModel::memLimitMB() const
{
    if (svc && svc->memoryLimit && *svc->memoryLimit > 0)
        return *svc->memoryLimit;
    return 512;
}

double SCOverviewModel::cpuNow() const { return latest ? latest->cpuPercent.value_or(0) : 0; }
double SCOverviewModel::memNow() const { return latest ? latest->memoryMB.value_or(0) : 0; }

QString SCOverviewModel::cpuValue() const
{
    const double v = cpuNow();
    return std::isfinite(v) ? Fmt::fixed(v, 1) + QStringLiteral("%") : Fmt::dash();
}
QString SCOverviewModel::cpuSub() const { return QStringLiteral("of ") + SCRules::roundText(cpuLimitPct()) + QStringLiteral("%"); }
QString SCOverviewModel::memValue() const { return SCRules::roundText(memNow()) + QStringLiteral(" MB"); }
QString SCOverviewModel::memSub() const { return QStringLiteral("of ") + SCRules::num(memLimitMB()) + QStringLiteral(" MB"); }

namespace {
// Caps the bar at 100 when usage exceeds the limit: 75 of 50 is 150 and draws as 100. A NaN passes
// through std::min and is turned into 0 by the check after it.
double barPercent(double value, double limit)
{
    const double p = std::min(value / limit * 100, 100.0);
    return std::isfinite(p) ? p : 0;
}
} // namespace

double SCOverviewModel::cpuBar() const { return barPercent(cpuNow(), cpuLimitPct()); }
double SCOverviewModel::memBar() const { return barPercent(memNow(), memLimitMB()); }

// A point without a CPU value becomes 0 and is not skipped, so the line keeps one value per
// history point. memSpark() does the same for memory.
QList<double> SCOverviewModel::cpuSpark() const
{
    QList<double> out;
    out.reserve(history.size());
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

std::optional<QString> SCOverviewModel::saturatedSince(const CanvasNode& node) const
{
    if (svc && svc->cpuSaturatedSince)
        return svc->cpuSaturatedSince;
    if (const ServiceItem* s = node.service())
        return s->cpuSaturatedSince;
    return std::nullopt;
}

QString SCOverviewModel::cpuNoticeText(const QString& since) const
{
    // Reads the service's own limit and not cpuLimitPct(), so the default is never presented as a
    // limit the service has. Without one the sentence says just "CPU".
    const QString limit = svc && svc->cpuLimit ? SCRules::num(svc->cpuLimit) + QStringLiteral(" vCPU") : QStringLiteral("CPU");
    return QStringLiteral("It has used almost all of its ") + limit + QStringLiteral(" since ") + SCRules::time(since)
        + QStringLiteral(", so requests queue up and it gets slower. If the load is expected, give it more CPU; "
                         "if not, check the logs for a loop or a stuck job.");
}

QList<SCTile> SCOverviewModel::tiles() const
{
    auto orDash = [](const std::optional<double>& v, const QString& unit) {
        return v ? SCRules::num(v) + unit : Fmt::dash();
    };
    // The comparison with true makes a missing setting read as disabled.
    const bool previews = svc && svc->prPreviewEnabled == true;
    const QString last = QStringLiteral("Last 24h");
    QList<SCTile> t;
    // Without an uptime record the three uptime tiles pass an empty value, which orDash shows as a
    // dash without its unit.
    t.append({QStringLiteral("Uptime"), orDash(uptime ? uptime->uptimePercent : std::nullopt, QStringLiteral("%")),
              last, QStringLiteral("waveform.path.ecg"), Tone::Ok, std::nullopt, Tone::Ok});
    t.append({QStringLiteral("Avg Response"), orDash(uptime ? uptime->avgMs : std::nullopt, QStringLiteral(" ms")),
              last, QStringLiteral("clock"), Tone::Sky, std::nullopt, Tone::Ok});
    t.append({QStringLiteral("P95 Response"), orDash(uptime ? uptime->p95Ms : std::nullopt, QStringLiteral(" ms")),
              last, QStringLiteral("chart.line.uptrend.xyaxis"), Tone::Violet, std::nullopt, Tone::Ok});
    t.append({QStringLiteral("CPU Usage"), cpuValue(), cpuSub(), QStringLiteral("cpu"), Tone::Indigo, std::nullopt,
              Tone::Ok});
    t.append({QStringLiteral("Memory Usage"), memValue(), memSub(), QStringLiteral("memorychip"), Tone::Cyan,
              std::nullopt, Tone::Ok});
    t.append({QStringLiteral("PR Previews"), previews ? QStringLiteral("Enabled") : QStringLiteral("Disabled"),
              previews ? QStringLiteral("Active") : QStringLiteral("Go to Settings"),
              QStringLiteral("arrow.triangle.pull"), Tone::Fuchsia, std::nullopt, Tone::Ok});
    t.append({QStringLiteral("Env Variables"), QString::number(variableCount()), QStringLiteral("Simple"),
              QStringLiteral("chevron.left.forwardslash.chevron.right"), Tone::Warn, std::nullopt, Tone::Ok});
    t.append({QStringLiteral("Volumes"), QString::number(volumes.size()), QStringLiteral("Mounted"),
              QStringLiteral("externaldrive"), Tone::Brand, std::nullopt, Tone::Ok});
    t.append({QStringLiteral("Est. Cost (Month)"), SCRules::money(projected(), 2), QStringLiteral("Projected EOM"),
              QStringLiteral("dollarsign.circle"), Tone::Ok, std::nullopt, Tone::Ok});
    return t;
}

// Only the entry at position 0 can read Active: success gives Active there and Inactive at
// position 1. A deployment in progress keeps its raw status at any position, which is why that
// test comes first.
SCOverviewModel::Badge SCOverviewModel::badge(const std::optional<QString>& status, int position)
{
    const QString s = status.value_or(QString());
    if (SCRules::isInProgress(status))
        return {s, Tone::Warn};
    if (position == 0 && (s == QLatin1String("success") || s == QLatin1String("running")))
        return {QStringLiteral("Active"), Tone::Ok};
    if (s == QLatin1String("failed") || s == QLatin1String("error"))
        return {QStringLiteral("Failed"), Tone::Bad};
    return {QStringLiteral("Inactive"), Tone::Faint};
}

QString SCOverviewModel::shortHash(const std::optional<QString>& hash)
{
    return hash ? hash->left(7) : Fmt::dash();
}

QString SCOverviewModel::portText(const CanvasNode& node) const
{
    if (svc && svc->port)
        return QString::number(*svc->port);
    if (const ServiceItem* s = node.service(); s && s->port)
        return QString::number(*s->port);
    return Fmt::dash();
}

// A total of 0 reads "No volumes", which also covers volumes that carry no size.
QString SCOverviewModel::allocatedText() const
{
    const double total = totalVolGB();
    return total > 0 ? SCRules::num(total) + QStringLiteral(" GB") : QStringLiteral("No volumes");
}

QString SCOverviewModel::usedText() const
{
    const double total = totalVolGB();
    // Written as a negation so that a NaN total ends in the dash as well.
    if (!(total > 0))
        return Fmt::dash();
    // Before the first sumVolumeUsage() there is no sum, and the text shows 0.00 GB used.
    const double used = volUsedGB.value_or(0);
    const QString usedPart = std::isfinite(used) ? Fmt::fixed(used, 2) : Fmt::dash();
    return usedPart + QStringLiteral(" GB / ") + SCRules::num(total) + QStringLiteral(" GB");
}

// Gives 0 both for a service without variables and while no service or variable list is loaded.
qsizetype SCOverviewModel::variableCount() const
{
    return svc && svc->envVariables ? svc->envVariables->size() : 0;
}
