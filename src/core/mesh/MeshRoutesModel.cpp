/*
 * Builds the lines and confirmation questions for the routes that mesh devices share, and sends
 * the approvals and removals. load() fetches the device list, lines() turns it into rows, and a
 * row with a button carries a ready MeshRouteAsk holding both the question and the request. run()
 * posts that ask, and success raises the session's meshChanged, which leads back to load(). The
 * model keeps just the fetched list as changing state; rows are worked out from it on each call.
 */
#include "core/mesh/MeshRoutesModel.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/paths/MeshPaths.h"

#include <QJsonArray>

namespace {
// The IPv4 default route. An exit node goes through the same approve and remove lists as a
// network, and this one entry is what makes the request about the exit.
const QString ExitRoute = QStringLiteral("0.0.0.0/0");

// A device's name and a route in a question: what of them can be read (each
// line of the routes card holds its question).
QString named(const PGRouteDevice& d) { return Text::shownSlice(d.name, Qt::ElideMiddle); }
// Shortens for display only: the ask's approve or remove list keeps the full route, so the request
// never carries an elided one.
QString shown(const QString& route) { return Text::shownSlice(route, Qt::ElideMiddle); }

} // namespace

MeshRouteAsk MeshRouteAsk::exitApprove(const PGRouteDevice& d)
{
    return {d, QStringList{ExitRoute}, std::nullopt, QStringLiteral("Use ") + named(d) + QStringLiteral(" as an exit node?"),
            QStringLiteral("Devices that choose it send all their internet traffic through it, and it appears to the "
                           "internet as their address. The policy still has to allow autogroup:internet for them.")};
}
MeshRouteAsk MeshRouteAsk::exitRemove(const PGRouteDevice& d)
{
    return {d, std::nullopt, QStringList{ExitRoute},
            QStringLiteral("Stop using ") + named(d) + QStringLiteral(" as an exit node?"),
            QStringLiteral("Devices that send their internet traffic through it fall back to their own connection.")};
}
MeshRouteAsk MeshRouteAsk::routeApprove(const PGRouteDevice& d, const QString& route)
{
    return {d, QStringList{route}, std::nullopt,
            QStringLiteral("Route ") + shown(route) + QStringLiteral(" through ") + named(d) + QLatin1Char('?'),
            QStringLiteral("Devices the policy allows can then reach that network through this device.")};
}
MeshRouteAsk MeshRouteAsk::routeRemove(const PGRouteDevice& d, const QString& route)
{
    return {d, std::nullopt, QStringList{route},
            QStringLiteral("Stop routing ") + shown(route) + QStringLiteral(" through ") + named(d) + QLatin1Char('?'),
            QStringLiteral("Devices in the network can no longer reach that network through it.")};
}

QJsonObject MeshRouteAsk::body() const
{
    QJsonObject o;
    if (approve)
        o.insert(QStringLiteral("approve"), QJsonArray::fromStringList(*approve));
    if (remove)
        o.insert(QStringLiteral("remove"), QJsonArray::fromStringList(*remove));
    return o;
}

QString MeshRouteLine::status() const
{
    if (approved)
        return offered ? QStringLiteral("Approved") : QStringLiteral("Approved, no longer offered");
    return QStringLiteral("Offered");
}

MeshRoutesModel::MeshRoutesModel(Session* session, QString slug, bool canAct, QObject* parent)
    : QObject(parent), m_session(session), m_slug(std::move(slug)), m_canAct(canAct)
{
    // Queued, so the reload runs from the event loop and not inside the code that emits the
    // signal.
    if (session)
        connect(session, &Session::meshChanged, this, [this] { load(); }, Qt::QueuedConnection);
}

// Counts what still waits for a decision. A route with a problem is left out, as lines() gives it
// no approve button. A device offering two unapproved routes, one of them with a problem, and an
// unapproved exit node adds 2.
int MeshRoutesModel::pendingCount(const QList<PGRouteDevice>& devices)
{
    int n = 0;
    for (const PGRouteDevice& d : devices) {
        for (const PGRouteDevice::Route& r : d.routes)
            if (r.offered && !r.approved && !r.problem)
                ++n;
        if (d.exit.offered && !d.exit.approved)
            ++n;
    }
    return n;
}

