/*
 * Gives route handlers ready-made JSON replies, workspace and database lookups, request body
 * checks and the access checks put around handlers. A lookup or body check never throws a refusal:
 * it stores a Reply that the handler tests for and returns itself. RouteTable wraps a handler
 * once, when the route is added, and the wrapper then runs its check on each request before the
 * handler. Service routes add a second layer that looks up the service after the sign-in check.
 * The wrappers and the table keep references to State, so it must outlive the registered routes.
 */
#include "RouteKit.h"

#include <cmath>

namespace lp {

Reply unauthorized()
{
    return Reply::message(401, QStringLiteral("Unauthorized"));
}

Reply forbidden()
{
    return Reply::message(403, QStringLiteral("Forbidden"));
}

// The first match wins when ids repeat. An element that is no object, or has no string "id", reads
// as "" and so matches only an empty id.
qsizetype indexOfId(const QJsonArray& list, const QString& id)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            return i;
    return -1;
}

// 3 and 3.0 pass, 3.5 and the string "3" do not. Unlike Body::integer it sets no limit on size, so
// check the range before casting.
bool isWhole(const QJsonValue& v)
{
    return v.isDouble() && std::isfinite(v.toDouble()) && v.toDouble() == std::trunc(v.toDouble());
}

bool managesMesh(const State& state, const QString& ws)
{
    const qsizetype i = state.workspaces.indexOf(ws);
    // An unknown slug passes an empty record instead of stopping here, so the role can still come
    // from the neighbours' entry for that slug.
    const QString r = MeshState::roleFor(i >= 0 ? state.workspaces.at(i) : QJsonObject{}, state.neighbours.meshRoles.value(ws));
    return r == QLatin1String("owner") || r == QLatin1String("admin");
}

Reply notFound(const QString& text)
{
    return Reply::message(404, text);
}

Reply badRequest(const QString& text)
{
    return Reply::message(400, text);
}

Reply noMesh()
{
    return notFound(QStringLiteral("Mesh isn't available in this workspace yet."));
}

WorkspaceAccess findWorkspace(const State& state, const QString& slug)
{
    WorkspaceAccess a;
    a.index = state.workspaces.indexOf(slug);
    if (a.index < 0)
        a.refusal = notFound(QStringLiteral("Workspace not found"));
    else
        a.record = state.workspaces.at(a.index);
    return a;
}

WorkspaceAccess findOwnedWorkspace(const State& state, const QString& slug, const QString& notOwnerText)
{
    WorkspaceAccess a = findWorkspace(state, slug);
    // The test of a comes first so that a 404 is kept and an index of -1 never reaches isOwned.
    if (a && !state.workspaces.isOwned(a.index))
        a.refusal = Reply::message(403, notOwnerText);
    return a;
}

// Missing fields read as false and "", so an empty record manages nothing.
bool managesWorkspace(const QJsonObject& workspace)
{
    return workspace.value(QStringLiteral("isOwner")).toBool()
           || workspace.value(QStringLiteral("role")).toString() == QLatin1String("admin");
}

WorkspaceAccess findManagedWorkspace(const State& state, const QString& slug, const QString& notManagerText)
{
    WorkspaceAccess a = findWorkspace(state, slug);
    if (a && !managesWorkspace(a.record))
        a.refusal = Reply::message(403, notManagerText);
    return a;
}

DatabaseAccess findDatabase(const State& state, const QString& ws, const QString& db)
{
    DatabaseAccess a;
    a.workspace = findWorkspace(state, ws);
    if (!a.workspace) {
        // Copied up so that callers need to test only the outer object. When just the database is
        // missing, workspace stays filled in.
        a.refusal = a.workspace.refusal;
        return a;
    }
    const CanvasDatabase* record = state.canvas.database(ws, db);
    if (!record) {
        a.refusal = notFound(QStringLiteral("Database not found"));
        return a;
    }
    a.record = record->toJson();
    return a;
}

Body::Body(const Request& r) : m_json(r.json()) {}

void Body::refuse(const QString& text)
{
    if (!m_refusal)
        m_refusal = badRequest(text);
}

// The length is measured after trimming, in UTF-16 units: "  ab  " passes a maxLength of 2 as
// "ab". A negative maxLength turns the limit off.
QString Body::text(const QString& key, const QString& missingText, int maxLength, const QString& tooLongText)
{
    const QJsonValue v = m_json.value(key);
    const QString t = v.toString().trimmed();
    if (!v.isString() || t.isEmpty()) {
        refuse(missingText);
        return {};
    }
    if (maxLength >= 0 && t.size() > maxLength) {
        refuse(tooLongText);
        return {};
    }
    return t;
}

// 2.0 gives 2, while 2.5, "2" and a missing key are refused. The size limit also keeps the cast to
// qint64 in range. A refused field returns 0, just like a sent 0, so check ok() before using the
// result.
qint64 Body::integer(const QString& key, const QString& badText)
{
    const QJsonValue v = m_json.value(key);
    const double d = v.toDouble();
    // Integral and exactly representable (|d| < 2^53).
    if (!v.isDouble() || d != std::floor(d) || std::fabs(d) >= 9007199254740992.0) {
        refuse(badText);
        return 0;
    }
    return qint64(d);
}

