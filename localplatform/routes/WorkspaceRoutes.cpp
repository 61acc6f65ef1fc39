#include "RouteKit.h"
#include "Routes.h"

// Workspaces: the list, pinning, leaving, renaming, creating and deleting
// behind a confirmation code.
namespace lp {

namespace {

Reply badRequest(const QString& text) { return Reply::message(400, text); }

} // namespace

void installWorkspaceRoutes(Server& server, State& state)
{
    WorkspacesState& ws = state.workspaces;
    ws.load();

    server.route("GET", QStringLiteral("/api/projects"), signedIn(state, [&ws](const Request&, const Params&) {
                     return Reply::json(QJsonObject{{"projects", ws.projects}});
                 }));

    server.route("POST", QStringLiteral("/api/projects"), signedIn(state, [&ws](const Request& r, const Params&) {
                     const QJsonValue name = r.json().value(QStringLiteral("name"));
                     if (!name.isString() || name.toString().trimmed().isEmpty())
                         return badRequest(QStringLiteral("Name is required."));
                     if (name.toString().trimmed().size() > 64)
                         return badRequest(QStringLiteral("Name must be 64 characters or fewer."));
                     const QJsonObject created = ws.create(name.toString().trimmed());
                     return Reply::json(QJsonObject{{"project", WorkspacesState::brief(created)}}, 201);
                 }));

    server.route("PUT", QStringLiteral("/api/projects/{ws}/pin"),
                 signedIn(state, [&ws](const Request& r, const Params& p) {
                     const qsizetype i = ws.indexOf(p.at(0));
                     if (i < 0)
                         return notFound(QStringLiteral("Workspace not found"));
                     const QJsonValue pinned = r.json().value(QStringLiteral("pinned"));
                     if (!pinned.isBool())
                         return badRequest(QStringLiteral("pinned must be true or false."));
                     QJsonObject w = ws.at(i);
                     w.insert(QStringLiteral("pinned"), pinned.toBool());
                     ws.replace(i, w);
                     return Reply::json(QJsonObject{{"pinned", pinned.toBool()}});
                 }));

    server.route("POST", QStringLiteral("/api/projects/{ws}/leave"),
                 signedIn(state, [&ws](const Request&, const Params& p) {
                     const qsizetype i = ws.indexOf(p.at(0));
                     if (i < 0)
                         return notFound(QStringLiteral("Workspace not found"));
                     if (ws.isOwned(i))
                         return badRequest(QStringLiteral("Owners can't leave their own workspace. Transfer it first."));
                     ws.projects.removeAt(i);
                     return Reply::json(QJsonObject{{"ok", true}});
                 }));

    server.route("PATCH", QStringLiteral("/api/projects/{ws}"),
                 signedIn(state, [&state, &ws](const Request& r, const Params& p) {
                     const qsizetype i = ws.indexOf(p.at(0));
                     if (i < 0)
                         return notFound(QStringLiteral("Workspace not found"));
                     if (!ws.isOwned(i))
                         return Reply::message(403, QStringLiteral("Only the owner can rename this workspace."));
                     const QJsonValue nameValue = r.json().value(QStringLiteral("name"));
                     const QString name = nameValue.toString().trimmed();
                     if (!nameValue.isString() || name.isEmpty())
                         return badRequest(QStringLiteral("Name is required."));
                     if (name.size() > 64)
                         return badRequest(QStringLiteral("Name must be 64 characters or fewer."));
                     QJsonObject w = ws.at(i);
                     const QString oldSlug = w.value(QStringLiteral("slug")).toString();
                     const QString newSlug = ws.uniqueSlug(name, oldSlug);
                     w.insert(QStringLiteral("name"), name);
                     w.insert(QStringLiteral("slug"), newSlug);
                     ws.replace(i, w);
                     // The canvas keeps the workspace's services under its new slug.
                     if (newSlug != oldSlug && state.canvas.projects.contains(oldSlug))
                         state.canvas.projects.insert(newSlug, state.canvas.projects.take(oldSlug));
                     return Reply::json(QJsonObject{{"project", WorkspacesState::brief(w)}});
                 }));

    server.route("GET", QStringLiteral("/api/projects/{ws}/delete-code"),
                 signedIn(state, [&ws](const Request&, const Params& p) {
                     const qsizetype i = ws.indexOf(p.at(0));
                     if (i < 0)
                         return notFound(QStringLiteral("Workspace not found"));
                     if (!ws.isOwned(i))
                         return Reply::message(403, QStringLiteral("Only the owner can delete this workspace."));
                     const QJsonObject w = ws.at(i);
                     return Reply::json(QJsonObject{
                         {"confirmationCode", WorkspacesState::deleteCode(p.at(0))},
                         {"databaseCount", w.value(QStringLiteral("databaseCount")).toInt(0)},
                         {"serviceCount", w.value(QStringLiteral("serviceCount")).toInt(0)},
                         {"warning", "This permanently deletes the workspace and everything in it."},
                     });
                 }));

    server.route("DELETE", QStringLiteral("/api/projects/{ws}"),
                 signedIn(state, [&state, &ws](const Request& r, const Params& p) {
                     const qsizetype i = ws.indexOf(p.at(0));
                     if (i < 0)
                         return notFound(QStringLiteral("Workspace not found"));
                     if (!ws.isOwned(i))
                         return Reply::message(403, QStringLiteral("Only the owner can delete this workspace."));
                     if (r.json().value(QStringLiteral("confirmationText")).toString() != WorkspacesState::deleteCode(p.at(0)))
                         return badRequest(QStringLiteral("Confirmation code does not match."));
                     ws.projects.removeAt(i);
                     state.canvas.projects.remove(p.at(0));
                     return Reply::json(QJsonObject{{"ok", true}});
                 }));
}

} // namespace lp
