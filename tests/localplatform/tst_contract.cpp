// The local platform speaks the client's language: every sample data file
// and every GET route's reply for the sample workspace decodes through the
// client's own records, strictly. A route or a data file that no record
// reads fails here, so the demo and the tests cannot drift from the app.
#include "SignedIn.h"

#include "Platform.h"
#include "SampleData.h"
#include "Server.h"
#include "core/API.h"
#include "core/Decode.h"
#include "core/records/servers/OwnNodeRecords.h"
#include "core/records/servers/RemoteRecords.h"
#include "core/records/ContainerStat.h"
#include "core/records/admin/Backups.h"
#include "core/records/admin/Customer.h"
#include "core/records/admin/Health.h"
#include "core/records/admin/Operations.h"
#include "core/records/admin/Overview.h"
#include "core/records/admin/Revenue.h"
#include "core/records/admin/Security.h"
#include "core/records/admin/StatusPage.h"
#include "core/records/admin/UserList.h"
#include "core/records/admin/Watchlist.h"
#include "core/records/CurrentSubscription.h"
#include "core/records/billing/BillingRecords.h"
#include "core/records/billing/PGAddons.h"
#include "core/records/DatabaseItem.h"
#include "core/records/Logs.h"
#include "core/records/Me.h"
#include "core/records/account/PG2FAStatus.h"
#include "core/records/account/PGMe.h"
#include "core/records/Metrics.h"
#include "core/records/ServiceItem.h"
#include "core/records/Workspace.h"
#include "core/database/DBReplies.h"
#include "core/records/database/DBDetail.h"
#include "core/records/database/DBSettingsReplies.h"
#include "core/records/database/DBUserInfo.h"
#include "core/records/dns/DnsRecords.h"
#include "core/records/create/CMBranchList.h"
#include "core/records/database/DBColumn.h"
#include "core/records/database/DBTable.h"
#include "core/records/database/DBAnonColumn.h"
#include "core/records/database/DBBackup.h"
#include "core/records/database/DBCopies.h"
#include "core/records/database/DBPitr.h"
#include "core/records/database/DBSchedule.h"
#include "core/records/create/CMGitHubStatus.h"
#include "core/records/create/CMLocation.h"
#include "core/records/create/CMRepo.h"
#include "core/records/create/CMTemplate.h"
#include "core/records/monitoring/PGMonitor.h"
#include "core/records/mesh/MeshKeys.h"
#include "core/records/mesh/MeshNetwork.h"
#include "core/records/mesh/MeshPeople.h"
#include "core/records/mesh/MeshPolicy.h"
#include "core/records/mesh/MeshWorkspaces.h"
#include "core/records/previews/SCPreview.h"
#include "core/records/previews/SCPreviewDb.h"
#include "core/records/previews/SCPreviewDomain.h"
#include "core/records/previews/SCPreviewEnv.h"
#include "core/records/people/SBInbox.h"
#include "core/records/people/SBMembers.h"
#include "core/records/people/SBSentInvites.h"
#include "core/records/serviceconfig/SFCardRecords.h"
#include "core/records/serviceconfig/SFMesh.h"
#include "core/records/serviceconfig/SFProtection.h"
#include "core/records/serviceconfig/SFService.h"
#include "core/records/serviceconfig/SFSettingsRecords.h"
#include "core/records/servicecore/SCDeploySummary.h"
#include "core/records/servicecore/SCDeployment.h"
#include "core/records/servicecore/SCDomains.h"
#include "core/records/servicecore/SCMetrics.h"
#include "core/records/servicecore/SCService.h"
#include "core/records/servicecore/SCUptime.h"
#include "core/records/servicecore/SCUsage.h"
#include "core/records/servicecore/SCUsageDashboard.h"
#include "core/records/servicecore/SCVolume.h"
#include "core/records/serviceops/SODep.h"
#include "core/records/serviceops/SOLogLine.h"
#include "core/records/shell/CliActivity.h"
#include "core/records/shell/UsageLimits.h"
#include "core/records/storage/SFStorageRecords.h"
#include "core/records/workspaces/SBDeleteCode.h"

#include <QDir>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

