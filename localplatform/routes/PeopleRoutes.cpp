/*
 * Registers the HTTP handlers for a workspace's team, its invitations, ownership offers and the
 * alert inbox, working on the shared PeopleState. A workspace route resolves its workspace first,
 * then checks body and standing, and changes stored JSON only after the last refusal has been
 * passed. Two directions are kept apart: invitations sent lie in each team and transfers sent in
 * an outgoing list, while offers made to the user wait in lists of their own until answered.
 * Accepting one also writes to the workspace list. installPeopleRoutes loads the people data
 * before it registers the handlers, which keep references to the state.
 */
#include "RouteKit.h"
#include "Routes.h"

#include <QDateTime>

// People: members, roles, invitations sent and received, ownership
// transfers, the two-factor requirement and the inbox of alerts. Refusals
// follow the platform's rules: only owners and admins manage people, an
// admin never manages another admin or makes one, only the owner changes
// security or transfers, and ownership goes only to a member.
namespace lp {

namespace {

// The time is taken in UTC, so the text ends in Z. Qt::ISODate leaves out milliseconds, so two
// stamps made within one second are equal.
QString stampNow() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODate); }

// The roles a request may hand out. owner is not among them, so neither a role change nor an
// invitation can make an owner; that takes an accepted transfer. The list is static because
// callers get a reference to it.
const QStringList& givenRoles()
{
    static const QStringList roles{QStringLiteral("admin"), QStringLiteral("developer"), QStringLiteral("viewer")};
    return roles;
}
QString roleText() { return QStringLiteral("role must be admin, developer or viewer."); }
QString githubText() { return QStringLiteral("githubUsername is required."); }

// The answers to an invitation or a transfer.
const QStringList& answers()
{
    static const QStringList a{QStringLiteral("accept"), QStringLiteral("reject")};
    return a;
}
QString answerText() { return QStringLiteral("action must be accept or reject."); }

// The person record as the replies carry it.
QJsonObject personJson(const PeopleState& people, const QString& userId)
{
    // When person gives back an empty record, the reply still carries the id, so a client can tell
    // people apart. An empty userId yields an empty object.
    QJsonObject p = people.person(userId);
    if (p.isEmpty() && !userId.isEmpty())
        p.insert(QStringLiteral("id"), userId);
    return p;
}

// The owner is looked for apart from the members, because ownerId is a field of the team and the
// owner needs no entry in members. An empty userId would match a team without an ownerId, so
// callers must rule that out first, as the invite and transfer routes do.
bool isInTeam(const PeopleState::Team& t, const QString& userId)
{
    if (t.ownerId == userId)
        return true;
    for (const QJsonValue& v : t.members)
        if (v.toObject().value(QStringLiteral("userId")).toString() == userId)
            return true;
    return false;
}

QJsonObject inviteJson(const PeopleState& people, const QJsonObject& i)
{
    // The stored userId is swapped for the person record at the time of the reply, so an invite
    // holds no copy of the person's details that could go stale.
    return {{"id", i.value(QStringLiteral("id"))},
            {"status", i.value(QStringLiteral("status"))},
            {"role", i.value(QStringLiteral("role"))},
            {"invitee", personJson(people, i.value(QStringLiteral("userId")).toString())}};
}

