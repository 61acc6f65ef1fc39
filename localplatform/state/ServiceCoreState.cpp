/*
 * Produces the figures, costs and deployments of services and databases from a few stored base
 * values. Each figure is computed from the clock and a hash of the service key, so reading twice
 * at the same moment gives the same answer and no history has to be stored. The chain runs from
 * stored settings with defaults, through metrics and usage, to the dashboard that combines them.
 * Deployments are the exception: `deploymentsOf` seeds a list per service, advances it by age and
 * writes it back, and `startDeployment` adds to it. `load` supplies the base values and should
 * come first.
 */
#include "ServiceCoreState.h"

#include "LogsState.h"

#include "SampleData.h"
#include "Stamp.h"

#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace lp {

namespace {


// Maps one byte of the key's SHA-1 digest to a number from 0 to 1, both included: a byte of 51
// gives 0.2. The same key and index give the same value on each call. The digest has 20 bytes, so
// `byte` must stay within 0 to 19.
double seedOf(const QString& key, int byte = 0)
{
    const QByteArray h = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    return double(quint8(h.at(byte))) / 255.0;
}

double round2(double v) { return std::round(v * 100) / 100; }

// A figure around `base` that drifts with time: slow daily swell, a faster
// ripple, each phase-shifted per key.
double drift(double base, const QString& key, double t, double depth = 0.25)
{
    // Spreads the seed over one full turn (2 pi is about 6.283), so services with equal bases do
    // not rise and fall together.
    const double s = seedOf(key) * 6.283;
    // The two waves repeat after about 9.4 hours and 5 minutes. Together they move the figure by
    // at most 1.4 times `depth`: a base of 8 at depth 0.25 stays between 5.2 and 10.8.
    const double v = base * (1 + depth * std::sin(t / 5400.0 + s) + depth * 0.4 * std::sin(t / 47.0 + s * 3));
    return std::max(0.0, v);
}

// Indexed by the seeding loop in `deploymentsOf`, which runs from 0 to 7 with the newest first.
// The array needs an entry for each of those rounds, and the last text belongs to the oldest
// deployment.
const char* const Messages[] = {
    "Add rate limiting to the public endpoints",
    "Fix session refresh on slow networks",
    "Bump dependencies",
    "Cache product listings for 60 seconds",
    "Log request ids in every handler",
    "Move image resizing to a worker queue",
    "Tidy up configuration loading",
    "Initial deploy",
};

} // namespace

void ServiceCoreState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/servicecore.json"));
    const QJsonObject svcs = all.value(QStringLiteral("services")).toObject();
    for (auto it = svcs.begin(); it != svcs.end(); ++it)
        services.insert(it.key(), it.value().toObject());
    const QJsonObject dbs = all.value(QStringLiteral("databases")).toObject();
    for (auto it = dbs.begin(); it != dbs.end(); ++it)
        databases.insert(it.key(), it.value().toObject());
}

// With `moveFigures` off, time stands at `frozenNow`, and so do all the figures and deployment
// stages derived from it.
QDateTime ServiceCoreState::now() const { return moveFigures ? QDateTime::currentDateTimeUtc() : frozenNow; }

// Fills gaps in a copy, so defaults never enter the stored record and a service that was not
// loaded still gets a full set. "prPreviewEnabled" and "volumes" have no default here; their
// readers get false or an empty array.
QJsonObject ServiceCoreState::settings(const QString& key) const
{
    QJsonObject s = services.value(key);
    auto def = [&s](const char* k, const QJsonValue& v) {
        if (!s.contains(QLatin1String(k)))
            s.insert(QLatin1String(k), v);
    };
    def("cpuLimit", 0.5);
    def("memoryLimit", 512);
    def("envVariables", 0);
    def("baseCpu", 8);
    def("baseMem", 160);
    def("baseDisk", 200);
    def("diskLimitGB", 5);
    def("responseMs", 80);
    return s;
}

QJsonObject ServiceCoreState::dbSettings(const QString& key) const
{
    QJsonObject s = databases.value(key);
    // "baseCpu" stands for the whole group. A record without it takes all five defaults, replacing
    // any of the other four it held, so a stored record that has it must bring the rest too.
    if (!s.contains(QLatin1String("baseCpu"))) {
        s.insert(QStringLiteral("baseCpu"), 5);
        s.insert(QStringLiteral("baseMem"), 128);
        s.insert(QStringLiteral("baseDisk"), 256);
        s.insert(QStringLiteral("minutes"), 720);
        s.insert(QStringLiteral("costPerMinute"), 0.0003);
    }
    return s;
}

