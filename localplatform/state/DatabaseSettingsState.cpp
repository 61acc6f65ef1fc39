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
        for (const CanvasDatabase& d : it->databases) {
            if (d.id == id) {
                *ws = it.key();
                *slug = d.slug;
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
    state.canvas.updateDatabase(ws, slug, [&](CanvasDatabase& d) {
        // "own" for a server of the user's own
        d.countryCode = country.isEmpty() ? std::nullopt : std::optional<QString>(country);
    });
    dbs.setStatus(ws, slug, QStringLiteral("running"));
    return true;
}

} // namespace lp
