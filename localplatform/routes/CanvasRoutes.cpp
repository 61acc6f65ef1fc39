#include "RouteKit.h"
#include "Routes.h"

#include <QDateTime>

// The project canvas: a workspace's services and databases, their live
// container figures, and the node operations (deploy, restart, stop, start).
namespace lp {

namespace {

QString nowStamp() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

// Sets the status of the record `slug` in `list`; false when there is none.
bool setStatus(QJsonArray& list, const QString& slug, const QString& status, bool deployed = false)
{
    const qsizetype i = CanvasState::indexOf(list, slug);
    if (i < 0)
        return false;
    QJsonObject r = list.at(i).toObject();
    r.insert(QStringLiteral("status"), status);
    if (deployed)
        r.insert(QStringLiteral("lastDeployedAt"), nowStamp());
    list.replace(i, r);
    return true;
}

} // namespace

void installCanvasRoutes(Server& server, State& state)
{
    CanvasState& canvas = state.canvas;
    canvas.load();

    server.route("GET", QStringLiteral("/api/projects/{ws}/services"),
                 signedIn(state, [&canvas](const Request&, const Params& p) {
                     return Reply::json(QJsonObject{{"services", canvas.project(p.at(0)).services}});
                 }));
    server.route("GET", QStringLiteral("/api/projects/{ws}/databases"),
                 signedIn(state, [&canvas](const Request&, const Params& p) {
                     return Reply::json(QJsonObject{{"databases", canvas.project(p.at(0)).databases}});
                 }));
    server.route("GET", QStringLiteral("/api/projects/{ws}/services/stats"),
                 signedIn(state, [&canvas](const Request&, const Params& p) {
                     return Reply::json(
                         QJsonObject{{"stats", canvas.stats(canvas.project(p.at(0)).services, QStringLiteral("s"))}});
                 }));
    server.route("GET", QStringLiteral("/api/projects/{ws}/databases/stats"),
                 signedIn(state, [&canvas](const Request&, const Params& p) {
                     return Reply::json(
                         QJsonObject{{"stats", canvas.stats(canvas.project(p.at(0)).databases, QStringLiteral("d"))}});
                 }));

    // Operations. The reply body is not read by the client; 404 for an
    // unknown service or database.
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
        server.route("POST", QStringLiteral("/api/projects/{ws}/services/{svc}/") + QLatin1String(op.suffix),
                     signedIn(state, [&canvas, &core, status, deployed, charged](const Request&, const Params& p) {
                         QJsonArray& list = canvas.project(p.at(0)).services;
                         const qsizetype i = CanvasState::indexOf(list, p.at(1));
                         if (i < 0)
                             return notFound(QStringLiteral("Service not found"));
                         // A wallet without balance refuses what would run the service.
                         const QString key = ServiceCoreState::key(p.at(0), p.at(1));
                         if (charged && core.noFunds(key))
                             return Reply::message(402, QStringLiteral("Insufficient balance"));
                         if (deployed)
                             core.startDeployment(key, list.at(i).toObject());
                         setStatus(list, p.at(1), status, deployed);
                         return Reply::json(QJsonObject{{"ok", true}});
                     }));
    }
    // A database restarts only while the wallet has money (402 with no words
    // of its own otherwise: the client says what to do).
    const BillingState& billing = state.billing;
    server.route("POST", QStringLiteral("/api/projects/{ws}/databases/{db}/restart"),
                 signedIn(state, [&canvas, &billing](const Request&, const Params& p) {
                     QJsonArray& list = canvas.project(p.at(0)).databases;
                     if (CanvasState::indexOf(list, p.at(1)) < 0)
                         return notFound(QStringLiteral("Database not found"));
                     if (billing.balance() <= 0)
                         return Reply::json(QJsonObject{}, 402);
                     setStatus(list, p.at(1), QStringLiteral("running"));
                     return Reply::json(QJsonObject{{"ok", true}});
                 }));
}

} // namespace lp