// Lays the stored limits over a copy of the canvas record, so the caller's other fields pass
// through unchanged.
QJsonObject ServiceCoreState::service(const QJsonObject& canvasRecord, const QString& key) const
{
    const QJsonObject s = settings(key);
    QJsonObject out = canvasRecord;
    out.insert(QStringLiteral("cpuLimit"), s.value(QStringLiteral("cpuLimit")));
    out.insert(QStringLiteral("memoryLimit"), s.value(QStringLiteral("memoryLimit")));
    out.insert(QStringLiteral("prPreviewEnabled"), s.value(QStringLiteral("prPreviewEnabled")).toBool());
    QJsonArray vars;
    // In the settings "envVariables" is a count, and the reply turns it into a list of keys
    // without values. A count of 8 gives the six fixed names, then FEATURE_6 and FEATURE_7.
    const int n = s.value(QStringLiteral("envVariables")).toInt();
    const char* const names[] = {"DATABASE_URL", "NODE_ENV", "PORT", "REDIS_URL", "SENTRY_DSN", "LOG_LEVEL"};
    for (int i = 0; i < n; ++i)
        vars.append(QJsonObject{{"key", i < 6 ? QString::fromLatin1(names[i]) : QStringLiteral("FEATURE_%1").arg(i)}});
    out.insert(QStringLiteral("envVariables"), vars);
    return out;
}

// Memory swings less than CPU: depth 0.08 allows 11.2 percent either way. Disk gains 1 MB an hour
// over its base and drops back to it after 40 hours.
QJsonObject ServiceCoreState::metrics(const QString& key) const
{
    const QJsonObject s = settings(key);
    const double t = double(now().toSecsSinceEpoch());
    return {{"hasMetrics", true},
            {"cpuPercent", round2(drift(s.value(QStringLiteral("baseCpu")).toDouble(), key, t))},
            {"memoryMB", round2(drift(s.value(QStringLiteral("baseMem")).toDouble(), key, t, 0.08))},
            {"diskMB", round2(s.value(QStringLiteral("baseDisk")).toDouble() + std::fmod(t / 3600.0, 40.0))}};
}

QJsonObject ServiceCoreState::history(const QString& key, int hours) const
{
    const QJsonObject s = settings(key);
    // Longer spans use wider steps to keep the number of points moderate: 24 hours give 144 points
    // ten minutes apart, 168 hours give 168 hourly ones, and 720 hours give 180 points four hours
    // apart.
    const qint64 step = hours <= 24 ? 600 : hours <= 168 ? 3600 : 14400;
    // Rounding down to a multiple of the step pins the points to fixed times, so repeated reads
    // return the same samples until the next step begins.
    const qint64 end = now().toSecsSinceEpoch() / step * step;
    // Widening `hours` first keeps the product out of int range trouble. Zero or negative hours
    // still give one point, and 2000 is the ceiling.
    const qint64 count = std::clamp<qint64>(qint64(hours) * 3600 / step, 1, 2000);
    QJsonArray out;
    // Counts down so that the oldest point comes first. The formulas match those in `metrics`;
    // changing one side alone would make the chart disagree with the live figures.
    for (qint64 i = count - 1; i >= 0; --i) {
        const qint64 at = end - i * step;
        const double t = double(at);
        out.append(QJsonObject{
            {"timestamp", Stamp::ms(QDateTime::fromSecsSinceEpoch(at, Qt::UTC))},
            {"cpuPercent", round2(drift(s.value(QStringLiteral("baseCpu")).toDouble(), key, t))},
            {"memoryMB", round2(drift(s.value(QStringLiteral("baseMem")).toDouble(), key, t, 0.08))},
            {"diskMB", round2(s.value(QStringLiteral("baseDisk")).toDouble() + std::fmod(t / 3600.0, 40.0))},
        });
    }
    return {{"metrics", out}};
}

