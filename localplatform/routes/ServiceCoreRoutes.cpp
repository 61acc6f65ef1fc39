/*
 * Answers reads about one service or database from ServiceCoreState, plus one write, the redeploy.
 * A service request passes through coreService, which turns the first two path parameters into the
 * state's key and hands the handler the canvas record as JSON; a database request passes through
 * coreDatabase, which looks the database up on the canvas first. The handlers keep references to
 * the shared State, so it has to outlive the routes. The state is loaded before the routes are
 * registered.
 */
#include "RouteKit.h"
#include "Routes.h"

#include <QJsonArray>

// The core tabs of a node's drawer: a service's record, uptime, metrics and
// their history, usage, volumes, deployments and usage dashboard; a
// database's metrics and usage. Deploy and restart live with the canvas's
// node operations.
namespace lp {

namespace {

// A value that does not parse, is zero or negative, or exceeds 2160 (24 * 90) gives the fallback
// rather than being clamped: hours=2160 is used as it is, hours=2161 becomes 24 for the callers
// here.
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
    // A missing field or one that is not a string reads as an empty string, so it fails a
    // non-empty filter instead of raising an error.
    auto str = [&d](const char* k) { return d.value(QLatin1String(k)).toString(); };
    const QString search = r.queryItem(QStringLiteral("search"));
    if (!search.isEmpty()) {
        bool hit = false;
        // A hit in one of the four fields is enough, as a substring and without regard to case.
        for (const char* k : {"commitMessage", "commitHash", "branch", "author"})
            hit = hit || str(k).contains(search, Qt::CaseInsensitive);
        if (!hit)
            return false;
    }
    const QString status = r.queryItem(QStringLiteral("status"));
    const QString st = str("status");
    const bool active = d.value(QStringLiteral("isActive")).toBool();
    const bool failed = st == QLatin1String("failed") || st == QLatin1String("error");
    // Five stages count as queued, so status=queued also finds a deployment that is building.
    const bool queued = st == QLatin1String("queued") || st == QLatin1String("pending") ||
                        st == QLatin1String("cloning") || st == QLatin1String("building") ||
                        st == QLatin1String("deploying");
    // An empty or unknown status value meets none of these four tests and so filters nothing out.
    if (status == QLatin1String("active") && !active)
        return false;
    // Inactive is what remains: a deployment that is building has isActive false, yet it is not
    // listed as inactive.
    if (status == QLatin1String("inactive") && (active || failed || queued))
        return false;
    if (status == QLatin1String("failed") && !failed)
        return false;
    if (status == QLatin1String("queued") && !queued)
        return false;
    // Environment and branch must match exactly, with case, unlike the search above.
    const QString env = r.queryItem(QStringLiteral("environment"));
    if (!env.isEmpty() && str("environment") != env)
        return false;
    const QString branch = r.queryItem(QStringLiteral("branch"));
    return branch.isEmpty() || str("branch") == branch;
}

// A service route: the handler gets the service's key and canvas record
// (RouteTable::service has answered an unknown service with 404).
using CoreServiceHandler = std::function<Reply(const Request&, const QString& key, const QJsonObject& rec, const Params&)>;
ServiceHandler coreService(CoreServiceHandler h)
{
    // The closure owns the handler and builds the key and record anew for each request. The
    // parameters are passed on because deployment routes need p.at(2), the {dep} part.
    return [h = std::move(h)](const Request& r, const Params& p, const CanvasService& svc) {
        return h(r, ServiceCoreState::key(p.at(0), p.at(1)), svc.toJson(), p);
    };
}

// A database route: 404 for an unknown database, else the handler with the
// database's key.
Server::Handler coreDatabase(CanvasState& canvas, std::function<Reply(const QString& key)> h)
{
    // The lookup runs on each request, not at installation, so the answer follows the canvas as it
    // stands then.
    return [&canvas, h = std::move(h)](const Request&, const Params& p) {
        if (!canvas.database(p.at(0), p.at(1)))
            return notFound(QStringLiteral("Database not found"));
        return h(ServiceCoreState::key(p.at(0), p.at(1)));
    };
}

// A service's figures: uptime, metrics and their history, usage and the
// usage dashboard.
void installCoreFigureRoutes(RouteTable& t, ServiceCoreState& core)
{
    const QString S = QStringLiteral("/api/projects/{ws}/services/{svc}");
    t.service("GET", S + QStringLiteral("/uptime"),
              coreService([&core](const Request& r, const QString& key, const QJsonObject&, const Params&) {
                  return Reply::json(core.uptime(key, hoursOf(r, 24)));
              }));
    t.service("GET", S + QStringLiteral("/metrics"),
              coreService([&core](const Request&, const QString& key, const QJsonObject& rec, const Params&) {
                  // The status comes from the canvas record, so a service that is not running gets
                  // hasMetrics false without core.metrics being asked.
                  if (rec.value(QStringLiteral("status")).toString() != QLatin1String("running"))
                      return Reply::json(QJsonObject{{"hasMetrics", false}});
                  return Reply::json(core.metrics(key));
              }));
    t.service("GET", S + QStringLiteral("/metrics/history"),
              coreService([&core](const Request& r, const QString& key, const QJsonObject&, const Params&) {
                  return Reply::json(core.history(key, hoursOf(r, 24)));
              }));
    t.service("GET", S + QStringLiteral("/usage"),
              coreService([&core](const Request&, const QString& key, const QJsonObject&, const Params&) {
                  return Reply::json(core.usage(key));
              }));
    t.service("GET", S + QStringLiteral("/usage-dashboard"),
              coreService([&core](const Request&, const QString& key, const QJsonObject&, const Params&) {
                  return Reply::json(core.dashboard(key));
              }));
}

// A service's deployments: the filtered list, the summary, one deployment
// and its redeploy.
void installCoreDeploymentRoutes(RouteTable& t, ServiceCoreState& core)
{
    const QString S = QStringLiteral("/api/projects/{ws}/services/{svc}");
    t.service("GET", S + QStringLiteral("/deployments"),
              coreService([&core](const Request& r, const QString& key, const QJsonObject& rec, const Params&) {
                  bool ok = false;
                  int limit = r.queryItem(QStringLiteral("limit")).toInt(&ok);
                  // A missing, unreadable, zero or negative limit becomes 20.
                  if (!ok || limit <= 0)
                      limit = 20;
                  QJsonArray all = core.deploymentsOf(key, rec);
                  QJsonArray out;
                  // Undefined stands for "none found yet": it keeps the first active deployment's
                  // id and leaves activeId out of the reply when there is none.
                  QJsonValue active(QJsonValue::Undefined);
                  // The loop goes on after the page is full, since the active deployment may lie
                  // beyond the limit or be filtered out. With limit=2 and the fifth one active,
                  // the reply has two entries and the fifth one's id as activeId.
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
    t.service("GET", S + QStringLiteral("/deployments-summary"),
              coreService([&core](const Request&, const QString& key, const QJsonObject& rec, const Params&) {
                  // The summary is made from the unfiltered list; query filters play no part here.
                  return Reply::json(core.deploymentSummary(core.deploymentsOf(key, rec)));
              }));
    t.service("GET", S + QStringLiteral("/deployments/{dep}"),
              coreService([&core](const Request&, const QString& key, const QJsonObject& rec, const Params& p) {
                  for (const QJsonValue& v : core.deploymentsOf(key, rec))
                      if (v.toObject().value(QStringLiteral("id")).toString() == p.at(2))
                          return Reply::json(QJsonObject{{"deployment", core.deploymentDetail(v.toObject())}});
                  return notFound(QStringLiteral("Deployment not found"));
              }));
    t.service("POST", S + QStringLiteral("/deployments/{dep}/redeploy"),
              coreService([&core](const Request&, const QString& key, const QJsonObject& rec, const Params& p) {
                  // The id is matched before the balance is checked, so an unknown deployment
                  // gives 404 even for a wallet without funds, and a 402 starts nothing.
                  for (const QJsonValue& v : core.deploymentsOf(key, rec)) {
                      const QJsonObject d = v.toObject();
                      if (d.value(QStringLiteral("id")).toString() != p.at(2))
                          continue;
                      // A wallet without balance refuses what would run the service.
                      if (core.noFunds(key))
                          return Reply::message(402, QStringLiteral("Insufficient balance"));
                      core.startDeployment(key, rec, d);
                      // The message shows the first seven characters of the hash; a shorter one is
                      // shown whole.
                      return Reply::json(QJsonObject{
                          {"message", QStringLiteral("Re-deploying %1").arg(d.value(QStringLiteral("commitHash")).toString().left(7))}});
                  }
                  return notFound(QStringLiteral("Deployment not found"));
              }));
}

// A database's metrics and usage.
void installCoreDatabaseRoutes(RouteTable& t, State& state)
{
    // This group takes the whole State because it needs both the canvas, for the lookup, and the
    // figures.
    ServiceCoreState& core = state.servicecore;
    const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");
    t.get(D + QStringLiteral("/metrics"),
          coreDatabase(state.canvas, [&core](const QString& key) { return Reply::json(core.dbMetrics(key)); }));
    t.get(D + QStringLiteral("/usage"),
          coreDatabase(state.canvas, [&core](const QString& key) { return Reply::json(core.dbUsage(key)); }));
}

} // namespace

void installServiceCoreRoutes(Server& server, State& state)
{
    state.servicecore.load();
    // The table is local to this call; the handlers capture the state, not the table.
    RouteTable t(server, state);
    installCoreFigureRoutes(t, state.servicecore);
    installCoreDeploymentRoutes(t, state.servicecore);
    installCoreDatabaseRoutes(t, state);
}

} // namespace lp
