#include "RouteKit.h"
#include "Routes.h"
#include "Stamp.h"

#include <QDateTime>

// A workspace's Mesh people and the account sign-ins of their devices:
// blocking (a "_stubborn" person's first block leaves a device signed in and
// a key working, so the app meets a partly refused block), lifting a block,
// signing out, removing devices, and approving or refusing a sign-in.
namespace lp {

namespace {


QJsonObject publicPerson(QJsonObject p)
{
    p.remove(QStringLiteral("_stubborn"));
    return p;
}

QJsonArray publicPeople(const QJsonArray& list)
{
    QJsonArray out;
    for (const QJsonValue& v : list)
        out.append(publicPerson(v.toObject()));
    return out;
}

// The person with `id` among the current and former people: {list, index}.
QJsonArray* listOf(MeshPolicyWorkspace& w, const QString& id, qsizetype* at)
{
    for (QJsonArray* list : {&w.people, &w.former})
        for (qsizetype i = 0; i < list->size(); ++i)
            if (list->at(i).toObject().value(QStringLiteral("userId")).toString() == id) {
                *at = i;
                return list;
            }
    return nullptr;
}

QJsonArray devicesSignedOut(const QJsonArray& devices, qsizetype keep = -1)
{
    QJsonArray out;
    for (qsizetype i = 0; i < devices.size(); ++i) {
        QJsonObject d = devices.at(i).toObject();
        if (i != keep) {
            d.insert(QStringLiteral("signedIn"), false);
            d.insert(QStringLiteral("online"), false);
        }
        out.append(d);
    }
    return out;
}

} // namespace

void installMeshPeopleRoutes(Server& server, State& state)
{
    MeshPolicyState& m = state.meshPolicy;
    if (m.workspaces.isEmpty())
        m.load();
    const QString mesh = QStringLiteral("/api/projects/{ws}/mesh");
    RouteTable t(server, state);

    t.get(mesh + QStringLiteral("/people"), [&state, &m](const Request&, const Params& p) {
        if (!m.workspaces.contains(p.at(0)))
            return notFound(QStringLiteral("Mesh isn't available in this workspace yet."));
        if (!managesMesh(state, p.at(0)))
            return forbidden();
        const MeshPolicyWorkspace& w = m.workspaces[p.at(0)];
        return Reply::json(QJsonObject{{"people", publicPeople(w.people)},
                                       {"former", publicPeople(w.former)},
                                       {"unlinked", w.unlinked}});
    });
    // ".../mesh/members" is answered with the devices (MeshDeviceRoutes).
    t.get(mesh + QStringLiteral("/signins"), [&state, &m](const Request&, const Params& p) {
        if (!m.workspaces.contains(p.at(0)))
            return notFound(QStringLiteral("Mesh isn't available in this workspace yet."));
        if (!managesMesh(state, p.at(0)))
            return forbidden();
        return Reply::json(QJsonObject{{"signIns", m.workspaces[p.at(0)].signIns}});
    });
    t.post(mesh + QStringLiteral("/signins/{id}/{action}"), [&state, &m](const Request&, const Params& p) {
        const QString ws = p.at(0);
        if (!m.workspaces.contains(ws))
            return notFound(QStringLiteral("Mesh isn't available in this workspace yet."));
        if (!managesMesh(state, ws))
            return forbidden();
        const QString action = p.at(2);
        if (action != QLatin1String("approve") && action != QLatin1String("reject"))
            return notFound();
        QJsonArray& list = m.workspaces[ws].signIns;
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject s = list.at(i).toObject();
            if (s.value(QStringLiteral("id")).toString() != p.at(1))
                continue;
            if (s.value(QStringLiteral("status")).toString() != QLatin1String("waiting"))
                return Reply::message(409, QStringLiteral("This sign-in is no longer waiting."));
            s.insert(QStringLiteral("status"), action == QLatin1String("approve") ? "done" : "rejected");
            list.replace(i, s);
            const QString who = s.value(QStringLiteral("device")).toObject().value(QStringLiteral("name")).toString();
            state.mesh.addEvent(ws, action == QLatin1String("approve") ? QStringLiteral("device.signed_in")
                                                                       : QStringLiteral("device.signin_refused"),
                                action == QLatin1String("approve") ? who + QStringLiteral(" signed in.")
                                                                   : QStringLiteral("The sign-in of ") + who
                                                                         + QStringLiteral(" was refused."));
            return Reply::json(QJsonObject{{"ok", true}});
        }
        return notFound(QStringLiteral("Sign-in not found"));
    });
    t.post(mesh + QStringLiteral("/people/{id}/{action}"), [&state, &m](const Request& r, const Params& p) {
        const QString ws = p.at(0);
        if (!m.workspaces.contains(ws))
            return notFound(QStringLiteral("Mesh isn't available in this workspace yet."));
        if (!managesMesh(state, ws))
            return forbidden();
        qsizetype at = -1;
        QJsonArray* list = listOf(m.workspaces[ws], p.at(1), &at);
        if (!list)
            return notFound(QStringLiteral("Person not found"));
        QJsonObject person = list->at(at).toObject();
        const QString name = person.value(QStringLiteral("name")).toString(person.value(QStringLiteral("email")).toString());
        const QJsonArray devices = person.value(QStringLiteral("devices")).toArray();
        const QString action = p.at(2);
        QJsonObject reply{{"ok", true}};
        if (action == QLatin1String("block")) {
            QJsonObject blocked = person.value(QStringLiteral("blocked")).toObject();
            if (blocked.isEmpty()) {
                blocked.insert(QStringLiteral("since"), Stamp::now());
                const QString reason = r.json().value(QStringLiteral("reason")).toString();
                if (!reason.isEmpty())
                    blocked.insert(QStringLiteral("reason"), reason);
            }
            if (person.value(QStringLiteral("_stubborn")).toBool() && !devices.isEmpty()) {
                person.remove(QStringLiteral("_stubborn"));
                person.insert(QStringLiteral("devices"), devicesSignedOut(devices, 0));
                blocked.insert(QStringLiteral("keysLeft"), 1);
                reply.insert(QStringLiteral("incomplete"),
                             QJsonObject{{"devices", QJsonArray{devices.at(0).toObject().value(QStringLiteral("name"))}},
                                         {"keys", QJsonArray{QStringLiteral("%1's laptop key").arg(name)}}});
            } else {
                person.insert(QStringLiteral("devices"), devicesSignedOut(devices));
                blocked.insert(QStringLiteral("keysLeft"), 0);
            }
            person.insert(QStringLiteral("blocked"), blocked);
            state.mesh.addEvent(ws, QStringLiteral("person.blocked"), name + QStringLiteral(" was blocked."));
        } else if (action == QLatin1String("unblock")) {
            if (!person.contains(QStringLiteral("blocked")))
                return Reply::message(409, QStringLiteral("This person is not blocked."));
            person.remove(QStringLiteral("blocked"));
            state.mesh.addEvent(ws, QStringLiteral("person.unblocked"), QStringLiteral("The block on ") + name
                                                                             + QStringLiteral(" was lifted."));
        } else if (action == QLatin1String("signout")) {
            person.insert(QStringLiteral("devices"), devicesSignedOut(devices));
            state.mesh.addEvent(ws, QStringLiteral("person.signed_out"), name + QStringLiteral("'s devices were signed out."));
        } else if (action == QLatin1String("remove-devices")) {
            if (r.json().value(QStringLiteral("confirm")).toString() != person.value(QStringLiteral("meshUser")).toString()
                || person.value(QStringLiteral("meshUser")).toString().isEmpty())
                return badRequest(QStringLiteral("Type the person's network name to confirm."));
            person.insert(QStringLiteral("devices"), QJsonArray{});
            state.mesh.addEvent(ws, QStringLiteral("person.devices_removed"), name + QStringLiteral("'s devices were removed."));
        } else {
            return notFound();
        }
        list->replace(at, person);
        return Reply::json(reply);
    });
}

} // namespace lp
