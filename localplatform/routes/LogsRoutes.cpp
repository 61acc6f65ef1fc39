#include "RouteKit.h"
#include "Routes.h"

#include <QDateTime>
#include <QRegularExpression>

// Logs: a database's recent text (a deployment's build log comes with the
// deployment, ServiceCoreRoutes), the container's latest lines, the stored history with its search and
// paging, and the live tail as server-sent events.
namespace lp {

namespace {

bool knownDatabase(State& state, const QString& ws, const QString& db)
{
    return state.canvas.database(ws, db) != nullptr;
}

// The time range "15m", "1h", "6h", "24h", "7d" in seconds; 0 when unknown.
qint64 rangeSeconds(const QString& r)
{
    if (r == QLatin1String("15m")) return 900;
    if (r == QLatin1String("1h")) return 3600;
    if (r == QLatin1String("6h")) return 6 * 3600;
    if (r == QLatin1String("24h")) return 24 * 3600;
    if (r == QLatin1String("7d")) return 7 * 24 * 3600;
    return 0;
}

// A database's recent log text.
void installDbLogRoutes(RouteTable& t, State& state)
{
    t.get(QStringLiteral("/api/projects/{ws}/databases/{db}/logs"), [&state](const Request& r, const Params& p) {
        if (!knownDatabase(state, p.at(0), p.at(1)))
            return notFound(QStringLiteral("Database not found"));
        const int tail = std::clamp(r.queryItem(QStringLiteral("tail")).toInt(), 1, 1000);
        return Reply::json(QJsonObject{
            {"logs", LogsState::databaseLog(p.at(1), tail, QDateTime::currentDateTimeUtc())}});
    });
}

// A service container's latest lines (`lines` up to 5000: the generator
// makes as many as asked) and the state of its stored history.
void installContainerLogRoutes(RouteTable& t)
{
    t.service("GET", QStringLiteral("/api/projects/{ws}/services/{svc}/logs"), [](const Request& r, const Params& p, const CanvasService&) {
        bool ok = false;
        const int lines = r.queryItem(QStringLiteral("lines")).toInt(&ok);
        if (!ok || lines < 1 || lines > 5000)
            return Reply::message(400, QStringLiteral("lines must be between 1 and 5000"));
        return Reply::json(QJsonObject{
            {"logs", LogsState::runtime(qHash(p.at(1)), lines, QDateTime::currentDateTimeUtc())}});
    });

    t.service("GET", QStringLiteral("/api/projects/{ws}/services/{svc}/logs/history"), [](const Request&, const Params& p, const CanvasService&) {
        return Reply::json(LogsState::historyStatus(p.at(1)));
    });
}

// The search of a service's stored history. It walks the stored lines from
// the cursor ("k<number>", the next older line) back to the start of the
// range, keeps those that match, and answers after `limit` matches or
// `scanBudget` lines looked at (then "partial": the range is not searched to
// its end yet).
void installLogSearchRoutes(RouteTable& t, LogsState& logs)
{
    t.service("GET", QStringLiteral("/api/projects/{ws}/services/{svc}/logs/search"),
              [&logs](const Request& r, const Params& p, const CanvasService&) {
        const QJsonObject status = LogsState::historyStatus(p.at(1));
        if (!status.value(QStringLiteral("pro")).toBool())
            return Reply::message(402, QStringLiteral("Log history is part of the Pro plan."));
        const qint64 range = rangeSeconds(r.queryItem(QStringLiteral("from")));
        if (range == 0)
            return Reply::message(400, QStringLiteral("Unknown time range"));
        const QString q = r.queryItem(QStringLiteral("q"));
        const bool regex = r.queryItem(QStringLiteral("regex")) == QLatin1String("1");
        const QString stream = r.queryItem(QStringLiteral("stream"));
        const int limit = std::clamp(r.queryItem(QStringLiteral("limit")).toInt(), 1, 500);
        QRegularExpression re;
        if (regex && !q.isEmpty()) {
            re = QRegularExpression(q, QRegularExpression::CaseInsensitiveOption);
            if (!re.isValid())
                return Reply::message(400, QStringLiteral("Invalid regular expression: ") + re.errorString());
        }
        qint64 k = 0;
        const QString to = r.queryItem(QStringLiteral("to"));
        if (!to.isNull()) {
            bool ok = false;
            k = to.startsWith(QLatin1Char('k')) ? to.mid(1).toLongLong(&ok) : 0;
            if (!ok || k < 0)
                return Reply::message(400, QStringLiteral("Bad cursor"));
        }
        const qint64 last = range / logs.historyStepSec; // the oldest line in range
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QJsonArray out;
        int scanned = 0;
        for (; k <= last && out.size() < limit && scanned < logs.scanBudget; ++k, ++scanned) {
            const QJsonObject line = logs.stored(p.at(1), k, now);
            if (!stream.isEmpty() && line.value(QStringLiteral("stream")).toString() != stream)
                continue;
            const QString message = line.value(QStringLiteral("message")).toString();
            if (!q.isEmpty() && !(regex ? re.match(message).hasMatch()
                                        : message.contains(q, Qt::CaseInsensitive)))
                continue;
            out.append(line);
        }
        QJsonObject reply{{"lines", out}};
        if (k <= last) {
            reply.insert(QStringLiteral("more"), true);
            reply.insert(QStringLiteral("nextTo"), QStringLiteral("k%1").arg(k));
            if (out.size() < limit)
                reply.insert(QStringLiteral("partial"), true);
        }
        return Reply::json(reply);
    });
}

// The live tail of a service's log as server-sent events: the backlog
// (oldest first, so the newest ends on top), then a new line every
// `liveIntervalMs`, with a keep-alive comment now and then; 402 without the
// Pro plan.
void installLiveLogRoutes(RouteTable& t, LogsState& logs)
{
    t.serviceStream("GET", QStringLiteral("/api/projects/{ws}/services/{svc}/logs/live"),
                    [&logs](const Request& r, const Params& p, const CanvasService&) {
        Stream s;
        if (!LogsState::historyStatus(p.at(1)).value(QStringLiteral("pro")).toBool()) {
            s.status = 402;
            s.headers.emplaceBack("Content-Type", "application/json");
            s.chunks.append({0, jsonText(QJsonObject{{"message", "Live logs are a Pro feature"}})});
            return s;
        }
        s.headers.emplaceBack("Cache-Control", "no-cache");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const int backlog = std::clamp(r.queryItem(QStringLiteral("backlog")).toInt(), 0, logs.liveBacklog);
        QByteArray first = ": connected\n\n";
        for (int k = backlog - 1; k >= 0; --k)
            first += Stream::event(logs.stored(p.at(1), k, now));
        s.chunks.append({0, first});
        for (int i = 1; i <= logs.liveLines; ++i) {
            QJsonObject line = logs.stored(p.at(1), -i, now);
            line.insert(QStringLiteral("t"),
                        now.addMSecs(qint64(i) * logs.liveIntervalMs).toString(Qt::ISODateWithMs));
            QByteArray chunk = Stream::event(line);
            if (i % 20 == 0)
                chunk += ": ping\n\n";
            s.chunks.append({logs.liveIntervalMs, chunk});
        }
        return s;
    });
}

} // namespace

void installLogsRoutes(Server& server, State& state)
{
    RouteTable t(server, state);
    installDbLogRoutes(t, state);
    installContainerLogRoutes(t);
    installLogSearchRoutes(t, state.logs);
    installLiveLogRoutes(t, state.logs);
}

} // namespace lp