// Simulates one check every five minutes, so 24 hours give 288, and derives all totals from that
// same list. The limit of 4000 checks covers about 333 hours.
QJsonObject ServiceCoreState::uptime(const QString& key, int hours) const
{
    const QJsonObject s = settings(key);
    const double base = s.value(QStringLiteral("responseMs")).toDouble();
    const qint64 step = 300;
    const qint64 end = now().toSecsSinceEpoch() / step * step;
    const qint64 count = std::clamp<qint64>(qint64(hours) * 3600 / step, 1, 4000);
    QJsonArray checks;
    QList<double> times;
    int ok = 0;
    for (qint64 i = count - 1; i >= 0; --i) {
        const qint64 at = end - i * step;
        // The key plus the check time seeds the outcome, so a given check keeps its result however
        // often the list is read.
        const QString tag = key + QString::number(at);
        // Only byte values 0 to 3 fall below the limit (3 / 255 is about 0.0118), which makes
        // about 1.6 percent of the checks fail.
        const bool up = seedOf(tag, 3) > 0.012;
        // About 7 percent of the checks, those with a byte of 238 or more, get an extra delay of
        // up to 1.8 times the base.
        const double spike = seedOf(tag, 5) > 0.93 ? base * 1.8 * seedOf(tag, 6) : 0;
        const double ms = std::round(drift(base, key, double(at), 0.3) + spike + base * 0.3 * seedOf(tag, 7));
        checks.append(QJsonObject{{"ok", up}, {"responseMs", ms},
                                  {"checkedAt", Stamp::ms(QDateTime::fromSecsSinceEpoch(at, Qt::UTC))}});
        // Failed checks contribute their time as well, so the average and the percentile cover
        // every check.
        times.append(ms);
        ok += up ? 1 : 0;
    }
    double sum = 0;
    for (double v : times)
        sum += v;
    // The percentile needs sorted values. Only this separate list is reordered; `checks` stays in
    // time order.
    std::sort(times.begin(), times.end());
    // For 288 checks, 273.6 is cut to index 273. The list holds at least one entry because `count`
    // is at least 1, so `at` has something to return.
    const double p95 = times.at(std::min<qsizetype>(times.size() - 1, qsizetype(double(times.size()) * 0.95)));
    return {{"total", double(count)},
            {"uptimePercent", round2(100.0 * ok / double(count))},
            {"avgMs", round2(sum / double(count))},
            {"p95Ms", p95},
            {"current", "up"},
            {"checks", checks}};
}

namespace {
// Minutes since the start of the month.
double monthMinutes(const QDateTime& now)
{
    const QDateTime start(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0), Qt::UTC);
    // Full minutes only: the 3rd at 01:30:45 gives 2 * 1440 + 90 = 2970. The month starts at
    // midnight UTC.
    return std::floor(double(start.secsTo(now)) / 60.0);
}
QString costDollars(double v, int decimals = 6) { return QStringLiteral("$") + QString::number(v, 'f', decimals); }
} // namespace

// Costs use the base figures, not the drifting ones, so the total rises evenly through the month
// and starts again at zero with the next.
QJsonObject ServiceCoreState::usage(const QString& key) const
{
    const QJsonObject s = settings(key);
    const double minutes = monthMinutes(now());
    // The base is a percentage of one vCPU: 10000 minutes at 8 percent are 800 vCPU minutes, or
    // 0.7408 dollars. Memory and disk are divided by 1024 to turn MB into GB. The rates also
    // appear as text in `dashboard`, and the two have to agree.
    const double cpu = minutes * s.value(QStringLiteral("baseCpu")).toDouble() / 100 * 0.000926;
    const double mem = minutes * s.value(QStringLiteral("baseMem")).toDouble() / 1024 * 0.000462;
    const double disk = minutes * s.value(QStringLiteral("baseDisk")).toDouble() / 1024 * 0.00000694;
    const double total = cpu + mem + disk;
    return {{"totalMinutes", minutes},
            {"cpu", QJsonObject{{"cost", cpu}, {"costFormatted", costDollars(cpu)}}},
            {"memory", QJsonObject{{"cost", mem}, {"costFormatted", costDollars(mem)}}},
            {"disk", QJsonObject{{"cost", disk}, {"costFormatted", costDollars(disk)}}},
            {"totalCost", total},
            {"totalCostFormatted", costDollars(total)}};
}

