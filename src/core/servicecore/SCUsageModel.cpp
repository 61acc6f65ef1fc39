/*
 * Computes the texts, bar percentages and tones of the usage views from plain records. For a
 * service, tiles, storage, egressText and insights each read the same SCUsageDashboard, and the
 * first two share the percent functions, so a figure agrees wherever it appears. For a database,
 * the function database builds one result from metrics and usage. Missing blocks are replaced by
 * default ones and missing numbers by 0, except in insights, where a missing figure raises no
 * advice. Nothing is kept between calls, so the functions can run in any order.
 */
#include "core/servicecore/SCUsageModel.h"

#include "core/Fmt.h"
#include "core/servicecore/SCRules.h"

#include <algorithm>
#include <cmath>

namespace SCUsageModel {

namespace {

// An absent block becomes an empty one, so callers need only handle absent fields with value_or.
SCUsageDashboard::Current current(const SCUsageDashboard& d) { return d.current.value_or(SCUsageDashboard::Current{}); }

double pct(double value, double limit)
{
    // Written as a negation so that a NaN limit is refused together with zero and negative ones;
    // no division takes place then.
    if (!(limit > 0))
        return 0;
    // 0.25 of a limit of 2 gives 12.5, and anything above the limit stops at 100. std::min lets a
    // NaN in its first argument through, so the next line has to turn it into 0.
    const double p = std::min(value / limit * 100, 100.0);
    return std::isnan(p) ? 0 : p;
}

} // namespace

double cpuPercent(const SCUsageDashboard& d)
{
    const auto c = current(d);
    return pct(c.cpuVCPU.value_or(0), c.cpuLimit.value_or(0));
}

double ramPercent(const SCUsageDashboard& d)
{
    const auto c = current(d);
    return pct(c.memoryMB.value_or(0), c.memoryLimit.value_or(0));
}

double diskPercent(const SCUsageDashboard& d)
{
    const auto c = current(d);
    // The use is in MB but the limit in GB, hence the division by 1024: 512 MB of 10 GB is 0.5 /
    // 10, or 5 percent.
    return pct(c.diskMB.value_or(0) / 1024, c.diskLimitGB.value_or(0));
}

QString memoryLimitText(double memoryLimitMB)
{
    // 1536 becomes 1.5 and reads "1.50 GB", 1024 reads "1 GB", and 1023 stays in MB. A NaN fails
    // the comparison and shows a dash with "MB".
    if (memoryLimitMB >= 1024)
        return SCRules::num(memoryLimitMB / 1024) + QStringLiteral(" GB");
    return SCRules::num(memoryLimitMB) + QStringLiteral(" MB");
}

QList<SCTile> tiles(const SCUsageDashboard& d)
{
    const auto c = current(d);
    const auto billing = d.billing.value_or(SCUsageDashboard::Billing{});
    const auto period = d.billingPeriod.value_or(SCUsageDashboard::Period{});
    // Computed once and used for both the sub line and the bar of a tile, so the two cannot
    // disagree.
    const double cpu = cpuPercent(d), ram = ramPercent(d), disk = diskPercent(d);
    const double vcpu = c.cpuVCPU.value_or(0);
    QList<SCTile> t;
    // The tiles are filled by position in the field order of SCTile: label, value, sub, icon, icon
    // tone, bar, bar tone. Reordering those fields would change the meaning of each entry here.
    // The finite check is needed because Fmt::fixed is called directly, without the dash that
    // SCRules::num supplies.
    t.append({QStringLiteral("Current vCPU"),
              std::isfinite(vcpu) ? Fmt::fixed(vcpu, 2) + QStringLiteral(" vCPU") : Fmt::dash(),
              SCRules::roundText(cpu) + QStringLiteral("% of ") + SCRules::num(c.cpuLimit.value_or(0)) + QStringLiteral(" vCPU limit"),
              QStringLiteral("cpu"), Tone::Ok, cpu, Tone::Emerald});
    t.append({QStringLiteral("Current RAM"), SCRules::num(c.memoryMB.value_or(0)) + QStringLiteral(" MB"),
              SCRules::roundText(ram) + QStringLiteral("% of ") + memoryLimitText(c.memoryLimit.value_or(0))
                  + QStringLiteral(" limit"),
              QStringLiteral("memorychip"), Tone::Cyan, ram, Tone::Cyan});
    t.append({QStringLiteral("Disk Usage"), SCRules::num(c.diskMB.value_or(0)) + QStringLiteral(" MB"),
              Fmt::fixed(disk, 1) + QStringLiteral("% of ") + SCRules::num(c.diskLimitGB.value_or(0)) + QStringLiteral(" GB"),
              QStringLiteral("internaldrive"), Tone::Sky, disk, Tone::Sky});
    // The two money tiles have no percentage to draw, so their bar is none rather than 0. An
    // absent amount still shows as zero: two decimals for the projection, four for the accrued
    // total.
    t.append({QStringLiteral("Est. Monthly Cost"), SCRules::money(billing.projectedEOM, 2),
              QStringLiteral("Projected end of month"), QStringLiteral("dollarsign.circle"), Tone::Warn, std::nullopt,
              Tone::Ok});
    t.append({QStringLiteral("Total Accrued"), SCRules::money(billing.totalAccrued, 4), QStringLiteral("This billing period"),
              QStringLiteral("dollarsign.circle"), Tone::Ok, std::nullopt, Tone::Ok});
    const double progress = period.progressPct.value_or(0);
    // With a NaN or infinite progress the value reads as a dash and the bar falls back to 0, since
    // a bar needs a finite number.
    t.append({QStringLiteral("Billing Period"), SCRules::num(progress) + QStringLiteral("%"),
              SCRules::num(period.daysRemaining.value_or(0)) + QStringLiteral(" days remaining"),
              QStringLiteral("waveform.path.ecg"), Tone::Violet, std::isfinite(progress) ? progress : 0, Tone::Blue});
    return t;
}

QList<StorageCell> storage(const SCUsageDashboard& d)
{
    const auto c = current(d);
    const auto io = d.io.value_or(SCUsageDashboard::IO{});
    const double disk = diskPercent(d);
    // Counts are truncated toward zero; a figure that does not fit a 64-bit
    // count shows the absent text.
    auto count = [](double v) { return Fmt::integer(Fmt::truncToInt64(v)); };
    // The persistent storage cell is fixed text and takes nothing from the record. Cells without a
    // second line pass none as their last field.
    return {
        {QStringLiteral("internaldrive"), QStringLiteral("Disk Usage"),
         SCRules::num(c.diskMB.value_or(0)) + QStringLiteral(" MB / ") + SCRules::num(c.diskLimitGB.value_or(0)) + QStringLiteral(" GB"),
         Fmt::fixed(disk, 1) + QStringLiteral("%")},
        {QStringLiteral("cylinder.split.1x2"), QStringLiteral("Persistent Storage"), QStringLiteral("Unlimited"),
         QStringLiteral("No limit")},
        {QStringLiteral("arrow.up.arrow.down"), QStringLiteral("Read Ops (24h)"), count(io.readOps24h.value_or(0)),
         std::nullopt},
        {QStringLiteral("arrow.up"), QStringLiteral("Write Ops (24h)"), count(io.writeOps24h.value_or(0)), std::nullopt},
        {QStringLiteral("square.stack.3d.up"), QStringLiteral("Volumes"), QString::number(d.volumes.value_or(0)),
         std::nullopt},
    };
}

QString egressText(const SCUsageDashboard& d)
{
    const auto io = d.io.value_or(SCUsageDashboard::IO{});
    return QStringLiteral("Network egress (24h): ") + SCRules::num(io.egressGB24h.value_or(0)) + QStringLiteral(" GB");
}

QList<Insight> insights(const SCUsageDashboard& d)
{
    QList<Insight> out;
    // Tells whether a real finding was added; only without one does the "All good!" entry appear.
    // Both findings can appear together.
    bool any = false;
    if (d.insights) {
        const auto& in = *d.insights;
        // The bounds differ: exactly 50 percent idle is reported, while an average RAM use of
        // exactly 25 percent below is not.
        if (in.idlePct && *in.idlePct >= 50) {
            out.append({QStringLiteral("info.circle"), Tone::Warn, QStringLiteral("Idle periods detected"),
                        QStringLiteral("Service is idle ~") + SCRules::num(in.idlePct)
                            + QStringLiteral("% of the time. Consider scale-to-zero.")});
            any = true;
        }
        if (in.avgRamPct && *in.avgRamPct < 25) {
            out.append({QStringLiteral("info.circle"), Tone::Sky, QStringLiteral("Consider right-sizing memory"),
                        QStringLiteral("Avg RAM usage is ") + SCRules::num(in.avgRamMB.value_or(0)) + QStringLiteral(" MB (")
                            + SCRules::num(in.avgRamPct) + QStringLiteral("%). You can safely reduce memory.")});
            any = true;
        }
    }
    if (!any)
        out.append({QStringLiteral("checkmark.circle"), Tone::Ok, QStringLiteral("All good!"),
                    QStringLiteral("No critical issues detected.")});
    // Appended in either case and placed last, so the list holds two or three entries.
    out.append({QStringLiteral("arrow.clockwise"), Tone::Ok, QStringLiteral("Billing data is up to date"),
                QStringLiteral("Refreshed just now.")});
    return out;
}

Database database(const std::optional<SCMetrics>& metrics, const std::optional<SCUsage>& usage)
{
    Database db;
    const double cpu = metrics ? metrics->cpuPercent.value_or(0) : 0;
    const double mem = metrics ? metrics->memoryMB.value_or(0) : 0;
    const double disk = metrics ? metrics->diskMB.value_or(0) : 0;
    const double minutes = usage ? usage->totalMinutes.value_or(0) : 0;
    db.cpuValue = std::isfinite(cpu) ? Fmt::fixed(cpu, 1) + QStringLiteral("%") : Fmt::dash();
    db.cpuBar = std::isfinite(cpu) ? std::min(cpu, 100.0) : 0;
    db.memValue = SCRules::roundText(mem) + QStringLiteral(" MB");
    // The bar is measured against a fixed 512 MB, not a limit from the record: 128 MB gives 25,
    // and 1024 MB gives 200, capped to 100.
    const double memPct = mem / 512 * 100;
    db.memBar = std::isfinite(memPct) ? std::min(memPct, 100.0) : 0;
    db.diskValue = SCRules::roundText(disk) + QStringLiteral(" MB");
    const QString zero = QStringLiteral("$0.000000");
    db.accrued = usage && usage->totalCostFormatted ? *usage->totalCostFormatted : zero;
    // This flag drives the projection, the minutes line and the footer, so they switch together.
    // It can be true only when usage is present, since minutes is 0 otherwise; the dereference on
    // the next line relies on that.
    const bool some = minutes > 0;
    // Cost per minute times the 43,200 minutes of 30 days: 0.03 over 60 minutes is 0.0005 a minute
    // and projects to 21.60.
    db.projected = some ? usage->totalCost.value_or(0) / minutes * 60 * 24 * 30 : 0;
    db.projection = SCRules::money(db.projected, 2);
    db.minutesLine = some ? SCRules::num(minutes) + QStringLiteral(" min") : QStringLiteral("MINUTES");
    // Takes the server's formatted cost unchanged, or the zero text when the cost or its text is
    // absent. The check of usage stays with the callers, because they dereference it to pass the
    // argument.
    auto line = [&](const std::optional<SCCost>& c) { return c && c->costFormatted ? *c->costFormatted : zero; };
    db.breakdown = {{QStringLiteral("Compute (vCPU)"), usage ? line(usage->cpu) : zero},
                    {QStringLiteral("Memory (RAM)"), usage ? line(usage->memory) : zero},
                    {QStringLiteral("Storage Volume"), usage ? line(usage->disk) : zero}};
    db.footer = some ? QStringLiteral("Based on ") + SCRules::num(minutes) + QStringLiteral(" minutes of usage this billing period.")
                     : QStringLiteral("No usage data available yet.");
    return db;
}

} // namespace SCUsageModel
