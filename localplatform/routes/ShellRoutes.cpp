#include "RouteKit.h"
#include "Routes.h"
#include "Stamp.h"

#include <QDateTime>

// What the signed-in window reads: usage limits, Mesh availability and
// status, the command-line audit log and the live activity stream.
namespace lp {

namespace {


// An audit record as the API sends it: its sample age becomes a time.
QJsonObject auditRecord(QJsonObject r, const QDateTime& now)
{
    const qint64 age = r.take(QStringLiteral("ageSeconds")).toInteger(0);
    r.insert(QStringLiteral("createdAt"), Stamp::ms(now.addSecs(-age)));
    return r;
}

// The usage limits and the workspaces where Mesh is available.
void installShellStatusRoutes(RouteTable& t, ShellState& shell)
{
    t.get(QStringLiteral("/api/subscription/usage-limits"), [&shell](const Request&, const Params&) { return Reply::json(shell.usageLimits); });

    t.get(QStringLiteral("/api/mesh/workspaces"), [&shell](const Request&, const Params&) {
        return Reply::json(QJsonObject{{"workspaces", shell.meshWorkspaces}});
    });
}

// The command-line audit log, filtered by source, search and writes.
void installShellAuditRoutes(RouteTable& t, ShellState& shell)
{
    t.get(QStringLiteral("/api/audit"), [&shell](const Request& r, const Params&) {
        bool ok = false;
        int limit = r.queryItem(QStringLiteral("limit")).toInt(&ok);
        if (!ok || limit <= 0)
            limit = 50;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QJsonArray logs;
        // "search" keeps records whose path or action names the text; "writesOnly=1"
        // leaves out reads.
        const QString search = r.queryItem(QStringLiteral("search"));
        const bool writesOnly = r.queryItem(QStringLiteral("writesOnly")) == QLatin1String("1");
        for (const QJsonValue& v : shell.auditFor(r.queryItem(QStringLiteral("source")), int(shell.audit.size()))) {
            const QJsonObject o = v.toObject();
            if (writesOnly && o.value(QStringLiteral("method")).toString() == QLatin1String("GET"))
                continue;
            // A search names a path segment (a service slug), so "api" does not
            // match every "/api/..." path.
            if (!search.isEmpty()) {
                const QStringList parts = o.value(QStringLiteral("path")).toString().split(QLatin1Char('/'));
                if (!parts.mid(2).contains(search))
                    continue;
            }
            if (logs.size() >= limit)
                break;
            logs.append(auditRecord(o, now));
        }
        return Reply::json(QJsonObject{{"logs", logs}});
    });
}

// The live activity stream: a comment at once, then one event every few
// seconds, stamped with the time it goes out; then the stream closes and
// the client opens it again.
void installShellActivityRoutes(RouteTable& t, ShellState& shell)
{
    t.stream("GET", QStringLiteral("/api/events/activity"), [&shell](const Request&, const Params&) {
        Stream s;
        s.headers.emplaceBack("Cache-Control", "no-cache");
        s.chunks.append({0, ": connected\n\n"});
        const QDateTime start = QDateTime::currentDateTimeUtc();
        qint64 at = 0;
        for (int i = 0; i < shell.eventsPerStream && !shell.activity.isEmpty(); ++i) {
            const int delay = i == 0 ? shell.firstEventMs : shell.eventIntervalMs;
            at += delay;
            const quint64 n = shell.nextEvent++;
            QJsonObject e =
                shell.activity.at(qsizetype(n % quint64(shell.activity.size()))).toObject();
            e.insert(QStringLiteral("type"), QStringLiteral("activity"));
            e.insert(QStringLiteral("id"), QStringLiteral("live-%1").arg(n));
            e.insert(QStringLiteral("createdAt"), Stamp::ms(start.addMSecs(at)));
            s.chunks.append({delay, Stream::event(e)});
        }
        return s;
    });
}

} // namespace

void installShellRoutes(Server& server, State& state)
{
    state.shell.load();
    RouteTable t(server, state);
    installShellStatusRoutes(t, state.shell);
    installShellAuditRoutes(t, state.shell);
    installShellActivityRoutes(t, state.shell);
}

} // namespace lp