QJsonArray ServiceCoreState::volumes(const QString& key) const
{
    QJsonArray out;
    const double t = double(now().toSecsSinceEpoch());
    for (const QJsonValue& v : settings(key).value(QStringLiteral("volumes")).toArray()) {
        QJsonObject o = v.toObject();
        const double used = o.value(QStringLiteral("usedGB")).toDouble();
        // Moves the use by up to 2 percent either way: 10 GB reads between 9.8 and 10.2. The
        // stored figure stays as it is.
        o.insert(QStringLiteral("usedGB"), round2(used * (1 + 0.02 * std::sin(t / 600.0))));
        out.append(o);
    }
    return out;
}

// Combines `metrics`, `usage` and the settings into one reply, so its amounts equal those the
// usage call reports for the same minute.
QJsonObject ServiceCoreState::dashboard(const QString& key) const
{
    const QJsonObject s = settings(key);
    const QJsonObject m = metrics(key);
    const QJsonObject u = usage(key);
    const QDateTime t = now();
    const double minutes = u.value(QStringLiteral("totalMinutes")).toDouble();
    const double total = u.value(QStringLiteral("totalCost")).toDouble();
    const int days = t.date().daysInMonth();
    const double monthMin = days * 1440.0;
    // Half of a 30-day month is 21600 of 43200 minutes, which gives 50.
    const double progress = round2(100 * minutes / monthMin);
    const double secs = double(t.toSecsSinceEpoch());
    QJsonArray items;
    // `part` has to be one of the cost members that `usage` returns ("cpu", "memory", "disk"),
    // since the amount is looked up under it. The unit is read as UTF-8 because of its middle dot.
    auto item = [&](const char* name, const QString& use, const char* unit, const char* part) {
        items.append(QJsonObject{{"item", QString::fromLatin1(name)}, {"usage", use}, {"unit", QString::fromUtf8(unit)},
                                 {"amount", u.value(QLatin1String(part)).toObject().value(QStringLiteral("cost"))}});
    };
    const QString mins = QString::number(qint64(minutes)) + QStringLiteral(" min");
    item("Compute (vCPU)", mins, "$0.000926 / vCPU·min", "cpu");
    item("Memory (RAM)", mins, "$0.000462 / GB·min", "memory");
    item("Storage Volume", mins, "$0.00000694 / GB·min", "disk");
    const double memLimit = s.value(QStringLiteral("memoryLimit")).toDouble();
    const double avgRam = s.value(QStringLiteral("baseMem")).toDouble();
    // CPU changes from percent to vCPU, so 8.4 becomes 0.084. The month-end projection scales the
    // cost so far to the full month: 2 dollars after 21600 of 43200 minutes give 4. It is 0 in the
    // month's first minute, where the division would have no minutes to divide by. On the last day
    // of the month, 0 days remain.
    return {
        {"current", QJsonObject{{"cpuVCPU", round2(m.value(QStringLiteral("cpuPercent")).toDouble()) / 100},
                                {"cpuLimit", s.value(QStringLiteral("cpuLimit"))},
                                {"memoryMB", m.value(QStringLiteral("memoryMB"))},
                                {"memoryLimit", memLimit},
                                {"diskMB", m.value(QStringLiteral("diskMB"))},
                                {"diskLimitGB", s.value(QStringLiteral("diskLimitGB"))}}},
        {"io", QJsonObject{{"readOps24h", std::floor(182000 + 9000 * std::sin(secs / 900.0) )},
                           {"writeOps24h", std::floor(64000 + 4000 * std::sin(secs / 700.0))},
                           {"egressGB24h", round2(3.2 + 0.4 * std::sin(secs / 1200.0))}}},
        {"billing", QJsonObject{{"minutesUsed", minutes},
                                {"totalAccrued", total},
                                {"projectedEOM", minutes > 0 ? total / minutes * monthMin : 0},
                                {"items", items}}},
        {"billingPeriod", QJsonObject{{"progressPct", progress}, {"daysRemaining", days - t.date().day()}}},
        {"volumes", double(s.value(QStringLiteral("volumes")).toArray().size())},
        {"insights", QJsonObject{{"idlePct", round2(40 + 30 * seedOf(key, 2))},
                                 {"avgRamPct", round2(memLimit > 0 ? 100 * avgRam / memLimit : 0)},
                                 {"avgRamMB", avgRam}}},
    };
}

