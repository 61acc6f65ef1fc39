#include "ShellState.h"

#include "SampleData.h"

namespace lp {

void ShellState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/shell.json"));
    usageLimits = all.value(QStringLiteral("usageLimits")).toObject();
    subscription = all.value(QStringLiteral("subscription")).toObject();
    meshWorkspaces = all.value(QStringLiteral("meshWorkspaces")).toArray();
    const QJsonObject status = all.value(QStringLiteral("meshStatus")).toObject();
    for (auto it = status.begin(); it != status.end(); ++it)
        meshStatus.insert(it.key(), it.value().toObject());
    audit = all.value(QStringLiteral("audit")).toArray();
    activity = all.value(QStringLiteral("activity")).toArray();
}

QString ShellState::plan() const
{
    return subscription.value(QStringLiteral("subscription")).toObject().value(QStringLiteral("plan")).toString();
}

double ShellState::walletBalance() const
{
    return subscription.value(QStringLiteral("wallet")).toObject().value(QStringLiteral("balance")).toDouble(0);
}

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
