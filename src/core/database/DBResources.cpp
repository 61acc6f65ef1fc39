/*
 * Holds the logic of choosing CPU and memory sizes. The selection is a pair of indexes into the
 * step tables, and the price, the texts, the request body and the dirty test are all worked out
 * from it on demand through `cpu()` and `mem()`. The current limits are kept apart as plain
 * values. Loading limits moves both sides, while a save's outcome touches the current limits at
 * most and ends the busy state.
 */
#include "core/database/DBResources.h"

#include "core/Fmt.h"
#include "core/ResourceSteps.h"
#include "core/records/CurrentSubscription.h"

#include <algorithm>
#include <cmath>

int DBResources::cpuCount() { return int(ResourceSteps::cpu().size()); }
int DBResources::memCount() { return int(ResourceSteps::mem().size()); }

QStringList DBResources::cpuLabels()
{
    QStringList out;
    for (double v : ResourceSteps::cpu())
        out.append(ResourceSteps::cpuLabel(v));
    return out;
}

QStringList DBResources::memLabels()
{
    QStringList out;
    for (double v : ResourceSteps::mem())
        out.append(ResourceSteps::memLabel(v));
    return out;
}

// The index is clamped on reading too, because the field is public and can be set without the
// setter. The table must not be empty, or the clamp's bounds would cross.
double DBResources::cpu() const { return ResourceSteps::cpu().at(std::clamp(cpuIdx, 0, cpuCount() - 1)); }

qint64 DBResources::mem() const
{
    // The memory steps are whole numbers of MB well inside the range.
    return Fmt::truncToInt64(ResourceSteps::mem().at(std::clamp(memIdx, 0, memCount() - 1))).value_or(0);
}

void DBResources::setCpuIdx(int index) { cpuIdx = std::clamp(index, 0, cpuCount() - 1); }
void DBResources::setMemIdx(int index) { memIdx = std::clamp(index, 0, memCount() - 1); }

QString DBResources::cpuText() const { return ResourceSteps::cpuLabel(cpu()); }
QString DBResources::memText() const { return memLabel(mem()); }
QString DBResources::memLabel(qint64 mb) { return ResourceSteps::memLabel(double(mb)); }

double DBResources::monthly() const { return ResourceSteps::monthly(cpu(), double(mem())); }
QString DBResources::monthlyText() const { return QStringLiteral("$") + Fmt::fixed(monthly(), 2); }

// Compares values, not indexes: a server limit that lies between two steps selects the nearest one
// but stays current as sent, so the card is dirty right after loading.
bool DBResources::dirty() const { return cpu() != curCpu || mem() != curMem; }

QString DBResources::confirmTitle() const
{
    return QStringLiteral("Apply ") + cpuText() + QStringLiteral(" and ") + memText() + QStringLiteral("?");
}

QString DBResources::confirmMessage()
{
    return QStringLiteral("A running database is recreated with the new limits; open connections are dropped for a "
                          "moment.");
}

QJsonObject DBResources::body() const { return {{"memoryLimitMB", mem()}, {"cpuLimit", cpu()}}; }

void DBResources::applyPlan(const std::optional<CurrentSubscription>& reply)
{
    // A missing reply gives false, not absent, so a failed load counts as read and not PRO.
    isPro = reply && reply->subscription && reply->subscription->plan == QStringLiteral("PRO");
}

void DBResources::applyLimits(bool hasSettings, std::optional<double> memoryLimitMB, std::optional<double> cpuLimit)
{
    if (!hasSettings)
        return;
    // Value and index are set as a pair. Index 1 has to remain the 1024 MB step, and below the 1
    // vCPU step, or a database on the defaults would look changed.
    if (!memoryLimitMB) {
        curMem = 1024;
        memIdx = 1;
    } else if (*memoryLimitMB > 0) {
        // A limit of 2048.7 becomes current as 2048.
        if (const auto whole = Fmt::truncToInt64(*memoryLimitMB)) {
            curMem = *whole;
            memIdx = ResourceSteps::nearest(ResourceSteps::mem(), *memoryLimitMB);
        }
    }
    if (!cpuLimit) {
        curCpu = 1.0;
        cpuIdx = 1;
    } else if (*cpuLimit > 0) {
        curCpu = *cpuLimit;
        cpuIdx = ResourceSteps::nearest(ResourceSteps::cpu(), *cpuLimit);
    }
}

void DBResources::applySaved(const DBResourcesReply& reply)
{
    // The fallback reads the selection as it is when the reply arrives, so it matches what was
    // sent only if the selection has not moved since.
    if (!reply.memoryLimitMB)
        curMem = mem();
    else if (const auto whole = Fmt::truncToInt64(*reply.memoryLimitMB))
        curMem = *whole;
    curCpu = reply.cpuLimit.value_or(cpu());
    notice = reply.applied == true ? QStringLiteral("Applied — database recreated with new limits.")
                                   : QStringLiteral("Saved. Start the database to apply.");
    busy = false;
}

void DBResources::applyFailure(const QString& text)
{
    // The current limits and the selection stay as they are, so an unsaved choice remains dirty
    // and can be sent again.
    error = text.isEmpty() ? QStringLiteral("Failed to update resources") : text;
    busy = false;
}