// Reading also updates: the first call for a key seeds eight past deployments, and each call
// advances those marked "live" before storing the list. The "live" mark stays in the stored list
// and is left out of the returned one.
QJsonArray ServiceCoreState::deploymentsOf(const QString& key, const QJsonObject& canvasRecord)
{
    const QDateTime t = now();
    if (!deployments.contains(key)) {
        QJsonArray seed;
        const QString branch = canvasRecord.value(QStringLiteral("branch")).toString(QStringLiteral("main"));
        const char* const statuses[] = {"success", "failed", "success", "success", "error", "cancelled", "success", "success"};
        for (int i = 0; i < 8; ++i) {
            // Deployments lie five hours apart, plus up to 50 minutes taken from the hash. That
            // extra is shorter than the gap, so the list stays newest first.
            const QDateTime created = t.addSecs(-qint64(i + 1) * 5 * 3600 - qint64(seedOf(key, i) * 3000));
            const QString hash =
                QString::fromLatin1(QCryptographicHash::hash((key + QString::number(i)).toUtf8(), QCryptographicHash::Sha1).toHex());
            // Between 40 and 160 seconds, so the build time below, 20 less, stays positive. The
            // clone seed uses `i + 12`, which reaches 19, the digest's last byte; a longer seed
            // list would read past it.
            const double took = 40 + std::round(seedOf(key, i + 8) * 120);
            seed.append(QJsonObject{
                {"id", QStringLiteral("dep-%1-%2").arg(canvasRecord.value(QStringLiteral("slug")).toString()).arg(8 - i)},
                {"status", QString::fromLatin1(statuses[i])},
                {"commitHash", hash},
                {"commitMessage", QString::fromLatin1(Messages[i])},
                {"triggeredBy", i % 3 == 0 ? "push" : "manual"},
                {"branch", i == 2 || i == 5 ? QStringLiteral("feature/search") : i == 4 ? QStringLiteral("staging") : branch},
                {"environment", i == 4 || i == 5 ? "staging" : "production"},
                {"stageTimings", QJsonObject{{"clone", 3 + std::round(seedOf(key, i + 12) * 5)},
                                             {"build", took - 20},
                                             {"release", 6},
                                             {"health", 4}}},
                {"author", "dana"},
                {"durationSec", took},
                {"isActive", i == 0},
                {"startedAt", Stamp::ms(created)},
                {"completedAt", Stamp::ms(created.addSecs(qint64(took)))},
                {"createdAt", Stamp::ms(created)},
            });
        }
        deployments.insert(key, seed);
    }
    // Deployments in flight move on with the clock.
    QJsonArray list = deployments.value(key);
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject d = list.at(i).toObject();
        // Only deployments that are still running carry the mark, so finished ones keep their
        // stored status.
        if (!d.value(QStringLiteral("live")).toBool())
            continue;
        const QDateTime created = QDateTime::fromString(d.value(QStringLiteral("createdAt")).toString(), Qt::ISODateWithMs);
        const qint64 age = created.secsTo(t);
        // The status follows from the age alone, however rarely the list is read. At 25 seconds it
        // is "deploying", with the clone and build timings filled in; from 30 seconds on it is
        // "success".
        const char* status = age < 3 ? "queued" : age < 8 ? "cloning" : age < 22 ? "building" : age < 30 ? "deploying" : "success";
        d.insert(QStringLiteral("status"), QString::fromLatin1(status));
        // Rebuilt from nothing on each read, so it lists only the stages finished at this age.
        QJsonObject stages;
        if (age >= 8)
            stages.insert(QStringLiteral("clone"), 5);
        if (age >= 22)
            stages.insert(QStringLiteral("build"), 14);
        if (age >= 30) {
            stages.insert(QStringLiteral("release"), 6);
            stages.insert(QStringLiteral("health"), 3);
        }
        d.insert(QStringLiteral("stageTimings"), stages);
        if (age >= 30) {
            // Without the mark, later reads skip this entry and its result is final. The end is
            // set to 30 seconds after creation rather than to now, so a late read records the same
            // times.
            d.remove(QStringLiteral("live"));
            d.insert(QStringLiteral("completedAt"), Stamp::ms(created.addSecs(30)));
            d.insert(QStringLiteral("durationSec"), 30);
            d.insert(QStringLiteral("isActive"), true);
            // Takes the active flag from all the others. Entry `i` is left out because its changes
            // are still in `d`, which is written back after this block.
            for (qsizetype k = 0; k < list.size(); ++k)
                if (k != i) {
                    QJsonObject o = list.at(k).toObject();
                    o.insert(QStringLiteral("isActive"), false);
                    list.replace(k, o);
                }
        }
        list.replace(i, d);
    }
    deployments.insert(key, list);
    QJsonArray out;
    for (const QJsonValue& v : list) {
        QJsonObject o = v.toObject();
        o.remove(QStringLiteral("live"));
        out.append(o);
    }
    return out;
}

