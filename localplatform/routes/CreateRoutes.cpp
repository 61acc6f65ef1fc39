/*
 * Serves the create menu's lookups and turns a valid creation request into a canvas record. A
 * creation passes through creation(), which resolves the workspace, then through its own field
 * checks, then the funds check, and only then are the node's id and slug made and the record
 * stored. Services of all kinds end in addService(), while databases build their record in their
 * own handler; both use placeOn() for the location and created() for the 201 reply. CreateState
 * supplies the catalogue, the funds flag and the delays, and CanvasState receives the nodes. No
 * record is added before the last check has passed, so a refused request leaves no node behind.
 */
#include "RouteKit.h"
#include "Routes.h"
#include "Stamp.h"

#include <QDateTime>
#include <QRegularExpression>

// What the canvas's create menu talks to: the GitHub connection, the
// repositories and branches, the available locations, the marketplace, and
// the five creations. A creation adds the node to the workspace's canvas
// lists, so the canvas shows it after its next reload.
namespace lp {

namespace {

// Shared by placement() and by the two machine routes that take no nodeId and so test the funds
// themselves.
Reply noFunds()
{
    return Reply::message(402, QStringLiteral("Insufficient balance. Add funds to create new resources."));
}


// Either source is enough: a workspace listed in state.workspaces counts even when the canvas does
// not know it yet.
bool knownWorkspace(const State& state, const QString& slug)
{
    return state.canvas.hasWorkspace(slug) || state.workspaces.indexOf(slug) >= 0;
}

// One text for a port that is missing, malformed or out of range, so the client gets the same
// words for all three.
QString portText() { return QStringLiteral("port must be a whole number from 1 to 65535."); }

// A creation route's workspace: one the platform knows (404 "Project not
// found"); the handler gets its slug. The route table checks the caller
// first.
Server::Handler creation(State& state, std::function<Reply(const Request&, const QString& ws)> h)
{
    // The wrapped handler is moved into the lambda, which then owns it, while state is held by
    // reference and must outlive the route.
    return [&state, h = std::move(h)](const Request& r, const Params& p) {
        if (!knownWorkspace(state, p.at(0)))
            return notFound(QStringLiteral("Project not found"));
        return h(r, p.at(0));
    };
}

// Where a creation goes: "nodeId" (required, null or a known location id;
// `location` is empty for null), then the funds to pay for it (402).
struct Placement {
    // Empty can also mean that the request was refused, so callers must look at refusal first.
    QJsonObject location;
    std::optional<Reply> refusal;
};

// Checks run from the request's shape to the account's means: key present, right type, known id,
// then funds. A malformed request therefore gets its 400 even when there is no money left.
Placement placement(const CreateState& create, const QJsonObject& body)
{
    Placement out;
    if (!body.contains(QStringLiteral("nodeId"))) {
        out.refusal = badRequest(QStringLiteral("nodeId is required (null for automatic placement)."));
        return out;
    }
    // Null is a valid answer meaning automatic placement, so it has to be told apart from a key
    // that was left out, which was refused above.
    const QJsonValue v = body.value(QStringLiteral("nodeId"));
    if (!v.isNull() && !v.isString()) {
        out.refusal = badRequest(QStringLiteral("nodeId must be a string or null."));
        return out;
    }
    if (v.isString()) {
        out.location = create.location(v.toString());
        // An empty object from the lookup means an unknown id. It must be refused here, because
        // placeOn() would take it for automatic placement.
        if (out.location.isEmpty()) {
            out.refusal = badRequest(QStringLiteral("Unknown server: ") + v.toString());
            return out;
        }
    }
    if (!create.fundsLeft)
        out.refusal = noFunds();
    return out;
}

// Writes the location fields into a node that is about to be stored. An empty location gets the
// fixed default of fra-1 in de.
void placeOn(QJsonObject& node, const QJsonObject& loc)
{
    if (loc.isEmpty()) {
        node.insert(QStringLiteral("countryCode"), QStringLiteral("de"));
        node.insert(QStringLiteral("nodeName"), QStringLiteral("fra-1"));
        return;
    }
    const QString cc = loc.value(QStringLiteral("countryCode")).toString();
    // A location without a country, or with the marker "own", leaves countryCode out of the node.
    // nodeName is still set, from the location's id.
    if (!cc.isEmpty() && cc != QLatin1String("own"))
        node.insert(QStringLiteral("countryCode"), cc);
    node.insert(QStringLiteral("nodeName"), loc.value(QStringLiteral("id")).toString());
}

// Builds the 201 reply for a node that is already in the canvas. The delay and the hold are set on
// the reply alone: with a creation delay of 500 and 2000 extra, delayMs is 2500, yet the record
// was added before that.
Reply created(const State& state, const QString& key, const QJsonObject& node, int extraDelayMs = 0)
{
    Reply r = Reply::json(QJsonObject{{key, node}}, 201);
    r.delayMs = state.create.creationDelayMs + extraDelayMs;
    r.hold = state.create.creationHold;
    return r;
}

// Adds a service named `name` to the workspace's canvas, with `fields` over
// the defaults, placed on `loc`; 201 after the creation delay.
Reply addService(State& state, const QString& ws, const QString& name, const QString& type, const QJsonObject& fields,
                 const QJsonObject& loc, int extraDelayMs = 0)
{
    // Defaults for a new service. The slug comes from uniqueSlug(), so two services may share a
    // name, as two blank machines with the same image do.
    QJsonObject svc{{"id", state.create.newId(QStringLiteral("svc-"))},
                    {"name", name},
                    {"slug", state.canvas.uniqueSlug(ws, name)},
                    {"status", QStringLiteral("deploying")},
                    {"serviceType", type},
                    {"createdAt", Stamp::now()}};
    // insert() replaces an existing key, so a caller can override a default: the blank route's
    // "running" takes the place of "deploying".
    for (auto it = fields.begin(); it != fields.end(); ++it)
        svc.insert(it.key(), it.value());
    // Runs after the overlay, so the placement wins if the fields should hold the same keys.
    placeOn(svc, loc);
    // The reply is made from the record and not from the raw JSON, so the client sees the same
    // fields the canvas was given.
    const CanvasService record = CanvasService::fromJson(svc);
    state.canvas.addService(ws, record);
    return created(state, QStringLiteral("service"), record.toJson(), extraDelayMs);
}

// The keys double as the list of supported database types. A type added here needs an entry in
// dbPorts() too, or its port would come out as 0.
const QHash<QString, QStringList>& dbVersions()
{
    static const QHash<QString, QStringList> v = {
        {QStringLiteral("postgresql"), {"17", "16", "15", "14"}},
        {QStringLiteral("mysql"), {"9.0", "8.4", "8.0"}},
        {QStringLiteral("mongodb"), {"8.0", "7.0", "6.0"}},
        {QStringLiteral("redis"), {"7.4", "7.2", "7.0"}},
    };
    return v;
}

// Default port by type. It is looked up without a check, since the type has already been tested
// against dbVersions().
const QHash<QString, int>& dbPorts()
{
    static const QHash<QString, int> p = {{QStringLiteral("postgresql"), 5432},
                                          {QStringLiteral("mysql"), 3306},
                                          {QStringLiteral("mongodb"), 27017},
                                          {QStringLiteral("redis"), 6379}};
    return p;
}

// The accepted values of baseImage. The chosen one also becomes the new service's name.
const QStringList& baseImages()
{
    static const QStringList l = {"ubuntu-22.04", "ubuntu-24.04", "debian-12", "alpine-3.20",
                                  "fedora-40",    "almalinux-9",  "rockylinux-9"};
    return l;
}

// The route tests the request's version against the keys, and the matching key also becomes the
// service's name.
const QHash<QString, QString>& windowsVersions()
{
    static const QHash<QString, QString> v = {{QStringLiteral("server-2022"), QStringLiteral("Windows Server 2022")},
                                              {QStringLiteral("server-2025"), QStringLiteral("Windows Server 2025")},
                                              {QStringLiteral("server-2019"), QStringLiteral("Windows Server 2019")},
                                              {QStringLiteral("win-11"), QStringLiteral("Windows 11 Pro")},
                                              {QStringLiteral("win-10"), QStringLiteral("Windows 10 Pro")}};
    return v;
}

// The GitHub connection, its repositories and their branches.
void installCreateGithubRoutes(RouteTable& t, CreateState& create)
{
    t.get(QStringLiteral("/api/auth/github/status"), [&create](const Request&, const Params&) {
        QJsonObject o{{"connected", create.githubConnected}};
        // The name is left out, not sent empty, when there is no connection or no known user.
        if (create.githubConnected && !create.githubUser.isEmpty())
            o.insert(QStringLiteral("username"), create.githubUser);
        return Reply::json(o);
    });

    t.get(QStringLiteral("/api/github/repos"), [&create](const Request& r, const Params&) {
        if (!create.githubConnected)
            return badRequest(QStringLiteral("GitHub is not connected."));
        const QString pageText = r.queryItem(QStringLiteral("page"));
        bool ok = true;
        // A null text stands for a missing parameter and means page 1. Any other text has to parse
        // as a number of at least 1.
        const int page = pageText.isNull() ? 1 : pageText.toInt(&ok);
        if (!ok || page < 1)
            return badRequest(QStringLiteral("page must be a positive number."));
        const QString search = r.queryItem(QStringLiteral("search")).trimmed();
        QJsonArray matches;
        for (const QJsonValue& v : std::as_const(create.repos)) {
            const QJsonObject repo = v.toObject();
            // An empty search matches everything. Otherwise a hit in the name, full name or
            // description is enough, whatever the case of the letters.
            const bool hit = search.isEmpty()
                             || repo.value(QStringLiteral("name")).toString().contains(search, Qt::CaseInsensitive)
                             || repo.value(QStringLiteral("fullName")).toString().contains(search, Qt::CaseInsensitive)
                             || repo.value(QStringLiteral("description")).toString().contains(search, Qt::CaseInsensitive);
            if (hit)
                matches.append(repo);
        }
        QJsonArray pageRepos;
        // Paging applies to the filtered list, so page numbers depend on the search. With a page
        // size of 30, page 2 covers matches 30 to 59, and a page past the end is an empty list.
        // The cast comes before the multiplication so that a large page number is not multiplied
        // as an int.
        const qsizetype from = qsizetype(page - 1) * create.pageSize;
        for (qsizetype i = from; i < matches.size() && i < from + create.pageSize; ++i)
            pageRepos.append(matches.at(i));
        return Reply::json(QJsonObject{{"repos", pageRepos}});
    });

    t.get(QStringLiteral("/api/github/repos/{owner}/{repo}/branches"), [&create](const Request&, const Params& p) {
        if (!create.githubConnected)
            return badRequest(QStringLiteral("GitHub is not connected."));
        const QJsonObject repo = create.repo(p.at(0), p.at(1));
        if (repo.isEmpty())
            return notFound(QStringLiteral("Repository not found"));
        const QString full = repo.value(QStringLiteral("fullName")).toString();
        // Branches are keyed by the full name. A repository with none listed is given a single
        // protected branch, its default one or "main", so the list is not empty for a known
        // repository.
        QJsonArray list = create.branches.value(full);
        if (list.isEmpty()) {
            const QString def = repo.value(QStringLiteral("defaultBranch")).toString(QStringLiteral("main"));
            list.append(QJsonObject{{"name", def}, {"protected", true}});
        }
        return Reply::json(QJsonObject{{"branches", list}});
    });
}

// Where a creation may go and what the marketplace offers.
void installCreateCatalogueRoutes(RouteTable& t, State& state)
{
    CreateState& create = state.create;
    // Servers that are offline are not offered.
    t.get(QStringLiteral("/api/nodes/available"), [&create](const Request&, const Params&) {
        QJsonArray out;
        // A location without an "offline" entry reads as false and is offered.
        for (const QJsonValue& v : create.locations)
            if (!v.toObject().value(QStringLiteral("offline")).toBool())
                out.append(v);
        return Reply::json(QJsonObject{{"locations", out}});
    });

    t.get(QStringLiteral("/api/projects/{ws}/marketplace/templates"), [&state](const Request&, const Params& p) {
        // This is a plain lookup outside creation(), so it has to check the workspace itself.
        if (!knownWorkspace(state, p.at(0)))
            return notFound(QStringLiteral("Project not found"));
        return Reply::json(QJsonObject{{"templates", state.create.templates}});
    });
}

// The five creations: a service from a repository, a database, a
// marketplace app, a blank machine, and (for administrators) a Windows one.
void installCreationRoutes(RouteTable& t, RouteTable& admins, State& state)
{
    t.post(QStringLiteral("/api/projects/{ws}/services"), creation(state, [&state](const Request& r, const QString& ws) {
        CreateState& create = state.create;
        const QJsonObject body = r.json();
        // Kept as JSON values so that a wrong type can be told from a missing key; toString()
        // alone would turn both into an empty string.
        const QJsonValue name = body.value(QStringLiteral("name"));
        const QJsonValue url = body.value(QStringLiteral("repoUrl"));
        const QJsonValue branch = body.value(QStringLiteral("branch"));
        if (!name.isString() || name.toString().isEmpty())
            return badRequest(QStringLiteral("name is required."));
        if (!url.isString() || !url.toString().startsWith(QLatin1String("https://")))
            return badRequest(QStringLiteral("repoUrl must be an https clone address."));
        Body checked(r);
        // A failure to read the port shows in ok(), so that is tested before the range. Both 0 and
        // 65536 are refused.
        const qint64 port = checked.integer(QStringLiteral("port"), portText());
        if (!checked.ok() || port < 1 || port > 65535)
            return badRequest(portText());
        // Leaving the branch out is allowed and means "main" below, but an explicit null is
        // refused, because null is not undefined.
        if (!branch.isUndefined() && !branch.isString())
            return badRequest(QStringLiteral("branch must be a string."));
        const Placement at = placement(create, body);
        if (at.refusal)
            return *at.refusal;
        // An address containing this text is answered as having nothing to build. The test follows
        // placement(), so a bad nodeId or missing funds is reported first.
        if (url.toString().contains(QLatin1String("legacy-monolith")))
            return badRequest(QStringLiteral("No Dockerfile or supported build found in acme/legacy-monolith."));
        return addService(state, ws, name.toString(), QStringLiteral("app"),
                          {{"repoUrl", url.toString()},
                           {"branch", branch.isString() ? branch.toString() : QStringLiteral("main")},
                           {"port", int(port)},
                           {"deploymentType", QStringLiteral("git")}},
                          at.location);
    }));

    t.post(QStringLiteral("/api/projects/{ws}/databases"), creation(state, [&state](const Request& r, const QString& ws) {
        CreateState& create = state.create;
        const QJsonObject body = r.json();
        // A missing or non-string field becomes an empty string, which the checks below refuse.
        const QString name = body.value(QStringLiteral("name")).toString();
        const QString type = body.value(QStringLiteral("dbType")).toString();
        const QString version = body.value(QStringLiteral("dbVersion")).toString();
        // One to 63 characters, starting with a letter or digit: "pg-1" passes, "-pg" and "Pg" do
        // not. Being static, the pattern is compiled once.
        static const QRegularExpression nameRule(QStringLiteral("^[a-z0-9][a-z0-9-]{0,62}$"));
        if (!nameRule.match(name).hasMatch())
            return badRequest(QStringLiteral("name must be lower-case letters, digits and hyphens."));
        if (!dbVersions().contains(type))
            return badRequest(QStringLiteral("Unsupported database type: ") + type);
        // The type is known by now, so this looks in that type's own list: 8.0 is valid for mysql
        // and mongodb but not for redis.
        if (!dbVersions().value(type).contains(version))
            return badRequest(QStringLiteral("Unsupported version ") + version + QStringLiteral(" for ") + type);
        const Placement at = placement(create, body);
        if (at.refusal)
            return *at.refusal;
        // Built here and not in addService() because a database has its own fields, starts as
        // "creating" and goes to a separate canvas list.
        QJsonObject db{{"id", create.newId(QStringLiteral("db-"))},
                       {"name", name},
                       {"slug", state.canvas.uniqueSlug(ws, name)},
                       {"status", QStringLiteral("creating")},
                       {"dbType", type},
                       {"dbVersion", version},
                       {"port", dbPorts().value(type)},
                       {"createdAt", Stamp::now()}};
        placeOn(db, at.location);
        const CanvasDatabase record = CanvasDatabase::fromJson(db);
        state.canvas.addDatabase(ws, record);
        return created(state, QStringLiteral("database"), record.toJson());
    }));

    t.post(QStringLiteral("/api/projects/{ws}/marketplace"), creation(state, [&state](const Request& r, const QString& ws) {
        const QJsonObject body = r.json();
        const QJsonValue id = body.value(QStringLiteral("templateId"));
        if (!id.isString())
            return badRequest(QStringLiteral("templateId is required."));
        // Inside this handler t is the template's record, not the route table. An empty one means
        // the id is unknown.
        const QJsonObject t = state.create.templateRecord(id.toString());
        if (t.isEmpty())
            return badRequest(QStringLiteral("Unknown app: ") + id.toString());
        const Placement at = placement(state.create, body);
        if (at.refusal)
            return *at.refusal;
        // The service is named after the template's id; the same id is kept as templateId.
        return addService(state, ws, t.value(QStringLiteral("id")).toString(), QStringLiteral("marketplace"),
                          {{"templateId", id.toString()}}, at.location);
    }));

    t.post(QStringLiteral("/api/projects/{ws}/blank"), creation(state, [&state](const Request& r, const QString& ws) {
        const QString image = r.json().value(QStringLiteral("baseImage")).toString();
        if (!baseImages().contains(image))
            return badRequest(QStringLiteral("Unsupported base image: ") + image);
        // This route reads no nodeId, so it skips placement() and tests the funds itself, after
        // the image so that a bad image is reported first.
        if (!state.create.fundsLeft)
            return noFunds();
        // The empty location selects the default placement, and the status override makes the
        // machine show as running from the start.
        return addService(state, ws, image, QStringLiteral("blank"), {{"status", QStringLiteral("running")}}, {});
    }));

    // Registered on the administrators' table, which is the one difference in access from the
    // other four creations.
    admins.post(QStringLiteral("/api/projects/{ws}/windows"), creation(state, [&state](const Request& r, const QString& ws) {
        const QString version = r.json().value(QStringLiteral("version")).toString();
        if (!windowsVersions().contains(version))
            return badRequest(QStringLiteral("Unsupported Windows version: ") + version);
        if (!state.create.fundsLeft)
            return noFunds();
        // Starts as "pending", and its reply waits for windowsDelayMs on top of the usual creation
        // delay.
        return addService(state, ws, version, QStringLiteral("windows"), {{"status", QStringLiteral("pending")}}, {},
                          state.create.windowsDelayMs);
    }));
}

} // namespace

void installCreateRoutes(Server& server, State& state)
{
    // Loaded before the handlers are registered, since they read the catalogue, funds flag and
    // delays from this state at request time.
    state.create.load();
    RouteTable t(server, state);
    RouteTable admins(server, state, RouteTable::Access::Admin);
    installCreateGithubRoutes(t, state.create);
    installCreateCatalogueRoutes(t, state);
    installCreationRoutes(t, admins, state);
}

} // namespace lp
