/*
 * Serves the people of a Mesh network and their waiting sign-ins from state.meshPolicy, and notes
 * each change as an event in state.mesh. Both groups of routes first ask meshManagerRefusal, then
 * look up the person or sign-in, then check that the action fits its state. An action on a person
 * alters a copy that is written back at the end, while a sign-in is changed in place after its
 * checks. The handlers hold references to the State, which must outlive them.
 */
#include "RouteKit.h"
#include "Routes.h"
#include "Stamp.h"

#include <QDateTime>

#include <optional>

// A workspace's Mesh people and the account sign-ins of their devices:
// blocking (a stubborn person's first block leaves a device signed in and
// a key working, so the app meets a partly refused block), lifting a block,
// signing out, removing devices, and approving or refusing a sign-in.
namespace lp {

namespace {

// The person with `id` among the current and former people: {list, index}.
QList<MeshPerson>* listOf(MeshPolicyWorkspace& w, const QString& id, qsizetype* at)
{
    // Current people are searched before former ones, so an id in both lists gives the current
    // entry. `at` is set only on a match, and the pair is valid until that list changes.
    for (QList<MeshPerson>* list : {&w.people, &w.former})
        for (qsizetype i = 0; i < list->size(); ++i)
            if (list->at(i).userId == id) {
                *at = i;
                return list;
            }
    return nullptr;
}

// Signs out every device but the one at `keep`.
void signOutDevices(QList<MeshPersonDevice>& devices, qsizetype keep = -1)
{
    // The default of -1 matches no index, so all devices are signed out unless the caller names
    // one to keep.
    for (qsizetype i = 0; i < devices.size(); ++i)
        if (i != keep) {
            devices[i].signedIn = false;
            devices[i].online = false;
        }
}

// The manager's check every route here makes first: the workspace has a
// Mesh network (404 otherwise) and the caller may change it (403).
std::optional<Reply> meshManagerRefusal(const State& state, const MeshPolicyState& m, const QString& ws)
{
    // Also protects the callers' workspaces[ws] lookups, which would add an empty workspace for an
    // unknown name.
    if (!m.workspaces.contains(ws))
        return noMesh();
    if (!managesMesh(state, ws))
        return forbidden();
    return std::nullopt;
}

// The people, the former people and the unlinked accounts, and what a
// manager does to one person: block, unblock, sign out, remove devices.
void installMeshPersonRoutes(RouteTable& t, State& state)
{
    MeshPolicyState& m = state.meshPolicy;
    const QString mesh = QStringLiteral("/api/projects/{ws}/mesh");
    t.get(mesh + QStringLiteral("/people"), [&state, &m](const Request&, const Params& p) {
        if (const auto refusal = meshManagerRefusal(state, m, p.at(0)))
            return *refusal;
        const MeshPolicyWorkspace& w = m.workspaces[p.at(0)];
        return Reply::json(QJsonObject{{"people", jsonList(w.people)},
                                       {"former", jsonList(w.former)},
                                       {"unlinked", jsonList(w.unlinked)}});
    });
    // ".../mesh/members" is answered with the devices (MeshDeviceRoutes).
    t.post(mesh + QStringLiteral("/people/{id}/{action}"), [&state, &m](const Request& r, const Params& p) {
        const QString ws = p.at(0);
        if (const auto refusal = meshManagerRefusal(state, m, ws))
            return *refusal;
        qsizetype at = -1;
        QList<MeshPerson>* list = listOf(m.workspaces[ws], p.at(1), &at);
        if (!list)
            return notFound(QStringLiteral("Person not found"));
        // A copy: the refusals below return before it is written back, so they leave the stored
        // person untouched.
        MeshPerson person = list->at(at);
        // Falls back to the email and then to an empty text; used for the events and the key's
        // name.
        const QString name = person.name.value_or(person.email.value_or(QString()));
        const QString action = p.at(2);
        QJsonObject reply{{"ok", true}};
        if (action == QLatin1String("block")) {
            MeshPerson::Block blocked = person.blocked.value_or(MeshPerson::Block{});
            // Filled in on the first block only. Blocking again keeps the first time and reason,
            // even when a new reason is sent.
            if (!blocked.since && !blocked.reason && !blocked.keysLeft) {
                blocked.since = Stamp::now();
                const QString reason = r.json().value(QStringLiteral("reason")).toString();
                if (!reason.isEmpty())
                    blocked.reason = reason;
            }
            // The device test is needed because at(0) below requires one; a stubborn person
            // without devices is blocked fully.
            if (person.stubborn && !person.devices.isEmpty()) {
                // Cleared so the next block goes through. A first block of someone with three
                // devices signs out two, sets keysLeft to 1 and reports the rest as `incomplete`;
                // the second signs out all three, sets keysLeft to 0 and reports nothing.
                person.stubborn = false;
                // Index 0 stays signed in and is the device named in the reply below.
                signOutDevices(person.devices, 0);
                blocked.keysLeft = 1;
                reply.insert(QStringLiteral("incomplete"),
                             QJsonObject{{"devices", QJsonArray{person.devices.at(0).name}},
                                         {"keys", QJsonArray{QStringLiteral("%1's laptop key").arg(name)}}});
            } else {
                signOutDevices(person.devices);
                blocked.keysLeft = 0;
            }
            person.blocked = blocked;
            state.mesh.addEvent(ws, QStringLiteral("person.blocked"), name + QStringLiteral(" was blocked."));
        } else if (action == QLatin1String("unblock")) {
            if (!person.blocked)
                return Reply::message(409, QStringLiteral("This person is not blocked."));
            // Lifts the block alone; the devices stay signed out.
            person.blocked.reset();
            state.mesh.addEvent(ws, QStringLiteral("person.unblocked"), QStringLiteral("The block on ") + name
                                                                             + QStringLiteral(" was lifted."));
        } else if (action == QLatin1String("signout")) {
            // Unlike a block, this leaves `blocked` as it is.
            signOutDevices(person.devices);
            state.mesh.addEvent(ws, QStringLiteral("person.signed_out"), name + QStringLiteral("'s devices were signed out."));
        } else if (action == QLatin1String("remove-devices")) {
            const QString meshUser = person.meshUser.value_or(QString());
            // The isEmpty() test matters for a person without a network name: a missing `confirm`
            // also reads as an empty text and would otherwise match.
            if (r.json().value(QStringLiteral("confirm")).toString() != meshUser || meshUser.isEmpty())
                return badRequest(QStringLiteral("Type the person's network name to confirm."));
            person.devices.clear();
            state.mesh.addEvent(ws, QStringLiteral("person.devices_removed"), name + QStringLiteral("'s devices were removed."));
        } else {
            return notFound();
        }
        (*list)[at] = person;
        return Reply::json(reply);
    });
}

// The account sign-ins of the people's devices, approved or refused.
void installMeshSignInRoutes(RouteTable& t, State& state)
{
    MeshPolicyState& m = state.meshPolicy;
    const QString mesh = QStringLiteral("/api/projects/{ws}/mesh");
    t.get(mesh + QStringLiteral("/signins"), [&state, &m](const Request&, const Params& p) {
        if (const auto refusal = meshManagerRefusal(state, m, p.at(0)))
            return *refusal;
        return Reply::json(QJsonObject{{"signIns", jsonList(m.workspaces[p.at(0)].signIns)}});
    });
    t.post(mesh + QStringLiteral("/signins/{id}/{action}"), [&state, &m](const Request&, const Params& p) {
        const QString ws = p.at(0);
        if (const auto refusal = meshManagerRefusal(state, m, ws))
            return *refusal;
        const QString action = p.at(2);
        // Checked before the sign-in is looked up, so an unknown action gets 404 whatever the id
        // is.
        if (action != QLatin1String("approve") && action != QLatin1String("reject"))
            return notFound();
        QList<MeshSignIn>& list = m.workspaces[ws].signIns;
        const qsizetype i = indexOfId(list, p.at(1));
        if (i < 0)
            return notFound(QStringLiteral("Sign-in not found"));
        // A reference into the stored list, so setting the status below is all it takes to keep
        // the decision.
        MeshSignIn& s = list[i];
        // A decision is final: approving or rejecting again gets 409 and adds no second event.
        if (s.status != QLatin1String("waiting"))
            return Reply::message(409, QStringLiteral("This sign-in is no longer waiting."));
        s.status = action == QLatin1String("approve") ? QStringLiteral("done") : QStringLiteral("rejected");
        // The device is optional, so it is tested before its name is read.
        const QString who = s.device ? s.device->name : QString();
        state.mesh.addEvent(ws, action == QLatin1String("approve") ? QStringLiteral("device.signed_in")
                                                                   : QStringLiteral("device.signin_refused"),
                            action == QLatin1String("approve") ? who + QStringLiteral(" signed in.")
                                                               : QStringLiteral("The sign-in of ") + who
                                                                     + QStringLiteral(" was refused."));
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

} // namespace

void installMeshPeopleRoutes(Server& server, State& state)
{
    // Loads only when there is nothing yet, so workspaces already in memory, with the changes made
    // to them, are not loaded over.
    if (state.meshPolicy.workspaces.isEmpty())
        state.meshPolicy.load();
    RouteTable t(server, state);
    installMeshPersonRoutes(t, state);
    installMeshSignInRoutes(t, state);
}

} // namespace lp
