#include "RouteKit.h"
#include "Routes.h"
#include "Stamp.h"

#include <QDateTime>

// The project canvas: a workspace's services and databases, their live
// container figures, and the node operations (deploy, restart, stop, start).
namespace lp {

namespace {

// A workspace's services and databases, and their live container figures.
void installCanvasListRoutes(RouteTable& t, CanvasState& canvas)
{
    t.get(QStringLiteral("/api/projects/{ws}/services"), [&canvas](const Request&, const Params& p) {
        return Reply::json(QJsonObject{{"services", canvas.servicesJson(p.at(0))}});
    });
    t.get(QStringLiteral("/api/projects/{ws}/databases"), [&canvas](const Request&, const Params& p) {
        return Reply::json(QJsonObject{{"databases", canvas.databasesJson(p.at(0))}});
    });
    t.get(QStringLiteral("/api/projects/{ws}/services/stats"), [&canvas](const Request&, const Params& p) {
        return Reply::json(
            QJsonObject{{"stats", canvas.serviceStats(p.at(0))}});
    });
    t.get(QStringLiteral("/api/projects/{ws}/databases/stats"), [&canvas](const Request&, const Params& p) {
        return Reply::json(
            QJsonObject{{"stats", canvas.databaseStats(p.at(0))}});
    });
}

// The operations on a service: deploy, restart, stop, start. The reply body
// is not read by the client; 404 for an unknown service.
void installCanvasServiceOpRoutes(RouteTable& t, State& state)
{
    CanvasState& canvas = state.canvas;
    const struct {
        const char* suffix;
        const char* status;
        bool deployed;
    } serviceOps[] = {
        {"deploy", "running", true},
        {"restart", "running", false},
        {"stop", "stopped", false},
        {"start", "running", false},
    };
    for (const auto& op : serviceOps) {
        const QString status = QString::fromLatin1(op.status);
        const bool deployed = op.deployed;
        const bool charged = deployed || qstrcmp(op.suffix, "restart") == 0;
        ServiceCoreState& core = state.servicecore;
        const QString path = QStringLiteral("/api/projects/{ws}/services/{svc}/") + QLatin1String(op.suffix);
        t.service("POST", path, [&canvas, &core, status, deployed, charged](const Request&, const Params& p, const CanvasService& svc) {
            // A wallet without balance refuses what would run the service.
            const QString key = ServiceCoreState::key(p.at(0), p.at(1));
            if (charged && core.noFunds(key))
                return Reply::message(402, QStringLiteral("Insufficient balance"));
            if (deployed)
                core.startDeployment(key, svc.toJson());
            canvas.updateService(p.at(0), p.at(1), [&](CanvasService& s) {
                s.status = status;
                if (deployed)
                    s.lastDeployedAt = Stamp::now();
            });
            return Reply::json(QJsonObject{{"ok", true}});
        });
    }
}

// A database's restart: only while the wallet has money (402 with no words
// of its own otherwise: the client says what to do); 404 for an unknown
// database.
void installCanvasDatabaseOpRoutes(RouteTable& t, State& state)
{
    CanvasState& canvas = state.canvas;
    const BillingState& billing = state.billing;
    t.post(QStringLiteral("/api/projects/{ws}/databases/{db}/restart"), [&canvas, &billing](const Request&, const Params& p) {
        if (!canvas.database(p.at(0), p.at(1)))
            return notFound(QStringLiteral("Database not found"));
        if (billing.balance() <= 0)
            return Reply::json(QJsonObject{}, 402);
        canvas.updateDatabase(p.at(0), p.at(1), [](CanvasDatabase& d) { d.status = QStringLiteral("running"); });
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

} // namespace

void installCanvasRoutes(Server& server, State& state)
{
    state.canvas.load();
    RouteTable t(server, state);
    installCanvasListRoutes(t, state.canvas);
    installCanvasServiceOpRoutes(t, state);
    installCanvasDatabaseOpRoutes(t, state);
}

} // namespace lp