// Goes through `deploymentsOf` first so that a service nobody has read yet gets its seeded history
// beneath the new entry.
void ServiceCoreState::startDeployment(const QString& key, const QJsonObject& canvasRecord, const QJsonObject& from)
{
    QJsonArray list = deploymentsOf(key, canvasRecord);
    const QDateTime t = now();
    // Hashing the key with the current time gives a commit hash that differs from one moment to
    // the next; `from` may replace it below.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash((key + Stamp::ms(t)).toUtf8(), QCryptographicHash::Sha1).toHex());
    // Ids stay unique however many deployments were dropped from the end.
    const int serial = ++deploySerial[key];
    // The "n" before the serial keeps these ids apart from the seeded ones, which end in a plain 1
    // to 8.
    QJsonObject d{
        {"id", QStringLiteral("dep-%1-n%2").arg(canvasRecord.value(QStringLiteral("slug")).toString()).arg(serial)},
        {"status", "queued"},
        {"commitHash", hash},
        {"commitMessage", "Manual deploy from the desktop app"},
        {"triggeredBy", "manual"},
        {"branch", canvasRecord.value(QStringLiteral("branch")).toString(QStringLiteral("main"))},
        {"environment", "production"},
        {"author", "you"},
        {"startedAt", Stamp::ms(t)},
        {"createdAt", Stamp::ms(t)},
        {"live", true},
    };
    // Only these four fields carry over from `from`; id, status, author and times belong to the
    // new deployment. An empty object leaves the defaults above.
    for (const char* k : {"commitHash", "commitMessage", "branch", "environment"})
        if (from.contains(QLatin1String(k)))
            d.insert(QLatin1String(k), from.value(QLatin1String(k)));
    list.prepend(d);
    // The newest is at the front, so the oldest entries are the ones dropped beyond 20.
    while (list.size() > 20)
        list.removeLast();
    deployments.insert(key, list);
}

// Adds a build log that fits the status, and an error text for cancelled or failed runs. The log
// is composed on request and not stored in the deployment record.
QJsonObject ServiceCoreState::deploymentDetail(const QJsonObject& d) const
{
    QJsonObject out = d;
    out.remove(QStringLiteral("live"));
    const QString status = d.value(QStringLiteral("status")).toString();
    const QString id = d.value(QStringLiteral("id")).toString();
    const QString hash = d.value(QStringLiteral("commitHash")).toString().left(7);
    const QString branch = d.value(QStringLiteral("branch")).toString();
    if (status == QLatin1String("cancelled")) {
        out.insert(QStringLiteral("buildLog"), QString());
        out.insert(QStringLiteral("error"), QStringLiteral("Deployment cancelled by dana"));
        return out;
    }
    if (status == QLatin1String("queued") || status == QLatin1String("cloning")) {
        out.insert(QStringLiteral("buildLog"), QStringLiteral("==> Cloning repository (branch %1)\n==> Checked out %2").arg(branch, hash));
        return out;
    }
    const bool failed = status == QLatin1String("failed") || status == QLatin1String("error");
    // Finished runs carry a full log; one still building has its first part.
    const bool done = failed || status == QLatin1String("success");
    // The hash of the id feeds the log, so repeated requests for one deployment pass the same
    // arguments. Finished runs pass a size from 60 to 149, others 24.
    QString log = LogsState::buildLog(qHash(id), done ? 60 + int(qHash(id) % 90) : 24, failed);
    // Finds the last newline, then the one before it, and cuts there: "a\nb\nc\nd" becomes "a\nb".
    if (!done) // without the closing verdict
        log.truncate(log.lastIndexOf(QLatin1Char('\n'), log.lastIndexOf(QLatin1Char('\n')) - 1));
    if (failed) {
        log += QStringLiteral("\nnpm ERR! Test failed. See above for more details.");
        out.insert(QStringLiteral("error"), QStringLiteral("Build failed: npm test exited with code 1"));
    }
    out.insert(QStringLiteral("buildLog"), log);
    return out;
}