// Nothing is converted: 1, "true" and a missing key are all refused, and the false returned then
// means nothing until ok() is checked.
bool Body::flag(const QString& key, const QString& badText)
{
    const QJsonValue v = m_json.value(key);
    if (!v.isBool()) {
        refuse(badText);
        return false;
    }
    return v.toBool();
}

QString Body::oneOf(const QString& key, const QStringList& allowed, const QString& badText)
{
    const QJsonValue v = m_json.value(key);
    if (!v.isString() || !allowed.contains(v.toString())) {
        refuse(badText);
        return {};
    }
    return v.toString();
}

// Never records a refusal; a value that is not a string also gives "", so callers can't tell it
// from an absent one.
QString Body::raw(const QString& key) const { return m_json.value(key).toString(); }

namespace {

// Relies on the path having the workspace as its first parameter and the service as its second.
// The result is null when there is no such service.
const CanvasService* namedService(const State& state, const Params& p)
{
    return state.canvas.service(p.at(0), p.at(1));
}

Reply serviceNotFound()
{
    return notFound(QStringLiteral("Service not found"));
}

// A refusal sent as a stream route's answer.
Stream refusalStream(const Reply& r)
{
    Stream s;
    s.status = r.status;
    s.headers.emplaceBack("Content-Type", "application/json");
    // The whole JSON body goes out as a single chunk, under the refusal's own status and content
    // type.
    s.chunks.append({0, r.body});
    return s;
}

// The token checks the route tables wrap their handlers in.

Server::Handler signedIn(const State& state, Server::Handler h)
{
    return [&state, h = std::move(h)](const Request& r, const Params& p) {
        if (!state.auth.authorized(r))
            return unauthorized();
        return h(r, p);
    };
}

Server::Handler adminOnly(const State& state, Server::Handler h)
{
    return [&state, h = std::move(h)](const Request& r, const Params& p) {
        bool admin = false;
        // authorized fills in admin as well, so one call settles both questions: 401 without a
        // valid sign-in, then 403 for a caller who is not an administrator.
        if (!state.auth.authorized(r, &admin))
            return unauthorized();
        if (!admin)
            return forbidden();
        return h(r, p);
    };
}

Server::StreamHandler signedInStream(const State& state, Server::StreamHandler h)
{
    return [&state, h = std::move(h)](const Request& r, const Params& p) {
        if (!state.auth.authorized(r))
            return refusalStream(unauthorized());
        return h(r, p);
    };
}

Server::IntakeHandler signedInIntake(const State& state, Server::IntakeHandler h)
{
    return [&state, h = std::move(h)](const Request& r, const Params& p) {
        if (!state.auth.authorized(r))
            return Intake::refuse(unauthorized());
        return h(r, p);
    };
}

Server::Handler onService(const State& state, ServiceHandler h)
{
    // signedIn is the outer layer, so a caller without a token gets 401 whether or not the service
    // exists. The lookup runs per request, not at installation, so it sees the services of that
    // moment.
    return signedIn(state, [&state, h = std::move(h)](const Request& r, const Params& p) {
        const CanvasService* svc = namedService(state, p);
        if (!svc)
            return serviceNotFound();
        return h(r, p, *svc);
    });
}

Server::StreamHandler onServiceStream(const State& state, ServiceStreamHandler h)
{
    return signedInStream(state, [&state, h = std::move(h)](const Request& r, const Params& p) {
        const CanvasService* svc = namedService(state, p);
        if (!svc)
            return refusalStream(serviceNotFound());
        return h(r, p, *svc);
    });
}

} // namespace

RouteTable::RouteTable(Server& server, const State& state, Access access)
    : m_server(server), m_state(state), m_access(access)
{
}

void RouteTable::add(const QByteArray& method, const QString& path, Server::Handler h)
{
    // There is no default case: a new Access value needs its own case here, or its routes would
    // not be registered.
    switch (m_access) {
    case Access::Open:
        m_server.route(method, path, std::move(h));
        return;
    case Access::SignedIn:
        m_server.route(method, path, signedIn(m_state, std::move(h)));
        return;
    case Access::Admin:
        m_server.route(method, path, adminOnly(m_state, std::move(h)));
        return;
    }
}

void RouteTable::service(const QByteArray& method, const QString& path, ServiceHandler h)
{
    // onService checks only for a signed-in caller, whatever the table's rule is, so tables with
    // another rule must not use it. Q_ASSERT checks this only in builds that keep assertions on.
    Q_ASSERT(m_access == Access::SignedIn);
    m_server.route(method, path, onService(m_state, std::move(h)));
}

void RouteTable::stream(const QByteArray& method, const QString& path, Server::StreamHandler h)
{
    // Streams have no administrator wrapper; an Admin table would get just the signed-in check.
    Q_ASSERT(m_access != Access::Admin);
    m_server.stream(method, path, m_access == Access::Open ? std::move(h) : signedInStream(m_state, std::move(h)));
}

void RouteTable::serviceStream(const QByteArray& method, const QString& path, ServiceStreamHandler h)
{
    Q_ASSERT(m_access == Access::SignedIn);
    m_server.stream(method, path, onServiceStream(m_state, std::move(h)));
}

void RouteTable::intake(const QByteArray& method, const QString& path, Server::IntakeHandler h)
{
    Q_ASSERT(m_access == Access::SignedIn);
    m_server.intake(method, path, signedInIntake(m_state, std::move(h)));
}

} // namespace lp
