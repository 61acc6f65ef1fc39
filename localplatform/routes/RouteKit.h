#pragma once

#include "SampleData.h"
#include "Server.h"
#include "State.h"

#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace lp {

// Small helpers shared by the route files.

// 401 {"message":"Unauthorized"}
Reply unauthorized();
// 403 {"message":"Forbidden"}
Reply forbidden();
// 404 {"message": text}
Reply notFound(const QString& text = QStringLiteral("Not found"));
// 400 {"message": text}
Reply badRequest(const QString& text);
// 404 for a workspace that has no Mesh network (yet).
Reply noMesh();

// The workspace a route names ("{ws}"), found the way every area's routes
// find it: 404 "Workspace not found" when the caller has none with that slug,
// and, when the route is for owners, 403 with the route's own text.
//
//     const WorkspaceAccess w = findWorkspace(state, p.at(0), QStringLiteral("Only the owner can ..."));
//     if (!w)
//         return *w.refusal;
struct WorkspaceAccess {
    qsizetype index = -1;
    QJsonObject record;
    std::optional<Reply> refusal;
    explicit operator bool() const { return !refusal; }
};
WorkspaceAccess findWorkspace(const State& state, const QString& slug);
WorkspaceAccess findOwnedWorkspace(const State& state, const QString& slug, const QString& notOwnerText);
// The caller owns the workspace or is one of its admins (403 otherwise).
WorkspaceAccess findManagedWorkspace(const State& state, const QString& slug, const QString& notManagerText);
// Whether the caller owns the workspace record or is one of its admins.
bool managesWorkspace(const QJsonObject& workspace);

// The managed database a route names ("{ws}", "{db}"), found the way every
// database route finds it: 404 "Workspace not found", then 404 "Database not
// found".
struct DatabaseAccess {
    WorkspaceAccess workspace;
    QJsonObject record;
    std::optional<Reply> refusal;
    explicit operator bool() const { return !refusal; }
};
DatabaseAccess findDatabase(const State& state, const QString& ws, const QString& db);

// The fields of a JSON request body, checked one by one. The first field
// that fails decides the reply (400 {"message": its text}); later checks
// change nothing.
//
//     Body body(r);
//     const QString name = body.text("name", QStringLiteral("Name is required."));
//     const bool on = body.flag("pinned", QStringLiteral("pinned must be true or false."));
//     if (!body.ok())
//         return body.refusal();
class Body {
public:
    explicit Body(const Request& r);

    // A string that is not empty once trimmed (returned trimmed); at most
    // maxLength characters when given (tooLongText then).
    QString text(const QString& key, const QString& missingText, int maxLength = -1,
                 const QString& tooLongText = QString());
    // An integral number.
    qint64 integer(const QString& key, const QString& badText);
    bool flag(const QString& key, const QString& badText);
    // A string that is one of `allowed`, compared as sent.
    QString oneOf(const QString& key, const QStringList& allowed, const QString& badText);
    // A string, compared as sent (no trimming); "" when absent.
    QString raw(const QString& key) const;

    bool ok() const { return !m_refusal; }
    Reply refusal() const { return m_refusal.value_or(Reply::message(400, QStringLiteral("Bad request"))); }

private:
    void refuse(const QString& text);

    QJsonObject m_json;
    std::optional<Reply> m_refusal;
};

// A route on the service it names (its first two parameters, "{ws}" and
// "{svc}"), found the way every service route finds it: the handler runs for
// a known service, a signed-in caller and nothing else (401, then 404
// "Service not found"). RouteTable::service and serviceStream add them.
using ServiceHandler = std::function<Reply(const Request&, const Params&, const CanvasService&)>;
using ServiceStreamHandler = std::function<Stream(const Request&, const Params&, const CanvasService&)>;

// One resource's routes, installed one line each with the access rule stated
// once: signed-in callers (401 otherwise), administrators only (403 for
// anyone else), or open (the sign-in itself and the pages a browser opens,
// which check what they need on their own). An area's install function loads
// its state and installs each resource from a function of its own that
// takes the table. Every route of the platform is added through a table.
//
//     RouteTable t(server, state);
//     t.get(QStringLiteral("/api/remote/servers"), [&sv](const Request&, const Params&) { ... });
//     t.service("GET", base + QStringLiteral("/volumes"), [](const Request&, const Params&, const CanvasService&) { ... });
class RouteTable {
public:
    enum class Access { Open, SignedIn, Admin };
    RouteTable(Server& server, const State& state, Access access = Access::SignedIn);

    void get(const QString& path, Server::Handler h) { add("GET", path, std::move(h)); }
    void post(const QString& path, Server::Handler h) { add("POST", path, std::move(h)); }
    void put(const QString& path, Server::Handler h) { add("PUT", path, std::move(h)); }
    void patch(const QString& path, Server::Handler h) { add("PATCH", path, std::move(h)); }
    void del(const QString& path, Server::Handler h) { add("DELETE", path, std::move(h)); }
    // A route on the service the path names: signed-in callers.
    void service(const QByteArray& method, const QString& path, ServiceHandler h);
    // A streamed (server-sent events) route, with the table's access rule.
    void stream(const QByteArray& method, const QString& path, Server::StreamHandler h);
    // A streamed route on the service the path names.
    void serviceStream(const QByteArray& method, const QString& path, ServiceStreamHandler h);
    // A route whose body is taken in as it arrives (the body of a caller
    // without a token is read and dropped, then 401).
    void intake(const QByteArray& method, const QString& path, Server::IntakeHandler h);

    Server& server() const { return m_server; }
    const State& state() const { return m_state; }

private:
    void add(const QByteArray& method, const QString& path, Server::Handler h);

    Server& m_server;
    const State& m_state;
    Access m_access;
};

// The index of the element of `list` whose "id" is `id`, or -1 (a list of
// records: SampleData's indexOfId).
qsizetype indexOfId(const QJsonArray& list, const QString& id);
// A JSON number with no fraction (and finite).
bool isWhole(const QJsonValue& v);
// Whether the caller may change the workspace's Mesh network: its owner or
// an admin, by the workspace record or the neighbours' Mesh status.
bool managesMesh(const State& state, const QString& ws);

} // namespace lp
