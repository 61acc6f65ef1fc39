#include "DatabaseSettingsState.h"

#include "State.h"

#include <QJsonArray>

namespace lp {

namespace {

// The workspace and slug of the database with `id` now (it may have been
// renamed or moved meanwhile); false when it is gone.
bool locate(const State& state, const QString& id, QString* ws, QString* slug)
{
    for (auto it = state.canvas.projects.begin(); it != state.canvas.projects.end(); ++it) {
        for (const QJsonValue& v : it->databases) {
            const QJsonObject r = v.toObject();
            if (r.value(QStringLiteral("id")).toString() == id) {
                *ws = it.key();
                *slug = r.value(QStringLiteral("slug")).toString();
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool DatabaseSettingsState::finish(State& state, const QString& id)
{
    DatabaseSettingsState& me = state.databaseSettings;
    const auto it = me.running.find(id);
    if (it == me.running.end())
        return false;
    const Migration m = *it;
    me.running.erase(it);
    QString ws;
    QString slug;
    if (!locate(state, id, &ws, &slug))
        return true; // deleted while it moved
    DatabaseState& dbs = state.databases;
    if (m.target == me.failingNode) {
        me.lastFailure.insert(id, QJsonObject{{"message", me.failureText}});
        dbs.setStatus(ws, slug, QStringLiteral("running"));
        return true;
    }
    // The new node's name and country come from the locations on offer.
    QJsonObject location;
    for (const QJsonValue& v : state.create.locations)
        if (v.toObject().value(QStringLiteral("id")).toString() == m.target)
            location = v.toObject();
    const std::optional<QJsonObject> record = dbs.find(ws, slug);
    if (!record)
        return true;
    DatabaseState::Extra& extra = dbs.extra(*record);
    extra.nodeId = m.target;
    extra.nodeName = location.value(QStringLiteral("name")).toString(m.target);
    const QString country = location.value(QStringLiteral("countryCode")).toString();
    edit(state, ws, slug, [&](QJsonObject& r) {
        if (country.isEmpty())
            r.remove(QStringLiteral("countryCode"));
        else
            r.insert(QStringLiteral("countryCode"), country); // "own" for a server of the user's own
    });
    dbs.setStatus(ws, slug, QStringLiteral("running"));
    return true;
}

bool DatabaseSettingsState::edit(State& state, const QString& ws, const QString& slug,
                                 const std::function<void(QJsonObject&)>& f)
{
    if (!state.canvas.projects.contains(ws))
        return false;
    QJsonArray& list = state.canvas.project(ws).databases;
    const qsizetype i = CanvasState::indexOf(list, slug);
    if (i < 0)
        return false;
    QJsonObject r = list.at(i).toObject();
    f(r);
    list.replace(i, r);
    return true;
}

} // namespace lp
