/*
 * Serves the version history, checks and changes of a workspace's Mesh policy. Three pieces of
 * state work together: state.neighbours holds the live text, state.mesh the number of the live
 * version, and state.meshPolicy the history, devices and templates. A save, a rollback and an
 * added rule each compare the caller's baseVersion with the live number and then go through
 * publish, which updates the three together. Previews, checks and the access view are worked out
 * from a text and publish nothing. The handlers hold references into State, so it has to outlive
 * the routes.
 */
#include "RouteKit.h"
#include "Routes.h"
#include "Stamp.h"

#include <QDateTime>

// A workspace's Mesh access policy (the live record itself is read through
// NeighbourRoutes, completed by MeshPolicyState::addLiveDetails): its version history,
// checks, saves (a stale base version is answered 409, tests that name
// devices not in the network 422 unless skipped, a text that does not parse
// 422 with its problems), rollbacks, rules added from templates, and the
// access view worked out from the live text.
namespace lp {

namespace {


// The number a caller must send as baseVersion. value() yields a default network for an unknown
// workspace, and the floor of 1 means a stored 0 still reads as version 1, so a base of 0 (what a
// missing number turns into) can't match.
qint64 liveVersion(const State& state, const QString& ws)
{
    return std::max<qint64>(1, state.mesh.networks.value(ws).policyVersion);
}

// The live text belongs to state.neighbours; the history in state.meshPolicy holds separate
// copies, which is why publish writes both.
QString liveContent(const State& state, const QString& ws)
{
    return state.neighbours.meshPolicyContent(ws);
}

// A new live version: the text, the number and the history entry.
qint64 publish(State& state, const QString& ws, const QString& content, const QString& source, const QString& message,
               const QList<MeshPolicyTest>& skipped)
{
    // Counts on from the live number, not from the length of the history: at live version 7 the
    // new entry is 8 even if the list holds three entries. It is worked out before policyPublished
    // is told, since liveVersion reads that same network state.
    const qint64 v = liveVersion(state, ws) + 1;
    // Callers finish their checks before this point; from here on nothing refuses or undoes the
    // change.
    state.neighbours.setMeshPolicyContent(ws, content);
    MeshPolicyVersion entry{v, source, std::nullopt, Stamp::now(), content, std::nullopt};
    // An empty message leaves the optional unset, so the entry tells "none given" apart from an
    // empty text. The skipped tests below follow the same rule.
    if (!message.isEmpty())
        entry.message = message;
    if (!skipped.isEmpty())
        entry.skippedTests = skipped;
    // operator[] would create a missing workspace, and policyKnown would then report it as known;
    // the handlers test known before they call publish.
    state.meshPolicy.workspaces[ws].versions.append(entry);
    state.mesh.policyPublished(ws, v);
    return v;
}

// An empty object means the text parses. Otherwise it is the one problem with its line, so a
// caller that sends a list of problems has at most one in it.
QJsonObject problemsOf(const QString& content)
{
    QString error;
    int line = 0;
    if (MeshPolicyState::parse(content, &error, &line))
        return {};
    return QJsonObject{{"message", error}, {"line", line}, {"code", "parse"}};
}

// Body of the 409 for a save or a rollback. It carries the live text and number so that the caller
// can compare and retry without another read. liveVersion is text here ("8"), while a successful
// save gives its version as a number.
QJsonObject conflictBody(const State& state, const QString& ws)
{
    return QJsonObject{{"code", "policy_conflict"},
                       {"message", QStringLiteral("Someone saved version %1 meanwhile.").arg(liveVersion(state, ws))},
                       {"liveVersion", QString::number(liveVersion(state, ws))},
                       {"liveContent", liveContent(state, ws)}};
}

// Whether the policy routes know a workspace (404 otherwise).
auto policyKnown(const MeshPolicyState& m)
{
    // Refers to the state but is itself copied into the handlers, because they outlive the install
    // function that made it.
    return [&m](const QString& ws) { return m.workspaces.contains(ws); };
}

// The policy's versions: the history, one version, a check, a save and a
// rollback.
void installVersionRoutes(RouteTable& t, State& state)
{
    MeshPolicyState& m = state.meshPolicy;
    const QString mesh = QStringLiteral("/api/projects/{ws}/mesh");
    const auto known = policyKnown(m);
    // An unknown workspace gets a JSON null with 200 here, not a 404. The test has to come before
    // workspaces[...], which would add an empty entry for the unknown name.
    t.get(mesh + QStringLiteral("/policy/versions"), [known, &m](const Request&, const Params& p) {
        if (!known(p.at(0)))
            return Reply::raw(200, "null", "application/json");
        QJsonArray out;
        const QList<MeshPolicyVersion>& all = m.workspaces[p.at(0)].versions;
        // New entries are appended, so walking backwards lists the newest first. The signed index
        // starts at -1 for an empty list, which skips the loop.
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            // A copy, so that dropping the text keeps the list light without touching the stored
            // version, whose text a rollback needs.
            MeshPolicyVersion v = all.at(i);
            v.content.reset();
            out.append(v.toJson());
        }
        return Reply::json(QJsonObject{{"versions", out}});
    });
    t.get(mesh + QStringLiteral("/policy/versions/{n}"), [known, &m](const Request&, const Params& p) {
        if (!known(p.at(0)))
            return notFound();
        // The path part is compared as text, so "07" or "x" matches nothing and ends in the 404
        // without a separate number check.
        for (const MeshPolicyVersion& v : m.workspaces[p.at(0)].versions)
            if (QString::number(v.version) == p.at(1))
                return Reply::json(v.toJson());
        return notFound(QStringLiteral("No such version"));
    });
    // A dry run: a text with problems comes back as 200 with ok false, where the save route
    // answers 422 for the same text. ok needs both the problems and the unresolvable tests to be
    // empty.
    t.post(mesh + QStringLiteral("/policy/validate"), [known, &m](const Request& r, const Params& p) {
        if (!known(p.at(0)))
            return notFound();
        const QString content = r.json().value(QStringLiteral("content")).toString();
        const QJsonObject problem = problemsOf(content);
        const QList<MeshPolicyTest> tests = MeshPolicyState::unresolvableTests(content, m.workspaces[p.at(0)].devices);
        const QJsonArray problems = problem.isEmpty() ? QJsonArray{} : QJsonArray{problem};
        return Reply::json(QJsonObject{{"ok", problems.isEmpty() && tests.isEmpty()},
                                       {"problems", problems},
                                       {"unresolvableTests", jsonList(tests)}});
    });
    t.put(mesh + QStringLiteral("/policy"), [&state, known, &m](const Request& r, const Params& p) {
        const QString ws = p.at(0);
        if (!known(ws))
            return notFound();
        // The role is settled before the body is read, so a caller without the right gets the 403
        // whatever was sent.
        if (!managesMesh(state, ws))
            return Reply::message(403, QStringLiteral("Only owners and admins can change the policy."));
        const QJsonObject b = r.json();
        if (!b.value(QStringLiteral("content")).isString() || !b.value(QStringLiteral("baseVersion")).isDouble())
            return badRequest(QStringLiteral("content and baseVersion are required."));
        // With version 7 live, a base of 6 is refused before the text is even parsed, so a newer
        // text is not overwritten by an older edit. A fraction such as 6.5 passes isDouble, but
        // toInteger gives 0 for it, so it is refused here too.
        if (b.value(QStringLiteral("baseVersion")).toInteger() != liveVersion(state, ws))
            return Reply::json(conflictBody(state, ws), 409);
        const QString content = b.value(QStringLiteral("content")).toString();
        // A text that does not parse can't be forced through; skipUnresolvableTests covers the
        // device tests below and nothing else.
        const QJsonObject problem = problemsOf(content);
        if (!problem.isEmpty())
            return Reply::json(QJsonObject{{"message", problem.value(QStringLiteral("message"))},
                                           {"problems", QJsonArray{problem}}},
                               422);
        // Judged against the workspace's devices at the moment of saving, so the same text can get
        // another answer once that list changes.
        const QList<MeshPolicyTest> tests = MeshPolicyState::unresolvableTests(content, m.workspaces[ws].devices);
        const bool skip = b.value(QStringLiteral("skipUnresolvableTests")).toBool();
        if (!tests.isEmpty() && !skip)
            return Reply::json(QJsonObject{{"code", "tests_unresolvable"},
                                           {"message", "Some tests name devices that are not in the network."},
                                           {"unresolvableTests", jsonList(tests)},
                                           {"headscale", "acl tests: host not found"}},
                               422);
        // The tests that were let through go into the history entry, so the skipping stays on
        // record.
        const qint64 v = publish(state, ws, content, QStringLiteral("editor"),
                                 b.value(QStringLiteral("message")).toString(), skip ? tests : QList<MeshPolicyTest>{});
        QJsonObject out{{"version", v}};
        if (skip && !tests.isEmpty())
            out.insert(QStringLiteral("skippedTests"), jsonList(tests));
        return Reply::json(out);
    });
    t.post(mesh + QStringLiteral("/policy/rollback"), [&state, known, &m](const Request& r, const Params& p) {
        const QString ws = p.at(0);
        if (!known(ws))
            return notFound();
        if (!managesMesh(state, ws))
            return Reply::message(403, QStringLiteral("Only owners and admins can change the policy."));
        const QJsonObject b = r.json();
        // Unlike the save there is no type check: a missing or non-numeric baseVersion reads as 0,
        // which liveVersion never returns, so it ends in the 409 rather than a 400.
        if (b.value(QStringLiteral("baseVersion")).toInteger() != liveVersion(state, ws))
            return Reply::json(conflictBody(state, ws), 409);
        const qint64 to = b.value(QStringLiteral("toVersion")).toInteger();
        // A rollback adds to the history and removes nothing: with 7 live, going back to 4
        // publishes the text of 4 as version 8 with the message "Back to version 4".
        for (const MeshPolicyVersion& o : m.workspaces[ws].versions) {
            if (o.version != to)
                continue;
            // Copied out before publish appends to the list being walked, as the append may move
            // its elements and leave o dangling. For the same reason the handler returns right
            // after publish instead of going round the loop again.
            const QString content = o.content.value_or(QString());
            // Tested again although the text was live once, since the devices may have changed
            // since then.
            const QList<MeshPolicyTest> tests = MeshPolicyState::unresolvableTests(content, m.workspaces[ws].devices);
            const bool skip = b.value(QStringLiteral("skipUnresolvableTests")).toBool();
            if (!tests.isEmpty() && !skip)
                return Reply::json(QJsonObject{{"code", "tests_unresolvable"}, {"unresolvableTests", jsonList(tests)}}, 422);
            const qint64 nv = publish(state, ws, content, QStringLiteral("rollback"),
                                      QStringLiteral("Back to version %1").arg(to), skip ? tests : QList<MeshPolicyTest>{});
            return Reply::json(QJsonObject{{"version", nv}});
        }
        return notFound(QStringLiteral("No such version"));
    });
}

// The rule templates, and a rule added from one (previewed first).
void installRuleRoutes(RouteTable& t, State& state)
{
    MeshPolicyState& m = state.meshPolicy;
    const QString mesh = QStringLiteral("/api/projects/{ws}/mesh");
    const auto known = policyKnown(m);
    t.get(mesh + QStringLiteral("/policy/templates"), [known, &m](const Request&, const Params& p) {
        if (!known(p.at(0)))
            return Reply::raw(200, "null", "application/json");
        return Reply::json(QJsonObject{{"templates", jsonList(m.workspaces[p.at(0)].templates)}});
    });
    // toArray and toString turn a missing or mistyped field into an empty one, so the emptiness
    // test covers both cases. note is optional and not tested.
    auto ruleInput = [](const QJsonObject& b, QJsonArray* src, QJsonArray* dst, QString* ports, QString* note) {
        *src = b.value(QStringLiteral("src")).toArray();
        *dst = b.value(QStringLiteral("dst")).toArray();
        *ports = b.value(QStringLiteral("ports")).toString();
        *note = b.value(QStringLiteral("note")).toString();
        return !src->isEmpty() && !dst->isEmpty() && !ports->isEmpty();
    };
    t.post(mesh + QStringLiteral("/policy/rules/preview"), [&state, known, ruleInput](const Request& r, const Params& p) {
        const QString ws = p.at(0);
        if (!known(ws))
            return notFound();
        QJsonArray src, dst;
        QString ports, note;
        if (!ruleInput(r.json(), &src, &dst, &ports, &note))
            return badRequest(QStringLiteral("Who, may reach and ports are required."));
        QString diff;
        QStringList added;
        // The new text that withRule returns is dropped; the preview wants the diff and the added
        // tags, and stores nothing.
        MeshPolicyState::withRule(liveContent(state, ws), src, dst, ports, note, &diff, &added);
        QStringList who, what;
        for (const QJsonValue& v : src)
            who << v.toString();
        for (const QJsonValue& v : dst)
            what << v.toString();
        // For src "tag:web", dst "tag:db" and ports "5432" this reads "tag:web may reach tag:db on
        // port 5432"; ports "*" end it with "on all ports".
        const QString summary = who.join(QStringLiteral(", ")) + QStringLiteral(" may reach ")
                                + what.join(QStringLiteral(", ")) + QStringLiteral(" on ")
                                + (ports == QLatin1String("*") ? QStringLiteral("all ports") : QStringLiteral("port ") + ports);
        // The caller sends this baseVersion back when it adds the rule, which ties the rule to the
        // text that was previewed.
        return Reply::json(QJsonObject{{"baseVersion", liveVersion(state, ws)},
                                       {"summary", summary},
                                       {"addedTags", QJsonArray::fromStringList(added)},
                                       {"diff", diff}});
    });
    t.post(mesh + QStringLiteral("/policy/rules"), [&state, known, ruleInput](const Request& r, const Params& p) {
        const QString ws = p.at(0);
        if (!known(ws))
            return notFound();
        if (!managesMesh(state, ws))
            return Reply::message(403, QStringLiteral("Only owners and admins can change the policy."));
        const QJsonObject b = r.json();
        QJsonArray src, dst;
        QString ports, note;
        if (!ruleInput(b, &src, &dst, &ports, &note))
            return badRequest(QStringLiteral("Who, may reach and ports are required."));
        if (b.value(QStringLiteral("baseVersion")).toInteger() != liveVersion(state, ws))
            return Reply::message(409, QStringLiteral("The policy changed since the preview. Preview again."));
        // The rule is worked into the live text again, not taken over from the preview. The diff
        // and the tags are not needed this time, so both outputs are null.
        const QString content = MeshPolicyState::withRule(liveContent(state, ws), src, dst, ports, note, nullptr, nullptr);
        const qint64 v = publish(state, ws, content, QStringLiteral("editor"),
                                 note.isEmpty() ? QStringLiteral("Added a rule") : note, {});
        return Reply::json(QJsonObject{{"version", v}, {"summary", "The rule is in the policy."}});
    });
}

// The access view worked out from the live text, and its check.
void installAccessRoutes(RouteTable& t, State& state)
{
    MeshPolicyState& m = state.meshPolicy;
    const QString mesh = QStringLiteral("/api/projects/{ws}/mesh");
    const auto known = policyKnown(m);
    t.get(mesh + QStringLiteral("/access"), [&state, known, &m](const Request&, const Params& p) {
        if (!known(p.at(0)))
            return noMesh();
        // Worked out afresh on each read, so a newly published text shows at once with no cache to
        // clear.
        return Reply::json(MeshPolicyState::access(liveContent(state, p.at(0)), m.workspaces[p.at(0)].devices));
    });
    t.post(mesh + QStringLiteral("/access/verify"), [&state, known, &m](const Request&, const Params& p) {
        if (!known(p.at(0)))
            return notFound();
        if (!managesMesh(state, p.at(0)))
            return forbidden();
        const QJsonObject a = MeshPolicyState::access(liveContent(state, p.at(0)), m.workspaces[p.at(0)].devices);
        // Paths marked selfOnly are counted apart: five paths with two of them marked give
        // selfOnly 2, checked 3 and a message about 3 paths. A path without the flag counts as
        // checked.
        qint64 self = 0;
        for (const QJsonValue& v : a.value(QStringLiteral("paths")).toArray())
            self += v.toObject().value(QStringLiteral("selfOnly")).toBool() ? 1 : 0;
        const qint64 all = a.value(QStringLiteral("paths")).toArray().size();
        return Reply::json(QJsonObject{{"ok", true},
                                       {"checked", all - self},
                                       {"selfOnly", self},
                                       {"notChecked", 0},
                                       {"message", QStringLiteral("The network confirms all %1 paths.").arg(all - self)}});
    });
}

} // namespace

// Needs state.mesh and state.neighbours filled beforehand, since the loop reads the live number
// and text from them and would otherwise stamp fallback values into the history.
void installMeshPolicyRoutes(Server& server, State& state)
{
    MeshPolicyState& m = state.meshPolicy;
    // A state that is already filled is kept, so installing the routes again does not load over
    // published versions.
    if (m.workspaces.isEmpty())
        m.load();
    // The last listed version is the live one; its text is the live text.
    for (auto it = m.workspaces.begin(); it != m.workspaces.end(); ++it) {
        // last() must not be called on an empty list.
        if (it->versions.isEmpty())
            continue;
        MeshPolicyVersion& last = it->versions.last();
        // If the loaded history ends at 5 while the network runs 7, that last entry becomes 7, and
        // the next publish adds 8.
        last.version = liveVersion(state, it.key());
        last.content = liveContent(state, it.key());
    }
    RouteTable t(server, state);
    installVersionRoutes(t, state);
    installRuleRoutes(t, state);
    installAccessRoutes(t, state);
}

} // namespace lp
