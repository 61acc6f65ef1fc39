/*
 * Fills the editable state of the settings tab from a service record and turns it back into
 * request bodies, prices and display lists. apply() keeps the record in `svc` and copies it into
 * the fields; the body builders later read those fields, and buildBody() also compares them with
 * the kept record. Until a record is there, the name and the repository question fall back to the
 * canvas node. No request is sent from here.
 */
#include "core/Text.h"
#include "core/serviceconfig/SettingsForm.h"

#include <QJsonValue>

#include <cmath>

void SettingsForm::apply(const SFService& s)
{
    svc = s;
    name = s.name;
    desc = s.description.value_or(QString());
    startCmd = s.startCommand.value_or(QString());
    branch = s.branch.value_or(QStringLiteral("main"));
    buildCmd = s.buildCommand.value_or(QString());
    dockerfile = s.dockerfilePath.value_or(QString());
    autoDeploy = s.autoDeployEnabled.value_or(false);
    prPreview = s.prPreviewEnabled.value_or(false);
    hcPath = s.healthCheckPath.value_or(QString());
    hcInt = s.healthCheckInterval.value_or(10);
    hcTo = s.healthCheckTimeout.value_or(3);
    hcRetry = s.healthCheckRetries.value_or(5);
    // A missing, non-finite or non-positive limit leaves the index as it was: a first load stays
    // on step 0, a later one on the step already chosen.
    if (s.cpuLimit && std::isfinite(*s.cpuLimit) && *s.cpuLimit > 0)
        cpuIdx = SFSteps::nearest(SFSteps::cpu(), *s.cpuLimit);
    if (s.memoryLimit && std::isfinite(*s.memoryLimit) && *s.memoryLimit > 0)
        memIdx = SFSteps::nearest(SFSteps::mem(), *s.memoryLimit);
    regUrl = s.registryUrl.value_or(QString());
    regUser = s.registryUsername.value_or(QString());
}

bool SettingsForm::isRepo(const CanvasNode& node) const
{
    // An address present in the record decides alone, even when it is empty; the canvas item is
    // asked only when the record has none.
    if (svc && svc->repoUrl)
        return !svc->repoUrl->isEmpty();
    if (const ServiceItem* item = node.service(); item && item->repoUrl)
        return !item->repoUrl->isEmpty();
    return false;
}

double SettingsForm::fullMo() const
{
    // Memory steps are megabytes, so 512 counts as 0.5 of the gigabyte price. Both indexes must
    // lie inside their step tables.
    return SFSteps::cpu().at(cpuIdx) * SFSteps::vcpuMonth + SFSteps::mem().at(memIdx) / 1024 * SFSteps::gbMonth;
}

std::optional<double> SettingsForm::liveFrom(const Metrics& m)
{
    if (m.hasMetrics != true)
        return std::nullopt;
    const double v = m.cpuPercent.value_or(0) / 100 * SFSteps::vcpuMonth + m.memoryMB.value_or(0) / 1024 * SFSteps::gbMonth;
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

QString SettingsForm::serviceName(const CanvasNode& node) const { return svc ? svc->name : node.name(); }

QString SettingsForm::regionText(const CanvasNode& node) const
{
    if (const ServiceItem* item = node.service(); item && item->nodeName)
        return *item->nodeName;
    if (nodeId)
        return QStringLiteral("Unknown");
    return QStringLiteral("EU-Central · Frankfurt");
}

QStringList SettingsForm::branchChoices() const
{
    QStringList out{branch};
    for (const QString& b : branches)
        if (b != branch)
            out.append(b);
    return out;
}

QJsonObject SettingsForm::generalBody() const { return {{"name", name}, {"description", desc}}; }

QJsonObject SettingsForm::buildBody(bool repo) const
{
    QJsonObject o{{"startCommand", startCmd}, {"branch", branch}};
    if (repo) {
        const QString storedBuild = svc ? svc->buildCommand.value_or(QString()) : QString();
        const QString storedDockerfile = svc ? svc->dockerfilePath.value_or(QString()) : QString();
        // Sent only when it differs from the stored text, so an untouched command stays out of the
        // request, while a cleared one goes out as an empty string.
        if (buildCmd != storedBuild)
            o.insert(QStringLiteral("buildCommand"), buildCmd);
        if (dockerfile != storedDockerfile && !dockerfile.isEmpty())
            o.insert(QStringLiteral("dockerfilePath"), dockerfile);
    }
    return o;
}

QJsonObject SettingsForm::healthBody() const
{
    // An empty path goes out as JSON null, not as an empty string.
    return {{"healthCheckPath", hcPath.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(hcPath)},
            {"healthCheckInterval", hcInt},
            {"healthCheckTimeout", hcTo},
            {"healthCheckRetries", hcRetry}};
}

QJsonObject SettingsForm::resourcesBody() const
{
    // The memory steps are whole megabytes (table constants).
    return {{"memoryLimit", qint64(SFSteps::mem().at(memIdx))}, {"cpuLimit", SFSteps::cpu().at(cpuIdx)}};
}

QString SettingsForm::registryHost() const { return Text::trimSpaceTab(regUrl); }

bool SettingsForm::hasStoredRegistry() const { return svc && svc->registryUrl && !svc->registryUrl->isEmpty(); }

std::pair<QList<SFLocation>, QList<SFLocation>> SettingsForm::migrationOffer() const
{
    QList<SFLocation> regions;
    QList<SFLocation> own;
    for (const SFLocation& l : locations) {
        // Both sides can be unset, and two unset values compare equal: with no `nodeId`, the
        // location without an id is the one left out.
        if (l.id == nodeId)
            continue;
        (l.isOwn() ? own : regions).append(l);
    }
    return {regions, own};
}
