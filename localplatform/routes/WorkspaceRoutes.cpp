/*
 * Serves the /api/projects endpoints from the WorkspacesState inside the shared State. A handler
 * for a single workspace resolves the {ws} path segment first and returns the lookup's refusal if
 * that fails, then checks the body where it needs one, and only then changes the state, so a
 * refused request leaves everything as it was. Renaming and deleting also tell State, because
 * other areas keep things under the workspace's slug.
 */
#include "RouteKit.h"
#include "Routes.h"

// Workspaces: the list, pinning, leaving, renaming, creating and deleting
// behind a confirmation code.
namespace lp {

namespace {

// A workspace's name from a request body: required, at most 64 characters.
QString workspaceNameFrom(Body& body)
{
    // A missing or overlong name is recorded in the body rather than returned, so callers test
    // body.ok() before they use the result.
    return body.text(QStringLiteral("name"), QStringLiteral("Name is required."), 64,
                     QStringLiteral("Name must be 64 characters or fewer."));
}

// The caller's workspaces: the list, a new one, one pinned or left.
void installWorkspaceListRoutes(RouteTable& t, State& state)
{
    // The handlers outlive this function, but ws is a reference to a member of state, so what they
    // capture stays valid for as long as state does.
    WorkspacesState& ws = state.workspaces;
    t.get(QStringLiteral("/api/projects"), [&ws](const Request&, const Params&) {
        // Reads the list when the request arrives, so workspaces created, renamed or removed since
        // installation show up.
        return Reply::json(QJsonObject{{"projects", ws.projects}});
    });

    t.post(QStringLiteral("/api/projects"), [&ws](const Request& r, const Params&) {
        Body body(r);
        const QString name = workspaceNameFrom(body);
        if (!body.ok())
            return body.refusal();
        const QJsonObject created = ws.create(name);
        return Reply::json(QJsonObject{{"project", WorkspacesState::brief(created)}}, 201);
    });

    t.put(QStringLiteral("/api/projects/{ws}/pin"), [&state, &ws](const Request& r, const Params& p) {
        const WorkspaceAccess w = findWorkspace(state, p.at(0));
        // The refusal is dereferenced only when the access tests false; past this point the index
        // and record can be used.
        if (!w)
            return *w.refusal;
        Body body(r);
        const bool pinned = body.flag(QStringLiteral("pinned"), QStringLiteral("pinned must be true or false."));
        if (!body.ok())
            return body.refusal();
        ws.setPinned(w.index, pinned);
        return Reply::json(QJsonObject{{"pinned", pinned}});
    });

    t.post(QStringLiteral("/api/projects/{ws}/leave"), [&state, &ws](const Request&, const Params& p) {
        const WorkspaceAccess w = findWorkspace(state, p.at(0));
        if (!w)
            return *w.refusal;
        // Must come before the removal: leaving takes the entry out of the list just as deleting
        // does, so an owner would otherwise lose the workspace without the confirmation code.
        if (ws.isOwned(w.index))
            return badRequest(QStringLiteral("Owners can't leave their own workspace. Transfer it first."));
        ws.remove(w.index);
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

// What only a workspace's owner does: rename it, and delete it behind a
// confirmation code.
void installWorkspaceOwnerRoutes(RouteTable& t, State& state)
{
    WorkspacesState& ws = state.workspaces;
    // Local strings, so the handlers capture them by value; a reference would dangle once this
    // function returns.
    const QString notOwnerRename = QStringLiteral("Only the owner can rename this workspace.");
    const QString notOwnerDelete = QStringLiteral("Only the owner can delete this workspace.");
    t.patch(QStringLiteral("/api/projects/{ws}"), [&state, &ws, notOwnerRename](const Request& r, const Params& p) {
        const WorkspaceAccess w = findOwnedWorkspace(state, p.at(0), notOwnerRename);
        if (!w)
            return *w.refusal;
        Body body(r);
        const QString name = workspaceNameFrom(body);
        if (!body.ok())
            return body.refusal();
        // Taken before the rename, because workspaceRenamed needs both the old slug and the new
        // one.
        const QString oldSlug = w.record.value(QStringLiteral("slug")).toString();
        const QJsonObject renamed = ws.rename(w.index, name);
        // Other areas (the canvas) keep the workspace's things under its new slug.
        state.workspaceRenamed(oldSlug, renamed.value(QStringLiteral("slug")).toString());
        return Reply::json(QJsonObject{{"project", WorkspacesState::brief(renamed)}});
    });

    t.get(QStringLiteral("/api/projects/{ws}/delete-code"), [&state, notOwnerDelete](const Request&, const Params& p) {
        const WorkspaceAccess w = findOwnedWorkspace(state, p.at(0), notOwnerDelete);
        if (!w)
            return *w.refusal;
        // The code is computed from the path segment, and the delete handler computes it again
        // from its own, so this handler stores nothing between the two requests. A count missing
        // from the record is sent as 0.
        return Reply::json(QJsonObject{
            {"confirmationCode", WorkspacesState::deleteCode(p.at(0))},
            {"databaseCount", w.record.value(QStringLiteral("databaseCount")).toInt(0)},
            {"serviceCount", w.record.value(QStringLiteral("serviceCount")).toInt(0)},
            {"warning", "This permanently deletes the workspace and everything in it."},
        });
    });

    t.del(QStringLiteral("/api/projects/{ws}"), [&state, &ws, notOwnerDelete](const Request& r, const Params& p) {
        const WorkspaceAccess w = findOwnedWorkspace(state, p.at(0), notOwnerDelete);
        if (!w)
            return *w.refusal;
        // Checked after ownership, so someone who isn't the owner gets that refusal whatever code
        // they send, and before the removal, so a mismatch deletes nothing.
        if (Body(r).raw(QStringLiteral("confirmationText")) != WorkspacesState::deleteCode(p.at(0)))
            return badRequest(QStringLiteral("Confirmation code does not match."));
        ws.remove(w.index);
        state.workspaceDeleted(p.at(0));
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

} // namespace

void installWorkspaceRoutes(Server& server, State& state)
{
    // The workspaces are loaded before any handler is registered, so the first request already
    // finds them.
    state.workspaces.load();
    RouteTable t(server, state);
    installWorkspaceListRoutes(t, state);
    installWorkspaceOwnerRoutes(t, state);
}

} // namespace lp
