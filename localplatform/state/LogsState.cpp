/*
 * Makes up log text by choosing fixed templates from a hashed seed, so the same arguments give the
 * same lines within a run and no log has to be kept. runtime(), buildLog() and stored() go through
 * pick(), while databaseLog() applies mix() to templates of its own. Lists with times run from
 * oldest to newest, but stored() counts back from the newest line. historyStatus() only maps a
 * service name to a fixed answer.
 */
#include "LogsState.h"
#include "Stamp.h"

namespace lp {

namespace {

// The order and number of entries decide what a seed yields, so an insertion changes existing
// logs. Wording matters too: stored() sends the three entries containing "Error", "FATAL" or
// "timeout" to stderr.
const char* const Runtime[] = {
    "GET /api/orders 200 12ms",
    "POST /api/checkout 201 48ms",
    "GET /healthz 200 1ms [HEALTH]",
    "\x1b[32minfo\x1b[0m cache hit ratio 0.93",
    "worker job %1 succeeded in 340ms",
    "warning: slow query (820ms) on table orders",
    "GET /api/products?page=2 200 31ms",
    "Error: connect ECONNREFUSED 10.0.0.4:5432",
    "retrying database connection (attempt 2/5)",
    "\x1b[33mwarn\x1b[0m deprecated config key 'legacyMode'",
    "POST /api/login 401 9ms",
    "GET /static/app.js 304 2ms",
    "request timeout waiting for upstream payments (5000ms)",
    "scheduled cleanup removed %1 expired sessions",
    "\x1b[1;31mFATAL\x1b[0m unhandled exception in request handler",
    "GET /api/orders/%1 200 18ms",
};

// Each line is drawn separately, so build steps can repeat or appear out of order.
const char* const Build[] = {
    "#%1 [internal] load build definition from Dockerfile",
    "#%1 [build 2/6] COPY package.json package-lock.json ./",
    "#%1 [build 3/6] RUN npm ci",
    "npm warn deprecated inflight@1.0.6: This module is not supported",
    "added %1 packages in 12s",
    "#%1 [build 4/6] RUN npm run build",
    "> vite build",
    "\x1b[32m\u2713\x1b[0m %1 modules transformed.",
    "dist/assets/index-%1.js   142.31 kB",
    "#%1 exporting to image",
    "#%1 writing image sha256:%1 done",
};

// Scatters seeds that differ by only one from line to line. Zero stays zero, so seed 0 picks the
// first template.
quint64 mix(quint64 x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return x;
}

QString pick(const char* const* list, int size, quint64 seed)
{
    const QString t = QString::fromUtf8(list[mix(seed) % quint64(size)]);
    // The number runs from 100 to 9099, and one arg() call puts it in every %1 of the template.
    // Text without a mark skips arg(), which would otherwise print a Qt warning.
    return t.contains(QLatin1String("%1")) ? t.arg(mix(seed + 17) % 9000 + 100) : t;
}


} // namespace

QString LogsState::runtime(quint64 seed, int count, const QDateTime& end)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        // With count 3 the lines fall 3900, 2600 and 1300 ms before `end`. The cast keeps the
        // product in 64 bits for large counts.
        const QDateTime t = end.addMSecs(-qint64(count - i) * 1300);
        lines.append(Stamp::ms(t) + QLatin1Char(' ') + pick(Runtime, int(std::size(Runtime)), seed + quint64(i)));
    }
    return lines.join(QLatin1Char('\n'));
}

// Three fixed lines are added to `count`, so 5 gives 8. `failed` changes only the last two.
QString LogsState::buildLog(quint64 seed, int count, bool failed)
{
    QStringList lines;
    lines.reserve(count + 4);
    lines.append(QStringLiteral("[SUCCESS] Cloned repository (main)"));
    for (int i = 0; i < count; ++i)
        lines.append(pick(Build, int(std::size(Build)), seed + quint64(i)));
    if (failed) {
        lines.append(QStringLiteral("src/pages/Checkout.tsx(41,7): error TS2322: Type 'string' is not assignable"));
        lines.append(QStringLiteral("[ERROR] Build failed: npm run build exited with code 1"));
    } else {
        lines.append(QStringLiteral("Deploy succeeded: 2 instances healthy"));
        lines.append(QStringLiteral("[SUCCESS] Build & deploy passed"));
    }
    return lines.join(QLatin1Char('\n'));
}

QJsonObject LogsState::stored(const QString& service, qint64 k, const QDateTime& now) const
{
    const quint64 seed = qHash(service) + quint64(k) * 7919;
    const QString message = pick(Runtime, int(std::size(Runtime)), seed);
    const bool err = message.contains(QLatin1String("Error")) || message.contains(QLatin1String("FATAL"))
        || message.contains(QLatin1String("timeout"));
    return {{"t", Stamp::ms(now.addSecs(-k * historyStepSec))},
            {"stream", err ? QStringLiteral("stderr") : QStringLiteral("stdout")},
            {"message", message}};
}

QJsonObject LogsState::historyStatus(const QString& service)
{
    if (service == QLatin1String("storefront"))
        return {{"pro", false}, {"supported", true}, {"reason", "Log history is part of the Pro plan."}};
    if (service == QLatin1String("http-api"))
        return {{"pro", true}, {"supported", false}, {"retentionDays", 14},
                {"reason", "This service runs on a server that does not keep history."}};
    if (service == QLatin1String("worker"))
        return {{"pro", true}, {"supported", true}, {"collecting", false}, {"retentionDays", 14}};
    return {{"pro", true}, {"supported", true}, {"collecting", true}, {"retentionDays", 7}};
}

QString LogsState::databaseLog(const QString& database, int count, const QDateTime& end)
{
    static const char* const lines[] = {
        "LOG:  checkpoint starting: time",
        "LOG:  checkpoint complete: wrote 212 buffers (1.3%); 0 WAL file(s) added",
        "LOG:  connection received: host=10.0.0.12 port=51322",
        "LOG:  connection authorized: user=app database=%1",
        "WARNING:  there is no transaction in progress",
        "LOG:  automatic vacuum of table \"%1.public.orders\": index scans: 1",
        "ERROR:  duplicate key value violates unique constraint \"users_email_key\"",
        "LOG:  disconnection: session time: 0:00:03.214 user=app",
    };
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const QDateTime t = end.addSecs(-qint64(count - i) * 37);
        QString l = QString::fromLatin1(lines[mix(qHash(database) + quint64(i)) % std::size(lines)]);
        if (l.contains(QLatin1String("%1")))
            l = l.arg(database);
        // The time is converted because the text says UTC. The bracketed number cycles from 4100
        // to 4108.
        out.append(t.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral(" UTC [") +
                   QString::number(4100 + i % 9) + QStringLiteral("] ") + l);
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace lp