namespace {

using Decoder = std::function<bool(const QJsonValue&)>;

// The value as T, and T reads something from it: a record whose fields are
// all optional decodes any object, so a reply under other keys would pass
// while the screen shows nothing.
template <class T>
bool reads(const QJsonValue& v)
{
    // An empty optional means the value could not be read as T, and that ends the check before any
    // comparison.
    const std::optional<T> r = dec::from<T>(v);
    if (!r)
        return false;
    // Compiled in only where T can be compared and default constructed. For such a T, a result
    // equal to a fresh T{} counts as nothing read: a reply of {} that leaves the record at its
    // defaults fails, and so does a genuine reply whose values all happen to be the defaults. The
    // sample data must therefore hold at least one value that differs.
    if constexpr (std::equality_comparable<T> && std::is_default_constructible_v<T>)
        return !(*r == T{});
    // Reached by types without that comparison, where a successful decode is all that is proved.
    // If such a record has only optional fields, its row needs where() with a predicate to show
    // that the keys were found.
    return true;
}

// The value as T; with several types, as each of them (a reply that two
// screens read through their own records).
template <class... T>
Decoder as()
{
    // A fold over the pack: as<Me, PGMe>() becomes reads<Me>(v) && reads<PGMe>(v), from left to
    // right, stopping at the first type that fails. The tests report the route or the member, not
    // the type, so a failing row with several types has to be narrowed down by hand. An empty pack
    // would fold to true and accept any value.
    return [](const QJsonValue& v) { return (reads<T>(v) && ...); };
}

// The value as T, where `readsSomething` tells that the record took what the
// screen shows (for records without a comparison whose fields are all optional).
template <class T>
Decoder where(std::function<bool(const T&)> readsSomething)
{
    // The predicate is captured by copy, because the returned decoder runs long after this call
    // has ended.
    return [readsSomething](const QJsonValue& v) {
        const std::optional<T> r = dec::from<T>(v);
        // The predicate takes the place of the comparison in reads(), which is bypassed here. It
        // runs only on a value that decoded, so helpers such as aScan may look into the record
        // without asking first whether there is one.
        return r && readsSomething(*r);
    };
}

// The value through each decoder (a reply two screens read, one of them with a check).
Decoder allOf(QList<Decoder> each)
{
    // The list is captured by value for the same reason as in where(). An empty list would accept
    // every value, since all_of over nothing is true.
    return [each](const QJsonValue& v) { return std::all_of(each.begin(), each.end(), [&](const Decoder& d) { return d(v); }); };
}

// Every element of an array as T.
template <class T>
Decoder eachAs()
{
    return [](const QJsonValue& v) {
        // toArray() on a value of another kind gives an empty array, so without this test the loop
        // would find nothing to reject and a wrong shape would pass.
        if (!v.isArray())
            return false;
        for (const QJsonValue& e : v.toArray())
            if (!reads<T>(e))
                return false;
        // An empty array gets here too and passes. Under eachValue this means that one slug may
        // map to [], while the map around it may not be empty.
        return true;
    };
}

// Every value of an object (a map by slug) through `each`.
Decoder eachValue(Decoder each)
{
    return [each](const QJsonValue& v) {
        // With no entries the loop would check nothing and the row would pass without a single
        // decode, so an empty map is refused along with any value that is not an object.
        if (!v.isObject() || v.toObject().isEmpty())
            return false;
        // Iterating the object yields its values alone. The slugs are not looked at, and a failure
        // is reported for the whole member, not for the slug that caused it.
        for (const QJsonValue& e : v.toObject())
            if (!each(e))
                return false;
        return true;
    };
}

// A value under `key`, wrapped the way its route sends it, through `decode`.
Decoder under(const char* key, Decoder decode)
{
    // Rebuilds the envelope the record expects: under("plans", d) hands d the object {"plans": v}.
    // The key is kept as a bare pointer and read only when the decoder runs, so it must point to
    // text that lives that long, as the string literals in members() do.
    return [key, decode](const QJsonValue& v) { return decode(QJsonObject{{QLatin1String(key), v}}); };
}

// Each listed type reads the same one-key object through the strict check of as(). An empty list
// under the key can leave a comparable record equal to its default and so be refused; wrappedList
// is the form that allows it.
template <class... T>
Decoder wrapped(const char* key)
{
    return under(key, as<T...>());
}

// The same for a list that may be empty (a workspace without databases).
template <class... T>
Decoder wrappedList(const char* key)
{
    // A key missing from a canvas project arrives here as an undefined value and fails isArray(),
    // so each project has to carry both its lists, even if one is empty.
    return [key](const QJsonValue& v) {
        const QJsonObject o{{QLatin1String(key), v}};
        // An empty array only has to decode, since a record holding an empty list may equal a
        // default one and reads() would refuse it. A filled array goes through as() with the full
        // check, so rows that leave a comparable record at its defaults still fail.
        return v.isArray() && (v.toArray().isEmpty() ? (dec::from<T>(o).has_value() && ...) : as<T...>()(o));
    };
}

// What the records without a comparison must take from their replies.
bool someLogs(const SFAuditList& r) { return r.logs && !r.logs->isEmpty(); }
// A reply may decode with its scan absent, so the row that uses this needs a service whose scan is
// in the sample data.
bool aScan(const SFScanReply& r) { return r.scan.has_value(); }
bool someSnapshots(const SFSnapshotList& r) { return r.snapshots && !r.snapshots->isEmpty(); }
// Tests that both lists are present, not how long they are, so a repository without open
// invitations still passes.
bool bothLists(const SFCollaboratorList& r) { return r.collaborators && r.invitations; }
// Either answer counts: a reply with ok set to false passes, because has_value() asks only whether
// the field was read.
bool anAnswer(const SFPreflight& r) { return r.ok.has_value(); }
// Here users is a plain list and not an optional, so this check cannot tell an absent list from an
// empty one and refuses both.
bool someUsers(const DBUserList& r) { return !r.users.isEmpty(); }
bool aSpend(const UsageLimits& r) { return r.spend.has_value(); }
// The monitoring pane shows nothing without totals; its table reads the projects.
bool aPeriodOfFigures(const PGMonitor& r)
{
    // Each optional is tested before it is dereferenced, and && stops at the first gap. Both rows
    // for this route, with and without refresh=1, must meet all of it.
    return r.totals && r.period && r.series && !r.series->isEmpty() && r.projects && !r.projects->isEmpty();
}
// As with the preflight answer, a switch that is off satisfies this; only one that was not read
// fails.
bool aSwitch(const MeshStatus& r) { return r.enabled.has_value(); }
bool someEvents(const PGMeshEvents& r) { return !r.events.isEmpty(); }
// A page of the Data Explorer: read as the explorer reads it, with every key present.
bool aPage(const QJsonValue& v)
{
    // DBPage reads bytes rather than a QJsonValue, so the value is turned back into compact JSON
    // first. For a value that is no object toObject() yields an empty one, which is why the line
    // below still asks isObject().
    const DBPage p = DBPage::read(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    // An empty page fails, so the offsets in routes() must stay inside the sample tables: the
    // orders row asks for offset=50, which takes at least 51 rows in that table.
    return v.isObject() && p.rows && !p.rows->isEmpty() && p.fields && p.totalRows;
}
// The sidebar matches ids, a node's drawer slugs.
bool idsAndSlugs(const MeshWorkspaces& r) { return !r.workspaces.isEmpty() && r.ids() && r.slugs(); }

// GET routes whose replies are not JSON, so no record decodes them; each is
// covered by the tests of its own screen.
struct Exempt {
    // Compared as a whole string with the server's own pattern, placeholders included, so {snap}
    // has to be spelled here just as the platform spells it.
    QString pattern;
    // Selects the server list in which exemptRoutesExist looks for the pattern; with the wrong
    // flag the route is reported as not served.
    bool stream; // a server-sent event stream (else a plain route)
    // Written for the reader: no test prints it, and exemptRoutesExist asks only that it is not
    // empty.
    const char* reason;
};

// Used by all three tests. everyGetRouteDecodes leaves these patterns out of its missing list,
// everyDataFileDecodes accepts them as a member's route (shell.json's activity is such a case),
// and exemptRoutesExist checks the rows themselves against the running server.
QList<Exempt> exempt()
{
    return {
        {"/api/events/activity", true, "server-sent events, read by the activity feed's stream reader"},
        {"/api/projects/{ws}/services/{svc}/logs/live", true, "server-sent events, read by the live log tail"},
        {"/api/projects/{ws}/services/{svc}/volumes/{id}/snapshots/{snap}/download", false,
         "a snapshot archive, saved to disk as sent"},
        {"/api/projects/{ws}/services/{svc}/volumes/{id}/files/content", false,
         "a file's bytes, previewed or saved as sent"},
        {"/api/subscription/invoices/{id}/pdf", false, "an invoice's PDF, saved as sent"},
        {"/api/projects/{ws}/databases/{db}/backups/{id}/progress", true,
         "server-sent events, read by a backup's progress stream"},
        {"/api/projects/{ws}/databases/{db}/backups/{id}/download", false, "a backup file, saved to disk as sent"},
    };
}

// What reads each top-level member of each data file. A member whose sample
// form differs from the wire (ages instead of times, lists reshaped into
// replies) names the route that serves it instead; that route's reply is
// decoded below. A member no reply carries names why.
struct Member {
    // The bare file name below :/lp/data. Together with key it identifies the row, and the lookup
    // takes the first match, so a second row for the same pair would not be consulted.
    QString file;
    QString key;
    // Looked at first: when it is set, the test ignores route and rule. After it comes rule, and
    // route is consulted last.
    Decoder decode;      // empty: served through `route`
    // Has to equal a pattern in one of the two tables, letter for letter. The test looks it up
    // there and sends no request for it.
    QString route = {};  // a routes() or exempt() pattern
    // May be set only while route is empty, which everyDataFileDecodes asserts.
    const char* rule = nullptr; // neither: the platform rule it is
};

// A row with {} in third place holds an empty std::function, so the test goes on to rule or route.
// For example, users in admin.json is not decoded from the file: its row holds because
// /api/admin/users stands in routes(), and everyGetRouteDecodes then decodes the live reply.
QList<Member> members()
{
    // Kept as a pattern with its placeholders unfilled, because route is looked up by equality:
    // svc + "/usage" must give the same string as S + "/usage" in routes().
    const QString svc = QStringLiteral("/api/projects/{ws}/services/{svc}");
    // Some files use slugs as their top-level keys, as explorer.json does with acme/main-db. A
    // further database in that file is a further member and needs a row of its own, whereas a new
    // slug inside an eachValue member is covered already.
    return {
        {"admin.json", "users", {}, "/api/admin/users"},
        {"admin.json", "customer", {}, "/api/admin/customers/{id}"},
        {"admin.json", "overview", {}, "/api/admin/overview"},
        {"admin.json", "health", as<Health>()},
        {"admin.json", "revenue", as<Revenue>()},
        {"admin.json", "operations", as<Operations>()},
        {"admin.json", "security", as<Security>()},
        {"admin.json", "flags", {}, "/api/admin/watchlist"},
        {"admin.json", "backups", as<Backups>()},
        {"admin.json", "keelbox", as<Keelbox>()},
        {"admin.json", "incidents", as<StatusIncidents>()},
        {"admin.json", "resources", as<StatusResources>()},
        {"auth.json", "user", as<Me::User, PGMe::U>()},
        {"billing.json", "current", as<CurrentSubscription>()},
        {"billing.json", "plans", wrapped<PGPlans>("plans")},
        {"billing.json", "payment", as<PGPay>()},
        {"billing.json", "trial", as<PGTrial>()},
        {"billing.json", "invoices", wrapped<PGInvoices>("invoices")},
        {"billing.json", "transactions", eachValue(wrapped<PGTxList>("transactions"))},
        {"billing.json", "addons", as<PGAddons>()},
        {"canvas.json", "projects", eachValue([](const QJsonValue& p) {
             return wrappedList<ServiceList, SFServiceRows>("services")(p.toObject().value("services"))
                 && wrappedList<DatabaseList>("databases")(p.toObject().value("databases"));
         })},
        {"create.json", "github", as<CMGitHubStatus>()},
        {"create.json", "repos", wrapped<CMRepoList>("repos")},
        {"create.json", "branches", eachValue(wrapped<CMBranchList>("branches"))},
        {"create.json", "locations", wrapped<CMLocationList, SFLocationList>("locations")},
        {"create.json", "templates", wrapped<CMTemplateList>("templates")},
        {"domains.json", "acme/api", {}, svc + "/domains"},
        {"dns.json", "accounts", wrapped<PGCFStatus>("accounts")},
        {"dns.json", "zones", wrapped<PGCFZoneList>("zones")},
        {"dns.json", "records", eachValue(wrapped<PGDNSList>("records"))},
        {"dns.json", "generated", {}, "/api/cloudflare/accounts/{acct}/zones/{zone}/dns"},
        {"neighbours.json", "env", eachValue(eachAs<SFEnvVar>())},
        {"neighbours.json", "protection", eachValue(as<SFProtection>())},
        {"neighbours.json", "geoConfigured", {}, svc + "/protection"},
        {"neighbours.json", "mesh", {}, "/api/projects/{ws}/mesh/services"},
        {"people.json", "directory", {}, "/api/projects/{ws}/members"},
        {"people.json", "teams", {}, "/api/projects/{ws}/members"},
        {"people.json", "received", {}, "/api/invites/pending"},
        {"people.json", "transfers", {}, "/api/transfers/pending"},
        {"people.json", "alerts", {}, "/api/inbox"},
        {"people.json", "liveAlerts", {}, "/api/inbox"},
        {"serviceconfig.json", "proWorkspaces", {}, {},
         "the plan behind the 402s of turning on previews and raising resources; no reply carries it"},
        {"serviceconfig.json", "serviceNodes", {}, svc + "/migrate/preflight"},
        {"serviceconfig.json", "configs", {}, svc},
        {"serviceconfig.json", "branches", {}, svc + "/branches"},
        {"serviceconfig.json", "scans", eachValue(as<SFScan>())},
        {"serviceconfig.json", "collaborators", {}, "/api/github/collaborators"},
        {"servicecore.json", "services", {}, svc + "/usage"},
        {"servicecore.json", "databases", {}, "/api/projects/{ws}/databases/{db}/usage"},
        {"databases.json", "databases", {}, "/api/projects/{ws}/databases/{db}"},
        {"monitoring.json", "projects", {}, "/api/projects/billing/monitoring"},
        {"shell.json", "usageLimits", where<UsageLimits>(aSpend)},
        {"shell.json", "meshWorkspaces", under("workspaces", where<MeshWorkspaces>(idsAndSlugs))},
        {"mesh.json", "networks", {}, "/api/projects/{ws}/mesh"},
        {"meshpolicy.json", "workspaces", {}, "/api/projects/{ws}/mesh/people"},

        {"mesh-devices.json", "networks", {}, "/api/projects/{ws}/mesh/nodes"},
        {"shell.json", "audit", {}, "/api/audit"},
        {"shell.json", "activity", {}, "/api/events/activity"},
        {"previews.json", "services", {}, "/api/projects/{ws}/services/{svc}/previews"},
        {"explorer.json", "acme/main-db", {}, "/api/projects/{ws}/databases/{db}/tables/{table}/data"},
        {"explorer.json", "acme/events", {}, "/api/projects/{ws}/databases/{db}/tables/{table}/data"},
        {"explorer.json", "northwind/orders-db", {}, "/api/projects/{ws}/databases/{db}/tables/{table}"},
        {"explorer.json", "team-blog/posts", {}, "/api/projects/{ws}/databases/{db}/tables"},
        {"explorer.json", "legacy-tools/archive", {}, "/api/projects/{ws}/databases/{db}/tables"},
        {"storage.json", "volumes", eachValue(wrapped<SFVolumeList>("volumes"))},
        {"storage.json", "snapshots", eachValue(under("snapshots", where<SFSnapshotList>(someSnapshots)))},
        {"workspaces.json", "projects", wrapped<WorkspaceList>("projects")},
        {"backups.json", "proWorkspaces", {}, {}, "the plan behind the backups' pro flags and their 402s"},
        {"backups.json", "backups", {}, "/api/projects/{ws}/databases/{db}/backups"},
        {"backups.json", "schedules", {}, "/api/projects/{ws}/databases/{db}/backup-schedule"},
        {"backups.json", "pitr", {}, "/api/projects/{ws}/databases/{db}/pitr"},
        {"backups.json", "copies", {}, "/api/projects/{ws}/databases/{db}/copies"},
        {"backups.json", "columns", eachValue(wrapped<DBAnonColumns>("columns"))},
        {"servers.json", "servers", {}, "/api/remote/servers"},
        {"servers.json", "tasks", {}, "/api/remote/servers/{id}/tasks"},
        {"servers.json", "runs", {}, "/api/remote/tasks/{id}/runs"},
        {"servers.json", "presets", {}, "/api/remote/presets"},
        {"servers.json", "nodes", {}, "/api/nodes/mine"},
    };
}

// The decoder of each GET route's reply, for the sample workspace "acme",
// with the query items the client sends. A route the client calls with
// different queries (or that answers in two shapes) has a row for each.
struct Route {
    // The platform's spelling of the route, with the /api prefix. Several rows may share one
    // pattern, each with its own target.
    QString pattern;
    // Starts below /api, unlike pattern, and keeps its query: the path is matched against the
    // pattern, the whole is sent.
    QString target; // the request sent (API base included)
    // Has to be set in every row. The test calls it without asking, and calling an empty
    // std::function throws.
    Decoder decode;
};

// The patterns do two jobs. Each is the route that its row's request must reach, and through
// tablePatterns() they form the set in which served routes and the routes named in members() are
// looked up. Removing the last row of a pattern can therefore fail two tests.
QList<Route> routes()
{
    // Upper-case names build patterns and lower-case ones the matching requests, with sample slugs
    // filled in. S + "/uptime" is /api/projects/{ws}/services/{svc}/uptime, while s +
    // "/uptime?hours=24" is /projects/acme/services/api/uptime?hours=24.
    const QString P = QStringLiteral("/api/projects/{ws}");
    const QString S = P + QStringLiteral("/services/{svc}");
    const QString D = P + QStringLiteral("/databases/{db}");
    const QString V = S + QStringLiteral("/volumes/{id}");
    const QString s = QStringLiteral("/projects/acme/services/api");
    const QString d = QStringLiteral("/projects/acme/databases/main-db");
    // This id has to belong to a volume of acme's api service in the sample data. The usage,
    // snapshots and files rows depend on it, and the snapshots row also needs at least one
    // snapshot there.
    const QString v = s + QStringLiteral("/volumes/vol_7f3a9c21e4b8d05a6c19");
    // Reserved characters inside a value are percent-encoded in the target. In cus%2Flegacy-7 the
    // slash stays encoded so that the id fills the single {id} segment instead of splitting into
    // two.
    return {
        // The administrator console.
        {"/api/admin/users", "/admin/users?q=&limit=100&offset=0", as<UserList>()},
        {"/api/admin/users", "/admin/users?q=grace%2Bops%40hopper.io&limit=100&offset=0", as<UserList>()},
        {"/api/admin/customers/{id}", "/admin/customers/usr_ada", as<Customer>()},
        {"/api/admin/customers/{id}", "/admin/customers/cus%2Flegacy-7", as<Customer>()},
        {"/api/admin/overview", "/admin/overview", as<Overview>()},
        {"/api/admin/health", "/admin/health", as<Health>()},
        {"/api/admin/health/history", "/admin/health/history?hours=168", as<HealthHistory>()},
        {"/api/admin/revenue", "/admin/revenue", as<Revenue>()},
        {"/api/admin/ops/operations", "/admin/ops/operations", as<Operations>()},
        {"/api/admin/ops/security", "/admin/ops/security", as<Security>()},
        {"/api/admin/watchlist", "/admin/watchlist?status=open", as<Watchlist>()},
        {"/api/admin/watchlist", "/admin/watchlist?status=watching", as<Watchlist>()},
        {"/api/admin/backups", "/admin/backups?limit=60", as<Backups>()},
        {"/api/admin/ops/keelbox", "/admin/ops/keelbox", as<Keelbox>()},
        {"/api/admin/status/incidents", "/admin/status/incidents", as<StatusIncidents>()},
        {"/api/admin/status/resources", "/admin/status/resources", as<StatusResources>()},
        // Account, workspaces, shell.
        {"/api/auth/me", "/auth/me", as<Me, PGMe>()},
        {"/api/auth/2fa", "/auth/2fa", as<PG2FAStatus>()},
        {"/api/subscription/current", "/subscription/current", as<CurrentSubscription>()},
        {"/api/projects", "/projects", as<WorkspaceList, SFWorkspaceNames, SFNetworkList>()},
        {P + "/delete-code", "/projects/acme/delete-code", as<SBDeleteCode>()},
        {"/api/subscription/usage-limits", "/subscription/usage-limits", where<UsageLimits>(aSpend)},
        {"/api/projects/billing/monitoring", "/projects/billing/monitoring", where<PGMonitor>(aPeriodOfFigures)},
        {"/api/projects/billing/monitoring", "/projects/billing/monitoring?refresh=1", where<PGMonitor>(aPeriodOfFigures)},
        // Plans & Billing.
        {"/api/subscription/plans", "/subscription/plans", as<PGPlans>()},
        {"/api/subscription/payment-status", "/subscription/payment-status", as<PGPay>()},
        {"/api/subscription/trial", "/subscription/trial", as<PGTrial>()},
        {"/api/subscription/invoices", "/subscription/invoices", as<PGInvoices>()},
        {"/api/subscription/wallet/transactions", "/subscription/wallet/transactions?limit=10&offset=0&type=deployments",
         as<PGTxList>()},
        {"/api/subscription/wallet/transactions", "/subscription/wallet/transactions?limit=10&offset=0&type=databases",
         as<PGTxList>()},
        {"/api/subscription/addons", "/subscription/addons", as<PGAddons>()},

        // Servers: SSH runner targets, their tasks and runs, own machines.
        {"/api/remote/servers", "/remote/servers", as<PGRemoteServerList>()},
        {"/api/remote/servers/{id}/tasks", "/remote/servers/srv_7c1e0a9b42d3/tasks", as<PGDeployTaskList>()},
        {"/api/remote/presets", "/remote/presets", as<PGPresetList>()},
        {"/api/remote/tasks/{id}/runs", "/remote/tasks/tsk_0e6b77d2f931/runs", as<PGRunList>()},
        {"/api/nodes/mine", "/nodes/mine", as<PGOwnNodeList>()},
        {"/api/audit", "/audit?source=cli&limit=8", as<CliActivitySeed>()},
        {"/api/audit", "/audit?search=api&writesOnly=1&limit=6", where<SFAuditList>(someLogs)},

        // PR previews.
        {S + "/previews", s + "/previews", as<SCPreviewList>()},
        {S + "/preview-db", s + "/preview-db", as<SCPreviewDb>()},
        {S + "/previews/{pr}/domains", s + "/previews/12/domains", as<SCPreviewDomainList>()},
        {S + "/previews/{pr}/env", s + "/previews/12/env", as<SCPreviewEnvList>()},

        // Canvas.
        {P + "/services", "/projects/acme/services", as<ServiceList, SFServiceRows>()},
        {P + "/databases", "/projects/acme/databases", as<DatabaseList>()},
        {P + "/services/stats", "/projects/acme/services/stats", as<StatList>()},
        {P + "/databases/stats", "/projects/acme/databases/stats", as<StatList>()},

        // Mesh.
        {"/api/mesh/workspaces", "/mesh/workspaces", where<MeshWorkspaces>(idsAndSlugs)},
        {P + "/mesh", "/projects/acme/mesh", allOf({where<MeshStatus>(aSwitch), as<SFMeshStatus, PGMeshStatus>()})},
        {P + "/mesh", "/projects/side-project/mesh", as<PGMeshStatus>()}, // off: no address yet
        {P + "/mesh/services", "/projects/acme/mesh/services", as<SFMeshServices>()},
        {P + "/mesh/policy", "/projects/acme/mesh/policy", as<SFMeshPolicy, PGMeshPolicy>()},
        {P + "/mesh/usage", "/projects/acme/mesh/usage", as<PGMeshUsage>()},
        {P + "/mesh/settings", "/projects/acme/mesh/settings", as<PGMeshSettings>()},
        {P + "/mesh/events", "/projects/acme/mesh/events?limit=200", where<PGMeshEvents>(someEvents)},
        {P + "/mesh/people", "/projects/acme/mesh/people", as<PGPeople>()},
        {P + "/mesh/signins", "/projects/acme/mesh/signins", as<PGSignIns>()},
        {P + "/mesh/members", "/projects/acme/mesh/members", as<PGMeshMembers>()},
        {P + "/mesh/policy/versions", "/projects/acme/mesh/policy/versions", as<PGPolicyVersions>()},
        {P + "/mesh/policy/versions/{n}", "/projects/acme/mesh/policy/versions/5", as<PGPolicyVersionDetail>()},
        {P + "/mesh/policy/templates", "/projects/acme/mesh/policy/templates", as<PGRuleTemplates>()},
        {P + "/mesh/access", "/projects/acme/mesh/access", as<PGAccess>()},

        {P + "/mesh/nodes", "/projects/acme/mesh/nodes", as<PGMeshNodes>()},
        {P + "/mesh/routes", "/projects/acme/mesh/routes", as<PGRouteDevices>()},
        {P + "/mesh/keys", "/projects/acme/mesh/keys", as<PGMeshKeys>()},

        // Create menu.
        {"/api/auth/github/status", "/auth/github/status", as<CMGitHubStatus>()},
        {"/api/github/repos", "/github/repos?page=1", as<CMRepoList>()},
        {"/api/github/repos", "/github/repos?page=1&search=api", as<CMRepoList>()},
        {"/api/github/repos/{owner}/{repo}/branches", "/github/repos/acme/api/branches", as<CMBranchList>()},
        {"/api/nodes/available", "/nodes/available", as<CMLocationList, SFLocationList>()},
        {P + "/marketplace/templates", "/projects/acme/marketplace/templates", as<CMTemplateList>()},

        // People and inbox.
        {P + "/members", "/projects/acme/members", as<SBMembers>()},
        {P + "/invites", "/projects/acme/invites", as<SBSentInvites>()},
        {"/api/invites/pending", "/invites/pending", as<SBPendingInvites>()},
        {"/api/transfers/pending", "/transfers/pending", as<SBPendingTransfers>()},
        {"/api/inbox/count", "/inbox/count", as<SBInboxCount>()},
        {"/api/inbox", "/inbox?limit=20", as<SBInbox>()},

        // A service: its record (overview, deployments and domains tabs; settings and variables tabs).
        {S, s, as<SCServiceResp, SFServiceResponse>()},
        {S + "/uptime", s + "/uptime?hours=24", as<SCUptime>()},
        {S + "/uptime", s + "/uptime?hours=168", as<SCUptime>()},
        {S + "/metrics", s + "/metrics", as<SCMetrics, Metrics>()},
        {S + "/metrics", "/projects/acme/services/devbox/metrics", as<SCMetrics, Metrics>()}, // stopped: no figures
        {S + "/metrics/history", s + "/metrics/history?hours=24", as<SCMetricsHistory>()},
        {S + "/metrics/history", s + "/metrics/history?hours=168", as<SCMetricsHistory>()},
        {S + "/usage", s + "/usage", as<SCUsage>()},
        {S + "/usage-dashboard", s + "/usage-dashboard", as<SCUsageDashboard>()},
        {S + "/deployments", s + "/deployments?limit=8", as<SCDeploymentList>()},
        {S + "/deployments", s + "/deployments?limit=20", as<SODepList>()},
        {S + "/deployments", s + "/deployments?limit=100&status=failed", as<SCDeploymentList>()},
        {S + "/deployments-summary", s + "/deployments-summary", as<SCDeploySummary>()},
        {S + "/deployments/{dep}", s + "/deployments/dep-api-8", as<SCDeploymentDetail, SODepDetail>()},
        {"/api/cloudflare/status", "/cloudflare/status", as<SCCloudflareStatus, PGCFStatus>()},
        {"/api/cloudflare/zones", "/cloudflare/zones", as<PGCFZoneList>()},
        {"/api/cloudflare/accounts/{acct}/zones/{zone}/dns", "/cloudflare/accounts/cfa-acme/zones/zn-acme-example/dns",
         as<PGDNSList>()},
        {"/api/cloudflare/accounts/{acct}/zones/{zone}/dns", "/cloudflare/accounts/cfa-acme/zones/zn-bulk/dns",
         as<PGDNSList>()}, // 20,000 records made on first read
        {S + "/domains", s + "/domains", as<SCCustomDomainList>()},
        {S + "/port-domains", s + "/port-domains", as<SCPortDomainList>()},
        {S + "/logs", s + "/logs?lines=500", as<Logs>()},
        {S + "/logs/history", s + "/logs/history", as<SOHistoryStatus>()},
        {S + "/logs/search", s + "/logs/search?from=1h&limit=500", as<SOSearchResult>()},
        {S + "/logs/search", s + "/logs/search?q=GET&from=24h&to=k10&stream=stdout&limit=500", as<SOSearchResult>()},
        {S + "/branches", s + "/branches", as<SFBranches>()},
        {S + "/migrate/preflight", s + "/migrate/preflight?targetNodeId=node-fra-2", where<SFPreflight>(anAnswer)},
        {S + "/security", s + "/security", where<SFScanReply>(aScan)},
        {S + "/protection", s + "/protection", as<SFProtectionResponse>()},
        {"/api/github/collaborators",
         "/github/collaborators?repoUrl=" + API::queryValue(u"https://github.com/acme/api"), where<SFCollaboratorList>(bothLists)},

        // Storage.
        {S + "/volumes", s + "/volumes", as<SCVolumeList, SFVolumeList>()},
        {V + "/usage", v + "/usage", as<SCVolumeUsage, SFVolumeUsage>()},
        {V + "/snapshots", v + "/snapshots", where<SFSnapshotList>(someSnapshots)},
        {V + "/files", v + "/files", as<SFFileList>()},
        {V + "/files", v + "/files?path=exports", as<SFFileList>()},

        // A database.
        {D, d, as<DBDetail>()},
        {D, "/projects/acme/databases/cache", as<DBDetail>()},  // redis: no database name
        {D, "/projects/acme/databases/events", as<DBDetail>()}, // still being created
        {D + "/migration", d + "/migration", as<DBMigration>()},
        {D + "/users", d + "/users", where<DBUserList>(someUsers)},
        {D + "/metrics", d + "/metrics", as<SCMetrics>()},
        {D + "/usage", d + "/usage", as<SCUsage>()},
        {D + "/logs", d + "/logs?tail=100", as<Logs>()},

        // A database's Data Explorer (SQL tables and MongoDB collections).
        {D + "/tables", d + "/tables", as<DBTableList>()},
        {D + "/tables", "/projects/acme/databases/events/tables", as<DBTableList>()},
        {D + "/tables/{table}", d + "/tables/users", as<DBColumnList>()},
        {D + "/tables/{table}", d + "/tables/active_users", as<DBColumnList>()},
        {D + "/tables/{table}", "/projects/acme/databases/events/tables/events", as<DBColumnList>()},
        {D + "/tables/{table}/data", d + "/tables/orders/data?limit=50&offset=50", aPage},
        {D + "/tables/{table}/data", "/projects/acme/databases/events/tables/sessions/data?limit=50&offset=0", aPage},
        {D + "/backups", d + "/backups", as<DBBackupList>()},
        {D + "/backup-schedule", d + "/backup-schedule", as<DBSchedule>()},
        {D + "/pitr", d + "/pitr", as<DBPitr>()},
        {D + "/pitr", "/projects/northwind/databases/orders-db/pitr", as<DBPitr>()},
        {D + "/copies", d + "/copies", as<DBCopies>()},
        {D + "/columns", d + "/columns", as<DBAnonColumns>()},
    };
}

bool isExempt(const QString& pattern)
{
    // Held in a local because begin() and end() must come from the same list; two calls to
    // exempt() would give iterators into two different ones.
    const QList<Exempt> list = exempt();
    return std::any_of(list.begin(), list.end(), [&](const Exempt& e) { return e.pattern == pattern; });
}

// Server::match is given a path, so the query is cut at the first question mark:
// /audit?source=cli&limit=8 becomes /audit. A target without one comes back whole.
QString pathOf(const QString& target)
{
    const qsizetype q = target.indexOf(QLatin1Char('?'));
    return q < 0 ? target : target.left(q);
}

} // namespace

// Three checks that lean on each other: data files against members(), exceptions against the
// served routes, and served GET routes against routes(). A member that only names a route passes
// the first check on the strength of the table; its data is proved readable when the third decodes
// that route's reply. All share one signed-in session, built once before them.
class TestContract : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> m_f;