QString MeshRoutesModel::subtitle(const QList<PGRouteDevice>& devices)
{
    const int n = pendingCount(devices);
    if (n == 0)
        return QStringLiteral("Networks and exit nodes devices share");
    return QString::number(n) + QStringLiteral(" offered and not approved: devices don't use them until you approve");
}

QList<MeshRouteLine> MeshRoutesModel::lines(const QList<PGRouteDevice>& devices, bool canAct)
{
    QList<MeshRouteLine> out;
    // Rows come out flat: a device's header, then its exit node if there is one, then its routes.
    // The index ties each row to its device, so it holds only for the list passed in.
    for (int i = 0; i < devices.size(); ++i) {
        const PGRouteDevice& d = devices.at(i);
        MeshRouteLine head;
        head.kind = MeshRouteLine::Kind::Device;
        head.device = i;
        head.label = d.name;
        out.append(head);
        // A device marked pending still shows its rows, but without buttons.
        const bool buttons = canAct && d.pending != true;
        if (d.exit.offered || d.exit.approved) {
            MeshRouteLine l;
            l.kind = MeshRouteLine::Kind::Exit;
            l.device = i;
            l.label = QStringLiteral("Exit node (the internet)");
            l.approved = d.exit.approved;
            l.offered = d.exit.offered;
            // Approved is tested before offered: an approved exit gets the remove question even
            // when the device no longer offers it, so the approval can still be withdrawn.
            if (buttons && d.exit.approved)
                l.ask = MeshRouteAsk::exitRemove(d);
            else if (buttons && d.exit.offered)
                l.ask = MeshRouteAsk::exitApprove(d);
            out.append(l);
        }
        for (const PGRouteDevice::Route& r : d.routes) {
            MeshRouteLine l;
            l.kind = MeshRouteLine::Kind::Route;
            l.device = i;
            l.label = r.route;
            l.approved = r.approved;
            l.offered = r.offered;
            l.problem = r.problem;
            // A problem blocks approving but not removing, so a route approved earlier can be
            // taken back whatever its problem says.
            if (buttons && r.approved)
                l.ask = MeshRouteAsk::routeRemove(d, r.route);
            else if (buttons && r.offered && !r.problem)
                l.ask = MeshRouteAsk::routeApprove(d, r.route);
            out.append(l);
        }
    }
    return out;
}

void MeshRoutesModel::load()
{
    if (!m_session)
        return;
    const ApiPath path = MeshPaths::routes(m_slug);
    m_session->api().getAside<std::optional<PGRouteDevices>>(path, this, [this](const Result<std::optional<PGRouteDevices>>& res) {
        // A failed or empty reply keeps the list already shown. If there is none yet, an empty
        // list is stored, which marks the first load as finished while visible() stays false.
        if (res.ok() && res.value())
            m_devices = res.value()->devices;
        else if (!m_devices)
            m_devices = QList<PGRouteDevice>{};
        emit changed();
    }, ErrorRule::Pages);
}

// The reply is tied to the session, not to this model, so the notice and the meshChanged signal
// still come when the card has been closed in the meantime.
void MeshRoutesModel::run(const MeshRouteAsk& ask)
{
    if (!m_session)
        return;
    QPointer<Session> s(m_session);
    QPointer<MeshRoutesModel> self(this);
    // Taken before sending, because the ask is a reference the reply handler can't rely on later.
    const bool approving = ask.approve.has_value();
    m_session->api()
        .send(MeshPaths::node(m_slug, ask.device.nodeId, QStringLiteral("routes")), QStringLiteral("POST"), ask.body(),
              m_session)
        ->then(m_session, [s, self, approving](const HttpResult& r) {
            const Result<QByteArray> res = API::body(r, ErrorRule::Pages);
            if (!res.ok()) {
                s->setNotice(QStringLiteral("That did not work: ")
                             + res.error().textOr(QStringLiteral("Something went wrong")));
                return;
            }
            s->setNotice(approving ? QStringLiteral("Route approved") : QStringLiteral("Route removed"));
            emit s->meshChanged();
            // The model may have been destroyed while the request ran, so it is reached only
            // through the guarded pointer.
            if (self)
                self->load();
        });
}
