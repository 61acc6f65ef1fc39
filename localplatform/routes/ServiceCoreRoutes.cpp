#include "RouteKit.h"
#include "Routes.h"

#include <QJsonArray>

// The core tabs of a node's drawer: a service's record, uptime, metrics and
// their history, usage, volumes, deployments and usage dashboard; a
// database's metrics and usage. Deploy and restart live with the canvas's
// node operations.
namespace lp {

namespace {

int hoursOf(const Request& r, int fallback)
{
    bool ok = false;
    const int h = r.queryItem(QStringLiteral("hours")).toInt(&ok);
    return ok && h > 0 && h <= 24 * 90 ? h : fallback;
}

// The list filters of the Deployments tab: search (message, hash, branch,
// author), status (active, inactive, failed, queued), environment, branch.
bool deploymentMatches(const Request& r, const QJsonObject& d)
{
    auto str = [&d](const char* k) { return d.value(QLatin1String(k)).toString(); };
    const QString search = r.queryItem(QStringLiteral("search"));
    if (!search.isEmpty()) {
        bool hit = false;
        for (const char* k : {"commitMessage", "commitHash", "branch", "author"})
            hit = hit || str(k).contains(search, Qt::CaseInsensitive);
        if (!hit)
            return false;
    }
    const QString status = r.queryItem(QStringLiteral("status"));
    const QString st = str("status");
    const bool active = d.value(QStringLiteral("isActive")).toBool();
    const bool failed = st == QLatin1String("failed") || st == QLatin1String("error");
    const bool queued = st == QLatin1String("queued") || st == QLatin1String("pending") ||
                        st == QLatin1String("cloning") || st == QLatin1String("building") ||
                        st == QLatin1String("deploying");
    if (status == QLatin1String("active") && !active)
        return false;
    if (status == QLatin1String("inactive") && (active || failed || queued))
        return false;
    if (status == QLatin1String("failed") && !failed)
        return false;
    if (status == QLatin1String("queued") && !queued)
        return false;
    const QString env = r.queryItem(QStringLiteral("environment"));
    if (!env.isEmpty() && str("environment") != env)
        return false;
    const QString branch = r.queryItem(QStringLiteral("branch"));
    return branch.isEmpty() || str("branch") == branch;
}

} // namespace

void installServiceCoreRoutes(Server& server, State& state)
{
    ServiceCoreState& core = state.servicecore;
    core.load();
    CanvasState& canvas = state.canvas;

    // A service route: 404 for an unknown service, else the handler with the
    // service's key and canvas record.
    using SvcHandler = std::function<Reply(const Request&, const QString& key, const QJsonObject& rec, const Params&)>;
    auto service = [&state](SvcHandler h) {
        return onService(state, [h](const Request& r, const Params& p, const CanvasService& svc) {
            return h(r, ServiceCoreState::key(p.at(0), p.at(1)), svc.toJson(), p);
        });
    };
    const QString S = QStringLiteral("/api/projects/{ws}/services/{svc}");

    server.route("GET", S + QStringLiteral("/uptime"),
                 service([&core](const Request& r, const QString& key, const QJsonObject&, const Params&) {
                     return Reply::json(core.uptime(key, hoursOf(r, 24)));
                 }));
    server.route("GET", S + QStringLiteral("/metrics"),
                 service([&core](const Request&, const QString& key, const QJsonObject& rec, const Params&) {
                     if (rec.value(QStringLiteral("status")).toString() != QLatin1String("running"))
                         return Reply::json(QJsonObject{{"hasMetrics", false}});
                     return Reply::json(core.metrics(key));
                 }));
    server.route("GET", S + QStringLiteral("/metrics/history"),
                 service([&core](const Request& r, const QString& key, const QJsonObject&, const Params&) {
                     return Reply::json(core.history(key, hoursOf(r, 24)));
                 }));
    server.route("GET", S + QStringLiteral("/usage"),
                 service([&core](const Request&, const QString& key, const QJsonObject&, const Params&) {
                     return Reply::json(core.usage(key));
                 }));
    server.route("GET", S + QStringLiteral("/deployments"),
                 service([&core](const Request& r, const QString& key, const QJsonObject& rec, const Params&) {
                     bool ok = false;
                     int limit = r.queryItem(QStringLiteral("limit")).toInt(&ok);
                     if (!ok || limit <= 0)
                         limit = 20;
                     QJsonArray all = core.deploymentsOf(key, rec);
                     QJsonArray out;
                     QJsonValue active(QJsonValue::Undefined);
                     for (const QJsonValue& v : all) {
                         if (v.toObject().value(QStringLiteral("isActive")).toBool() && active.isUndefined())
                             active = v.toObject().value(QStringLiteral("id"));
                         if (out.size() < limit && deploymentMatches(r, v.toObject()))
                             out.append(v);
                     }
                     QJsonObject body{{"deployments", out}};
                     if (!active.isUndefined())
                         body.insert(QStringLiteral("activeId"), active);
                     return Reply::json(body);
                 }));
    server.route("GET", S + QStringLiteral("/deployments-summary"),
                 service([&core](const Request&, const QString& key, const QJsonObject& rec, const Params&) {
                     return Reply::json(core.deploymentSummary(core.deploymentsOf(key, rec)));
                 }));
    server.route("GET", S + QStringLiteral("/deployments/{dep}"),
                 service([&core](const Request&, const QString& key, const QJsonObject& rec, const Params& p) {
                     for (const QJsonValue& v : core.deploymentsOf(key, rec))
                         if (v.toObject().value(QStringLiteral("id")).toString() == p.at(2))
                             return Reply::json(QJsonObject{{"deployment", core.deploymentDetail(v.toObject())}});
                     return notFound(QStringLiteral("Deployment not found"));
                 }));
    server.route("POST", S + QStringLiteral("/deployments/{dep}/redeploy"),
                 service([&core](const Request&, const QString& key, const QJsonObject& rec, const Params& p) {
                     for (const QJsonValue& v : core.deploymentsOf(key, rec)) {
                         const QJsonObject d = v.toObject();
                         if (d.value(QStringLiteral("id")).toString() != p.at(2))
                             continue;
                         // A wallet without balance refuses what would run the service.
                         if (core.noFunds(key))
                             return Reply::message(402, QStringLiteral("Insufficient balance"));
                         core.startDeployment(key, rec, d);
                         return Reply::json(QJsonObject{
                             {"message", QStringLiteral("Re-deploying %1").arg(d.value(QStringLiteral("commitHash")).toString().left(7))}});
                     }
                     return notFound(QStringLiteral("Deployment not found"));
                 }));
    server.route("GET", S + QStringLiteral("/usage-dashboard"),
                 service([&core](const Request&, const QString& key, const QJsonObject&, const Params&) {
                     return Reply::json(core.dashboard(key));
                 }));

    // Databases.
    auto database = [&state, &canvas](std::function<Reply(const QString& key)> h) {
        return signedIn(state, [&canvas, h](const Request&, const Params& p) {
            if (!canvas.database(p.at(0), p.at(1)))
                return notFound(QStringLiteral("Database not found"));
            return h(ServiceCoreState::key(p.at(0), p.at(1)));
        });
    };
    const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");
    server.route("GET", D + QStringLiteral("/metrics"),
                 database([&core](const QString& key) { return Reply::json(core.dbMetrics(key)); }));
    server.route("GET", D + QStringLiteral("/usage"),
                 database([&core](const QString& key) { return Reply::json(core.dbUsage(key)); }));
}

} // namespace lp