// A workspace's members: the list (with its owner and two-factor requirement),
// a member's role, a member removed, and the two-factor requirement the owner
// sets.
void installPeopleMemberRoutes(RouteTable& t, State& state)
{
    // The handlers capture this reference and run after this function has returned, so state has
    // to outlive the registered routes.
    PeopleState& people = state.people;
    t.get(QStringLiteral("/api/projects/{ws}/members"), [&state, &people](const Request&, const Params& p) {
        const WorkspaceAccess w = findWorkspace(state, p.at(0));
        // When the lookup fails, the access object tests false and carries the answer to send;
        // only then is refusal read.
        if (!w)
            return *w.refusal;
        const PeopleState::Team& t = people.team(w.record);
        QJsonArray members;
        for (const QJsonValue& v : t.members) {
            const QJsonObject m = v.toObject();
            members.append(QJsonObject{{"id", m.value(QStringLiteral("id"))},
                                       {"user", personJson(people, m.value(QStringLiteral("userId")).toString())},
                                       {"role", m.value(QStringLiteral("role"))}});
        }
        QJsonObject reply{{"members", members}, {"require2fa", t.require2fa}};
        // A team with no known owner gets no owner key at all, rather than an empty object.
        if (!t.ownerId.isEmpty())
            reply.insert(QStringLiteral("owner"), personJson(people, t.ownerId));
        return Reply::json(reply);
    });

    // Uses the plain lookup and checks standing itself, unlike the removal below, which leaves
    // that to its lookup. The order of answers follows from it: a bad role gets the body's refusal
    // even when the caller may not manage members, and the member is looked up only for a caller
    // with a standing.
    t.patch(QStringLiteral("/api/projects/{ws}/members/{id}"), [&state, &people](const Request& r, const Params& p) {
        const WorkspaceAccess w = findWorkspace(state, p.at(0));
        if (!w)
            return *w.refusal;
        // Empty means the caller is neither owner nor admin. The text must be read together with
        // the same workspace record as the team below.
        const QString standing = PeopleState::standing(w.record);
        PeopleState::Team& t = people.team(w.record);
        Body body(r);
        const QString role = body.oneOf(QStringLiteral("role"), givenRoles(), roleText());
        if (!body.ok())
            return body.refusal();
        if (standing.isEmpty())
            return Reply::message(403, QStringLiteral("Only owners and admins can manage members."));
        // The path carries the id of the membership entry, not the userId of the person, which is
        // why the caller is compared through userId below.
        const qsizetype m = indexOfId(t.members, p.at(1));
        if (m < 0)
            return notFound(QStringLiteral("Member not found"));
        QJsonObject member = t.members.at(m).toObject();
        if (member.value(QStringLiteral("userId")).toString() == people.callerId)
            return badRequest(QStringLiteral("You can't change your own role."));
        // An admin is stopped on both sides of the change: by the role the member has now and by
        // the role asked for. Viewer to developer passes, admin to viewer fails the first test,
        // viewer to admin the second. The owner skips both.
        if (standing == QLatin1String("admin")) {
            if (member.value(QStringLiteral("role")).toString() == QLatin1String("admin"))
                return Reply::message(403, QStringLiteral("Only the owner can manage an admin."));
            if (role == QLatin1String("admin"))
                return Reply::message(403, QStringLiteral("Only the owner can make someone an admin."));
        }
        // member is a copy, since the array hands out values. Without the replace, the new role
        // would appear in the reply and never reach the team.
        member.insert(QStringLiteral("role"), role);
        t.members.replace(m, member);
        return Reply::json(QJsonObject{
            {"member", QJsonObject{{"id", member.value(QStringLiteral("id"))}, {"role", role}}}});
    });

    t.del(QStringLiteral("/api/projects/{ws}/members/{id}"), [&state, &people](const Request&, const Params& p) {
        const WorkspaceAccess w =
            findManagedWorkspace(state, p.at(0), QStringLiteral("Only owners and admins can manage members."));
        if (!w)
            return *w.refusal;
        // The lookup has already turned away callers who may not manage members, so standing
        // serves here only to tell an admin from the owner.
        const QString standing = PeopleState::standing(w.record);
        PeopleState::Team& t = people.team(w.record);
        const qsizetype m = indexOfId(t.members, p.at(1));
        if (m < 0)
            return notFound(QStringLiteral("Member not found"));
        const QJsonObject member = t.members.at(m).toObject();
        // Comes before the admin rule, so an admin who tries to remove themselves is pointed to
        // Leave and does not get the 403 below.
        if (member.value(QStringLiteral("userId")).toString() == people.callerId)
            return badRequest(QStringLiteral("To leave this workspace, use Leave in the workspace list."));
        if (standing == QLatin1String("admin")
            && member.value(QStringLiteral("role")).toString() == QLatin1String("admin"))
            return Reply::message(403, QStringLiteral("Only the owner can remove an admin."));
        t.members.removeAt(m);
        return Reply::json(QJsonObject{{"ok", true}});
    });

    t.put(QStringLiteral("/api/projects/{ws}/security"), [&state, &people](const Request& r, const Params& p) {
        const WorkspaceAccess w = findOwnedWorkspace(
            state, p.at(0), QStringLiteral("Only the owner can change security settings."));
        if (!w)
            return *w.refusal;
        Body body(r);
        // The value is used only after ok has been asked. A value that flag turns down ends in the
        // refusal and cannot switch the requirement off.
        const bool on = body.flag(QStringLiteral("require2fa"), QStringLiteral("require2fa must be true or false."));
        if (!body.ok())
            return body.refusal();
        people.team(w.record).require2fa = on;
        return Reply::json(QJsonObject{{"require2fa", on}});
    });
}

