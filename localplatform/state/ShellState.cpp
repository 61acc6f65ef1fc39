/*
 * Loads the signed-in window's sample data from one JSON resource and answers audit queries from
 * it.
 */
#include "ShellState.h"

#include "SampleData.h"

namespace lp {

void ShellState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/shell.json"));
    usageLimits = all.value(QStringLiteral("usageLimits")).toObject();
    meshWorkspaces = all.value(QStringLiteral("meshWorkspaces")).toArray();
    audit = all.value(QStringLiteral("audit")).toArray();
    activity = all.value(QStringLiteral("activity")).toArray();
}

// Stops at the first `limit` matches in stored order, so the result is newest first only as long
// as `audit` is; an empty `source` matches every record.
QJsonArray ShellState::auditFor(const QString& source, int limit) const
{
    QJsonArray out;
    for (const QJsonValue& v : audit) {
        if (out.size() >= limit)
            break;
        const QJsonObject r = v.toObject();
        if (source.isEmpty() || r.value(QStringLiteral("source")).toString() == source)
            out.append(r);
    }
    return out;
}

} // namespace lp