// For the eight seeded deployments, five succeeded and the newest is active, so four count as
// ready for rollback and the success rate is 62.5.
QJsonObject ServiceCoreState::deploymentSummary(const QJsonArray& list) const
{
    qint64 ok = 0, rollback = 0;
    double took = 0;
    // Undefined means that no active deployment was found yet; the first one in the list is kept.
    QJsonValue active(QJsonValue::Undefined);
    for (const QJsonValue& v : list) {
        const QJsonObject d = v.toObject();
        if (d.value(QStringLiteral("status")).toString() == QLatin1String("success")) {
            ++ok;
            // Only successful runs add their duration, to match the division by `ok` below.
            took += d.value(QStringLiteral("durationSec")).toDouble();
            if (!d.value(QStringLiteral("isActive")).toBool())
                ++rollback;
        }
        if (d.value(QStringLiteral("isActive")).toBool() && active.isUndefined())
            active = d.value(QStringLiteral("id"));
    }
    QJsonObject s{{"total", qint64(list.size())},
                  {"successful", ok},
                  {"rollbackReadyCount", rollback},
                  {"branchPreviews", 2},
                  {"trendPct", list.size() > 8 ? 12.5 : -3.5}};
    // This and the next two keys are left out when there is nothing to compute them from, which
    // also avoids dividing by zero. Multiplying by 10000 before rounding keeps two decimals: 1 of
    // 3 gives 33.33.
    if (!list.isEmpty())
        s.insert(QStringLiteral("successRate"), std::round(double(ok) * 10000 / double(list.size())) / 100);
    if (ok > 0)
        s.insert(QStringLiteral("avgDeploySec"), took / double(ok));
    if (!active.isUndefined())
        s.insert(QStringLiteral("activeReleaseId"), active);
    return s;
}

// Works like `metrics` but is calmer: memory moves by up to 8.4 percent, and disk gains 1 MB every
// two hours, returning to its base after 40 hours.
QJsonObject ServiceCoreState::dbMetrics(const QString& key) const
{
    const QJsonObject s = dbSettings(key);
    const double t = double(now().toSecsSinceEpoch());
    return {{"hasMetrics", true},
            {"cpuPercent", round2(drift(s.value(QStringLiteral("baseCpu")).toDouble(), key, t))},
            {"memoryMB", round2(drift(s.value(QStringLiteral("baseMem")).toDouble(), key, t, 0.06))},
            {"diskMB", round2(s.value(QStringLiteral("baseDisk")).toDouble() + std::fmod(t / 7200.0, 20.0))}};
}

QJsonObject ServiceCoreState::dbUsage(const QString& key) const
{
    const QJsonObject s = dbSettings(key);
    // A base of 0 means no metered use, so minutes and cost stay 0. Otherwise the minute of the
    // UTC day is added: 720 at 10:00 becomes 1320, which costs 0.396 dollars at the default rate.
    const double base = s.value(QStringLiteral("minutes")).toDouble();
    // The metered minutes grow with the clock (one a minute).
    const double minutes = base > 0 ? base + std::fmod(double(now().toSecsSinceEpoch()) / 60.0, 1440.0) : 0;
    const double rate = s.value(QStringLiteral("costPerMinute")).toDouble();
    const double total = minutes * rate;
    // Disk takes what remains, about 7 percent, rather than a share of its own, so the three parts
    // add up to the total.
    const double cpu = total * 0.55, mem = total * 0.38, disk = total - cpu - mem;
    return {{"totalMinutes", std::floor(minutes)},
            {"cpu", QJsonObject{{"cost", cpu}, {"costFormatted", costDollars(cpu)}}},
            {"memory", QJsonObject{{"cost", mem}, {"costFormatted", costDollars(mem)}}},
            {"disk", QJsonObject{{"cost", disk}, {"costFormatted", costDollars(disk)}}},
            {"totalCost", total},
            {"totalCostFormatted", costDollars(total)}};
}

} // namespace lp
