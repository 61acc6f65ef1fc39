/*
 * Fills the service settings state from one JSON resource, copying each section into its own
 * container. Call it once on a fresh state: nothing is cleared, and while sets and hashes replace
 * equal keys, the branch list would gain every name again.
 */
#include "ServiceConfigState.h"

#include "SampleData.h"

namespace lp {

void ServiceConfigState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/serviceconfig.json"));
    for (const QJsonValue& v : all.value(QStringLiteral("proWorkspaces")).toArray())
        proWorkspaces.insert(v.toString());
    const QJsonObject sn = all.value(QStringLiteral("serviceNodes")).toObject();
    for (auto it = sn.begin(); it != sn.end(); ++it)
        serviceNodes.insert(it.key(), it.value().toString());
    const QJsonObject cf = all.value(QStringLiteral("configs")).toObject();
    for (auto it = cf.begin(); it != cf.end(); ++it)
        configs.insert(it.key(), it.value().toObject());
    for (const QJsonValue& v : all.value(QStringLiteral("branches")).toArray())
        branches.append(v.toString());
    const QJsonObject sc = all.value(QStringLiteral("scans")).toObject();
    for (auto it = sc.begin(); it != sc.end(); ++it)
        scans.insert(it.key(), it.value().toObject());
    // The "collaborators" section fills `repos`, so its keys are repository addresses rather than
    // service keys.
    const QJsonObject rp = all.value(QStringLiteral("collaborators")).toObject();
    for (auto it = rp.begin(); it != rp.end(); ++it)
        repos.insert(it.key(), it.value().toObject());
}

} // namespace lp