// The invitations a workspace sends: the list, a new one, one cancelled.
void installPeopleInviteRoutes(RouteTable& t, State& state)
{
    PeopleState& people = state.people;
    WorkspacesState& ws = state.workspaces;
    t.get(QStringLiteral("/api/projects/{ws}/invites"), [&state, &people](const Request&, const Params& p) {
        const WorkspaceAccess w = findWorkspace(state, p.at(0));
        if (!w)
            return *w.refusal;
        QJsonArray invites;
        // Invites are listed whatever their status, cancelled ones too, so the client has to go by
        // the status field.
        for (const QJsonValue& v : people.team(w.record).invites)
            invites.append(inviteJson(people, v.toObject()));
        return Reply::json(QJsonObject{{"invites", invites}});
    });

    t.post(QStringLiteral("/api/projects/{ws}/invites"), [&state, &people](const Request& r, const Params& p) {
        const WorkspaceAccess w =
            findManagedWorkspace(state, p.at(0), QStringLiteral("Only owners and admins can invite people."));
        if (!w)
            return *w.refusal;
        const QString standing = PeopleState::standing(w.record);
        Body body(r);
        const QString name = body.text(QStringLiteral("githubUsername"), githubText());
        const QString role = body.oneOf(QStringLiteral("role"), givenRoles(), roleText());
        if (!body.ok())
            return body.refusal();
        // givenRoles admits admin, so this narrower rule needs the caller's standing: an admin may
        // invite developers and viewers, the owner admins as well.
        if (role == QLatin1String("admin") && standing != QLatin1String("owner"))
            return Reply::message(403, QStringLiteral("Only the owner can invite an admin."));
        // The invite is tied to the userId found here. The name serves only for the lookup and the
        // messages.
        const QString userId = people.userByGithub(name);
        if (userId.isEmpty())
            return notFound(QStringLiteral("No Bremlo account is signed in with GitHub as @") + name
                            + QLatin1Char('.'));
        PeopleState::Team& t = people.team(w.record);
        // Inviting the workspace's owner ends here too, because isInTeam counts the owner.
        if (isInTeam(t, userId))
            return Reply::message(409, QLatin1Char('@') + name + QStringLiteral(" is already in this workspace."));
        // Only a pending invite blocks a new one. Someone whose earlier invite was cancelled can
        // be invited again, which leaves two entries with the same userId, told apart by id and
        // status.
        for (const QJsonValue& v : t.invites) {
            const QJsonObject inv = v.toObject();
            if (inv.value(QStringLiteral("userId")).toString() == userId
                && inv.value(QStringLiteral("status")).toString() == QLatin1String("pending"))
                return Reply::message(409, QLatin1Char('@') + name + QStringLiteral(" already has a pending invite."));
        }
        const QJsonObject invite{{"id", people.newId(QStringLiteral("inv"))},
                                 {"status", "pending"},
                                 {"role", role},
                                 {"userId", userId}};
        t.invites.append(invite);
        return Reply::json(QJsonObject{{"invite", inviteJson(people, invite)}}, 201);
    });

    // The path names no workspace, so the teams are searched in turn until one holds the id, and
    // standing is checked against that workspace alone. If the third team holds the invite, the
    // first two are passed over whatever the caller's standing there.
    t.del(QStringLiteral("/api/invites/{id}"), [&people, &ws](const Request&, const Params& p) {
        for (qsizetype w = 0; w < ws.projects.size(); ++w) {
            PeopleState::Team& t = people.team(ws.at(w));
            const qsizetype k = indexOfId(t.invites, p.at(0));
            if (k < 0)
                continue;
            if (PeopleState::standing(ws.at(w)).isEmpty())
                return Reply::message(403, QStringLiteral("Only owners and admins can cancel invites."));
            QJsonObject inv = t.invites.at(k).toObject();
            if (inv.value(QStringLiteral("status")).toString() != QLatin1String("pending"))
                return Reply::message(409, QStringLiteral("This invite is no longer pending."));
            // The entry is marked and kept, not removed, so cancelling the same invite twice gives
            // 409 the second time and not 404.
            inv.insert(QStringLiteral("status"), QStringLiteral("cancelled"));
            t.invites.replace(k, inv);
            return Reply::json(QJsonObject{{"ok", true}});
        }
        return notFound(QStringLiteral("Invite not found"));
    });
}