    // Gives one entry per row, so a pattern with several requests appears several times. That does
    // no harm to the callers, which only ask contains().
    QStringList tablePatterns() const
    {
        QStringList out;
        for (const Route& r : routes())
            out << r.pattern;
        return out;
    }

private slots:
    // Qt Test runs this slot first and skips the test slots if it fails, so they can use m_f
    // without checking it.
    void initTestCase()
    {
        m_f = std::make_unique<SignedIn>(true); // the console's routes answer administrators only
        // The lines below reach into the platform through m_f. QVERIFY returns from the slot on
        // failure, so they do not run on a session that never became ready.
        QVERIFY(m_f->ready());
        // Two-factor on, so "/auth/2fa" answers a record (before it was ever
        // turned on it answers null, which the client reads as off).
        lp::AccountState& account = m_f->platform().state().account;
        // The reference points into the running platform, so these assignments change its later
        // replies without a request being sent. Nothing here turns them back, so they hold for the
        // rest of the run.
        account.twoFactor = lp::AccountState::TwoFactor::On;
        account.everEnabled = true;
        account.enabledAt = QStringLiteral("2026-01-05T10:00:00Z");
        account.issueCodes();
    }
    void cleanupTestCase() { m_f.reset(); }

    // Every member of every data file is read by a record (or by a route
    // whose reply is, or is a rule that names why no reply carries it).
    void everyDataFileDecodes()
    {
        // Has to come before the listing: a resource folder that is not registered lists as empty,
        // and the check on files would fail.
        lp::ensureResources();
        // The folder is listed instead of naming its files, so a new .json file is picked up at
        // once and fails until members() has rows for its keys.
        const QStringList files = QDir(QStringLiteral(":/lp/data")).entryList({QStringLiteral("*.json")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        // Both tables are flattened once, ahead of the loops, because routes() and exempt() build
        // their lists anew on each call.
        const QStringList routePatterns = tablePatterns();
        QStringList exemptPatterns;
        for (const Exempt& e : exempt())
            exemptPatterns << e.pattern;
        // The iterator found points into this list, so it has to be one named copy that lives
        // until the loops end.
        const QList<Member> all = members();
        // Gathers file and key as one string, such as billing.json:plans, for the last loop, which
        // runs the comparison the other way round.
        QSet<QString> seen;
        for (const QString& file : files) {
            const QJsonObject data = lp::loadObject(QStringLiteral(":/lp/data/") + file);
            // An empty object would skip the inner loop, and the file would pass with nothing
            // checked.
            QVERIFY2(!data.isEmpty(), qPrintable(file));
            for (auto it = data.begin(); it != data.end(); ++it) {
                const QString where = file + QLatin1Char(':') + it.key();
                seen.insert(where);
                const auto found = std::find_if(all.begin(), all.end(),
                                                [&](const Member& x) { return x.file == file && x.key == it.key(); });
                QVERIFY2(found != all.end(), qPrintable(where + " is read by no record: add it to members()"));
                // False for a row that gave {}, which must not be called.
                if (found->decode) {
                    // The member goes in as it stands in the file, not as a reply. The envelope
                    // comes from wrapped() or under() in its row: plans is a bare value here and
                    // reaches PGPlans as {"plans": ...}.
                    QVERIFY2(found->decode(it.value()), qPrintable(where + " does not decode"));
                } else if (found->rule) {
                    // A rule says that no reply carries the member, so a route beside it would
                    // contradict the row.
                    QVERIFY2(found->route.isEmpty(), qPrintable(where));
                } else {
                    // Served by a route that reshapes it: that route is decoded
                    // below (a stream by its own tests).
                    QVERIFY2(routePatterns.contains(found->route) || exemptPatterns.contains(found->route),
                             qPrintable(where + " names no decoded route: " + found->route));
                }
            }
        }
        // No row outlives its data.
        for (const Member& m : all)
            QVERIFY2(seen.contains(m.file + QLatin1Char(':') + m.key), qPrintable(m.file + ":" + m.key + " is in no data file"));
    }

    // The exceptions are real routes of the platform, and few.
    void exemptRoutesExist()
    {
        // Asked from the running server, so an exception whose route was renamed or removed fails
        // below instead of lingering.
        const QStringList plain = m_f->server().routePatterns("GET");
        const QStringList streams = m_f->server().streamPatterns("GET");
        const QStringList table = tablePatterns();
        for (const Exempt& e : exempt()) {
            QVERIFY2((e.stream ? streams : plain).contains(e.pattern), qPrintable(e.pattern + " is not served"));
            // Keeps the two tables apart. If a decoded route were exempt as well, deleting its
            // rows later would go unnoticed, because isExempt() would still excuse it.
            QVERIFY2(!table.contains(e.pattern), qPrintable(e.pattern + " is decoded, so it is no exception"));
            QVERIFY(qstrlen(e.reason) > 0);
        }
        // Every other stream is decoded by nothing either: it must be listed.
        for (const QString& pattern : streams)
            if (pattern.startsWith(QLatin1String("/api/")))
                QVERIFY2(isExempt(pattern), qPrintable(pattern + " is a stream that no test reads: add it to exempt()"));
    }

    // Every GET route answers the sample workspace with a reply the client's
    // record decodes, strictly: plain, and in the platform's other forms
    // (every list of rows wide with copies, every text the server chooses
    // long, both), which keep every reply a record the client reads.
    void everyGetRouteDecodes_data()
    {
        // QFETCH finds the columns again by these names and needs the same type, int. A 0 in
        // either column leaves that form off, and the guard in the test passes the same value to
        // switch back.
        QTest::addColumn<int>("wide");
        QTest::addColumn<int>("longText");
        QTest::newRow("plain") << 0 << 0;
        QTest::newRow("wide") << 300 << 0;
        QTest::newRow("long") << 0 << 4096;
        // The number of rows and the length of their texts multiply within a reply, so the
        // combined case stays below the single ones: 60 times 2048 is 122,880, where 300 times
        // 4096 would be 1,228,800.
        QTest::newRow("wide and long") << 60 << 2048;
    }
    // Runs once for each row of the data slot above. It compares the tables with the server first,
    // then sends each request and decodes the body. QVERIFY2 returns on failure, so the first bad
    // route ends that form and the next form starts afresh.
    void everyGetRouteDecodes()
    {
        QFETCH(int, wide);
        QFETCH(int, longText);
        m_f->platform().setWideLists(wide);
        m_f->platform().setLongTexts(longText, 256);
        // A failed check leaves the function early, so the reset sits in a scope guard. Without
        // it, a failure in the wide form would leave the platform shared by all the slots on wide
        // lists for whatever runs next.
        const auto plainAgain = qScopeGuard([this] {
            m_f->platform().setWideLists(0);
            m_f->platform().setLongTexts(0);
        });
        const QList<Route> table = routes();
        const QStringList known = tablePatterns();
        // Holds the plain GET routes only; streams are kept in a list of their own, which
        // exemptRoutesExist goes through.
        const QStringList served = m_f->server().routePatterns("GET");
        // Collected instead of failing on the first, so that one run names every route still
        // without a row.
        QStringList missing;
        // The API's routes (the web pages beside them are for the browser).
        for (const QString& pattern : served)
            if (pattern.startsWith(QLatin1String("/api/")) && !known.contains(pattern) && !isExempt(pattern))
                missing << pattern;
        QVERIFY2(missing.isEmpty(), qPrintable("GET routes that no record reads: " + missing.join(", ")));

        // The opposite direction to the check above: each row must name a served route, and its
        // request must fit that pattern.
        for (const Route& r : table) {
            // The row's request reaches the route it names.
            QVERIFY2(served.contains(r.pattern), qPrintable(r.pattern + " is not served"));
            // Targets leave out the /api that patterns carry, so it is put back here:
            // /inbox?limit=20 is tried as /api/inbox. This catches a row whose pattern and target
            // have drifted apart, which would otherwise count the wrong route as decoded.
            QVERIFY2(lp::Server::match(r.pattern, (QStringLiteral("/api") + pathOf(r.target)).toUtf8()),
                     qPrintable(r.target + " does not reach " + r.pattern));
            // Takes the client's own way, through the signed-in session's API object, one row at a
            // time: a reply is judged before the next request goes out.
            const HttpResult res = sendAndWait(m_f->session->api(), r.target, QStringLiteral("GET"), std::nullopt, 60000);
            // QVERIFY2 can evaluate its message even when the check holds, so error() is asked for
            // only when there is one.
            QVERIFY2(res.ok(), qPrintable(r.target + QStringLiteral(": ") + (res.ok() ? QString() : res.error().text())));
            // From here on value() may be read, since a failed result has already left the
            // function. The status must be exactly 200, so a 204 fails too, and the message quotes
            // at most the first 300 bytes of the body.
            QVERIFY2(res.value().status == 200,
                     qPrintable(r.target + QStringLiteral(": ") + QString::number(res.value().status) + QStringLiteral(" ")
                                + QString::fromUtf8(res.value().body.left(300))));
            QJsonParseError err{};
            const QJsonDocument doc = QJsonDocument::fromJson(res.value().body, &err);
            // A reply of bare null stops here, before any record sees it. The two-factor row would
            // do so without the state set in initTestCase.
            QVERIFY2(err.error == QJsonParseError::NoError && !doc.isNull(), qPrintable(r.target));
            // Decoders take a QJsonValue, so the document's top is unwrapped; after the check
            // above it is either an object or an array.
            const QJsonValue v = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
            // The same decoder serves all four forms, so a predicate such as someUsers or aPage
            // has to hold for widened and lengthened replies as well as for plain ones.
            QVERIFY2(r.decode(v), qPrintable(r.target + QStringLiteral(" does not decode: ")
                                             + QString::fromUtf8(res.value().body.left(300))));
        }
    }
};

// Supplies main(), which creates the application object and runs the slots. The moc file is
// included after the class because Q_OBJECT is used in a .cpp: the generated code needs the
// declaration above it.
QTEST_MAIN(TestContract)
#include "tst_contract.moc"
