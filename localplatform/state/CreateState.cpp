/*
 * Fills the create menu's data from a JSON resource and answers lookups by scanning its arrays,
 * with an empty object for "not found".
 */
#include "CreateState.h"

#include "SampleData.h"

namespace lp {

void CreateState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/create.json"));
    const QJsonObject gh = all.value(QStringLiteral("github")).toObject();
    // Only an explicit false disconnects; a missing or non-boolean value counts as connected.
    githubConnected = gh.value(QStringLiteral("connected")).toBool(true);
    githubUser = gh.value(QStringLiteral("username")).toString();
    repos = all.value(QStringLiteral("repos")).toArray();
    const QJsonObject b = all.value(QStringLiteral("branches")).toObject();
    for (auto it = b.begin(); it != b.end(); ++it)
        branches.insert(it.key(), it.value().toArray());
    locations = all.value(QStringLiteral("locations")).toArray();
    templates = all.value(QStringLiteral("templates")).toArray();
}

QJsonObject CreateState::repo(const QString& owner, const QString& name) const
{
    for (const QJsonValue& v : repos) {
        const QJsonObject r = v.toObject();
        const QString full = r.value(QStringLiteral("fullName")).toString();
        // The owner is the part of fullName before the first slash, "acme" in "acme/shop". Both
        // comparisons are case-sensitive.
        if (r.value(QStringLiteral("name")).toString() == name && full.section(QLatin1Char('/'), 0, 0) == owner)
            return r;
    }
    return {};
}

QJsonObject CreateState::location(const QString& id) const
{
    for (const QJsonValue& v : locations) {
        const QJsonObject l = v.toObject();
        // Without contains(), a record that has no id would match an empty id, because toString()
        // gives empty text for a missing value.
        if (l.contains(QStringLiteral("id")) && l.value(QStringLiteral("id")).toString() == id)
            return l;
    }
    return {};
}

bool CreateState::hasTemplate(const QString& id) const { return !templateRecord(id).isEmpty(); }

QJsonObject CreateState::templateRecord(const QString& id) const
{
    for (const QJsonValue& v : templates)
        if (v.toObject().value(QStringLiteral("id")).toString() == id)
            return v.toObject();
    return {};
}

// One counter serves every prefix: "svc-" and then "db-" on a fresh state give "svc-new-1" and
// "db-new-2".
QString CreateState::newId(const QString& prefix) { return prefix + QStringLiteral("new-") + QString::number(nextId++); }

} // namespace lp