// An ownership transfer the owner offers to a member.
void installPeopleTransferRoutes(RouteTable& t, State& state)
{
    PeopleState& people = state.people;
    t.post(QStringLiteral("/api/projects/{ws}/transfer"), [&state, &people](const Request& r, const Params& p) {
        const WorkspaceAccess w =
            findOwnedWorkspace(state, p.at(0), QStringLiteral("Only the owner can transfer this workspace."));
        if (!w)
            return *w.refusal;
        Body body(r);
        const QString name = body.text(QStringLiteral("githubUsername"), githubText());
        if (!body.ok())
            return body.refusal();
        const QString userId = people.userByGithub(name);
        if (userId.isEmpty())
            return notFound(QStringLiteral("No Bremlo account is signed in with GitHub as @") + name
                            + QLatin1Char('.'));
        // Has to come before the membership test: isInTeam is true for the owner as well, who
        // would otherwise pass it and be offered their own workspace.
        if (userId == people.callerId)
            return badRequest(QStringLiteral("You already own this workspace."));
        PeopleState::Team& t = people.team(w.record);
        if (!isInTeam(t, userId))
            return badRequest(QLatin1Char('@') + name
                              + QStringLiteral(" must be a member of this workspace before it can be transferred to them."));
        // The offer is only noted as pending; owner, team and workspace record stay as they are.
        // The workspaceId goes into it because outgoing is one list for all workspaces and not
        // part of a team.
        const QJsonObject offer{{"id", people.newId(QStringLiteral("tr"))},
                                {"workspaceId", w.record.value(QStringLiteral("id"))},
                                {"toId", userId},
                                {"status", "pending"}};
        people.outgoing.append(offer);
        return Reply::json(QJsonObject{{"transfer", QJsonObject{{"id", offer.value(QStringLiteral("id"))},
                                                                 {"status", "pending"}}}},
                           201);
    });
}

// What waits for the user: the invitations and transfers offered to them, and
// their answers.
void installPeopleOfferRoutes(RouteTable& t, State& state)
{
    PeopleState& people = state.people;
    WorkspacesState& ws = state.workspaces;
    // Answering an invitation removes it from received, so what is listed here is still open and
    // needs no status filter. The entry brings its own copy of the workspace, and only id, name
    // and slug of it are passed on.
    t.get(QStringLiteral("/api/invites/pending"), [&people](const Request&, const Params&) {
        QJsonArray out;
        for (const QJsonValue& v : people.received) {
            const QJsonObject o = v.toObject();
            const QJsonObject w = o.value(QStringLiteral("workspace")).toObject();
            out.append(QJsonObject{
                {"id", o.value(QStringLiteral("id"))},
                {"project", QJsonObject{{"id", w.value(QStringLiteral("id"))},
                                        {"name", w.value(QStringLiteral("name"))},
                                        {"slug", w.value(QStringLiteral("slug"))}}},
                {"inviter", personJson(people, o.value(QStringLiteral("inviterId")).toString())}});
        }
        return Reply::json(QJsonObject{{"invites", out}});
    });

    t.get(QStringLiteral("/api/transfers/pending"), [&people](const Request&, const Params&) {
        QJsonArray out;
        for (const QJsonValue& v : people.transfers) {
            const QJsonObject o = v.toObject();
            const QJsonObject w = o.value(QStringLiteral("workspace")).toObject();
            // The same shape as a pending invitation, except that the sender stands under from and
            // is looked up through fromId.
            out.append(QJsonObject{
                {"id", o.value(QStringLiteral("id"))},
                {"project", QJsonObject{{"id", w.value(QStringLiteral("id"))},
                                        {"name", w.value(QStringLiteral("name"))},
                                        {"slug", w.value(QStringLiteral("slug"))}}},
                {"from", personJson(people, o.value(QStringLiteral("fromId")).toString())}});
        }
        return Reply::json(QJsonObject{{"transfers", out}});
    });

    // The action is checked before the lookup and the removal, so a mistyped answer leaves the
    // invitation waiting and it can be answered again.
    t.post(QStringLiteral("/api/invites/{id}/respond"), [&people, &ws](const Request& r, const Params& p) {
        Body body(r);
        const QString action = body.oneOf(QStringLiteral("action"), answers(), answerText());
        if (!body.ok())
            return body.refusal();
        const qsizetype k = indexOfId(people.received, p.at(0));
        if (k < 0)
            return notFound(QStringLiteral("Invite not found"));
        const QJsonObject o = people.received.at(k).toObject();
        // Accept and reject both use up the offer. o is a copy taken beforehand, so the accept
        // branch can still read it.
        people.received.removeAt(k);
        if (action == QLatin1String("accept")) {
            // The workspace joins the user's list with the offered role.
            QJsonObject w = o.value(QStringLiteral("workspace")).toObject();
            const QJsonObject inviter = personJson(people, o.value(QStringLiteral("inviterId")).toString());
            // These fields are set for this user and replace whatever the offer's copy of the
            // workspace said.
            w.insert(QStringLiteral("isOwner"), false);
            w.insert(QStringLiteral("role"), o.value(QStringLiteral("role")));
            w.insert(QStringLiteral("owner"), QJsonObject{{"id", inviter.value(QStringLiteral("id"))},
                                                          {"name", inviter.value(QStringLiteral("name"))},
                                                          {"email", inviter.value(QStringLiteral("email"))}});
            w.insert(QStringLiteral("pinned"), false);
            // The slug in the offer may clash with one already in the user's list, so it is not
            // taken over as it stands.
            w.insert(QStringLiteral("slug"), ws.uniqueSlug(w.value(QStringLiteral("slug")).toString()));
            ws.projects.append(w);
        }
        return Reply::json(QJsonObject{{"ok", true}});
    });

    t.post(QStringLiteral("/api/transfers/{id}/respond"), [&people, &ws](const Request& r, const Params& p) {
        Body body(r);
        const QString action = body.oneOf(QStringLiteral("action"), answers(), answerText());
        if (!body.ok())
            return body.refusal();
        const qsizetype k = indexOfId(people.transfers, p.at(0));
        if (k < 0)
            return notFound(QStringLiteral("Transfer not found"));
        const QJsonObject o = people.transfers.at(k).toObject();
        people.transfers.removeAt(k);
        if (action == QLatin1String("accept")) {
            QJsonObject w = o.value(QStringLiteral("workspace")).toObject();
            const QString id = w.value(QStringLiteral("id")).toString();
            // Unlike an accepted invitation, a transfer can concern a workspace the user is
            // already in. Its record is then found by id, with -1 for none, and used in place of
            // the offer's copy, so the slug and the pinned state the user has are kept.
            qsizetype at = -1;
            for (qsizetype i = 0; i < ws.projects.size(); ++i)
                if (ws.at(i).value(QStringLiteral("id")).toString() == id)
                    at = i;
            if (at >= 0)
                w = ws.at(at);
            w.insert(QStringLiteral("isOwner"), true);
            w.insert(QStringLiteral("role"), QStringLiteral("owner"));
            // This entry describes another person as owner, which would contradict isOwner from
            // here on.
            w.remove(QStringLiteral("owner"));
            if (at >= 0) {
                ws.replace(at, w);
            } else {
                w.insert(QStringLiteral("pinned"), false);
                w.insert(QStringLiteral("slug"), ws.uniqueSlug(w.value(QStringLiteral("slug")).toString()));
                ws.projects.append(w);
            }
            // The caller becomes the owner through ownerId alone, without an entry in members, and
            // the sender becomes an admin member. The team is filed under the workspace id, which
            // was read from the offer before w could be swapped for the stored record; the two
            // were matched by that id.
            PeopleState::Team t;
            t.ownerId = people.callerId;
            t.members.append(QJsonObject{{"id", people.newId(QStringLiteral("m"))},
                                         {"userId", o.value(QStringLiteral("fromId"))},
                                         {"role", "admin"}});
            people.teams.insert(id, t);
        }
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

// The inbox of alerts: the unread count, the latest alerts, alerts marked read.
void installPeopleInboxRoutes(RouteTable& t, PeopleState& people)
{
    t.get(QStringLiteral("/api/inbox/count"), [&people](const Request&, const Params&) {
        // tick gets the current time before the count is taken, and the list below does the same,
        // so both read the alerts after that step.
        people.tick(QDateTime::currentDateTimeUtc());
        return Reply::json(QJsonObject{{"unread", people.unreadCount()}});
    });

    t.get(QStringLiteral("/api/inbox"), [&people](const Request& r, const Params&) {
        people.tick(QDateTime::currentDateTimeUtc());
        bool ok = false;
        int limit = r.queryItem(QStringLiteral("limit")).toInt(&ok);
        // A missing, unreadable or out-of-range limit falls back to 20 and is not refused: "abc",
        // 0, -5 and 250 all give 20, while 100 is still accepted.
        if (!ok || limit <= 0 || limit > 100)
            limit = 20;
        QJsonArray items;
        for (const QJsonValue& v : people.alerts) {
            // The cut is made from the front, so the stored order decides which alerts count as
            // the latest; nothing is sorted here.
            if (items.size() >= limit)
                break;
            items.append(v);
        }
        return Reply::json(QJsonObject{{"items", items}});
    });

    t.post(QStringLiteral("/api/inbox/read"), [&people](const Request& r, const Params&) {
        const QJsonObject body = r.json();
        const QString stamp = stampNow();
        // The first reading time is kept: an alert that has readAt is put back unchanged. stamp is
        // taken once, so alerts marked by one request share the same time. i must be a valid
        // index.
        auto mark = [&](qsizetype i) {
            QJsonObject a = people.alerts.at(i).toObject();
            if (!a.contains(QStringLiteral("readAt")))
                a.insert(QStringLiteral("readAt"), stamp);
            people.alerts.replace(i, a);
        };
        // all wins over ids when both are sent. toBool gives false for anything but a JSON true,
        // so a 1 or the text "true" falls through to ids.
        if (body.value(QStringLiteral("all")).toBool()) {
            for (qsizetype i = 0; i < people.alerts.size(); ++i)
                mark(i);
            return Reply::json(QJsonObject{{"ok", true}});
        }
        const QJsonValue ids = body.value(QStringLiteral("ids"));
        if (!ids.isArray())
            return badRequest(QStringLiteral("Send ids or all."));
        for (const QJsonValue& id : ids.toArray()) {
            // An id that matches no alert is passed over, so the request still gets ok. An empty
            // list is accepted too and changes nothing.
            const qsizetype i = indexOfId(people.alerts, id.toString());
            if (i >= 0)
                mark(i);
        }
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

} // namespace

void installPeopleRoutes(Server& server, State& state)
{
    // The data are loaded before a route exists that could read them. The user id is read once,
    // here, so auth.user must be filled before this call.
    state.people.load(state.auth.user.value(QStringLiteral("id")).toString());
    // The table is needed only while registering. The handlers capture parts of state, not t.
    RouteTable t(server, state);
    installPeopleMemberRoutes(t, state);
    installPeopleInviteRoutes(t, state);
    installPeopleTransferRoutes(t, state);
    installPeopleOfferRoutes(t, state);
    installPeopleInboxRoutes(t, state.people);
}

} // namespace lp
