/*
 * Simulates a database's backups, schedule, point-in-time recovery and copy jobs from state in
 * memory and the clock, without running a real dump. Most handlers begin with
 * findBackupDatabase(), which gives either a refusal to return or a pointer to the stored backup
 * data. Backups and jobs record a start time and a duration, and their progress is worked out from
 * those when someone asks. Backups are therefore moved on with advance() before their status
 * decides anything, except in the progress stream, which works from the backup's age. Restores and
 * clones only add a job to the database's list.
 */
#include "RouteKit.h"
#include "Routes.h"
#include "Stamp.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

// A database's backups (list, take one, its live progress as server-sent
// events, restore into a new database, delete, download the file), the
// automatic-backup schedule, point-in-time recovery (PostgreSQL only), the
// copy jobs and the clone with column anonymisation (PostgreSQL and MySQL).
namespace lp {

namespace {


// The database a route names, with its engine and its backup data; or the
// refusal (unknown workspace or database).
struct Found {
    // Set when the lookup failed. The other fields then keep their defaults and data is null, so
    // handlers test the Found and return this before they touch data.
    std::optional<Reply> refusal;
    QJsonObject record; // the canvas record
    QString engine;     // lower-cased, "postgresql" when absent
    // Points at the entry inside State, not at a copy, so what a handler changes through it is
    // there for the next request. Found does not own it.
    BackupState::Database* data = nullptr;
    bool pro = false;
    explicit operator bool() const { return !refusal; }
};

// Looks the database up first and asks for its backup data only when it exists, so an unknown
// workspace or database leaves by the refusal before state.backups is touched.
Found findBackupDatabase(State& state, const QString& ws, const QString& db)
{
    Found f;
    const DatabaseAccess d = findDatabase(state, ws, db);
    if (!d) {
        f.refusal = d.refusal;
        return f;
    }
    f.record = d.record;
    // The default covers a missing or non-text dbType. Lower-casing lets the later comparisons use
    // plain literals: "PostgreSQL" becomes "postgresql".
    f.engine = f.record.value(QStringLiteral("dbType")).toString(QStringLiteral("postgresql")).toLower();
    f.data = &state.backups.database(ws, db);
    f.pro = state.backups.proWorkspaces.contains(ws);
    return f;
}

bool isRedis(const Found& f) { return f.engine == QLatin1String("redis"); }
// Narrower than "not Redis": another engine can still be backed up and cloned, but its columns
// cannot be listed or anonymised.
bool anonymises(const Found& f) { return f.engine == QLatin1String("postgresql") || f.engine == QLatin1String("mysql"); }

Reply noRedis() { return Reply::message(400, QStringLiteral("Backups are not available for Redis databases.")); }

// The counter makes the id unique and is shared by backups and jobs; the hex suffix is random and
// not padded. With nextId at 12 and a random 0x1f3, the prefix "bk_" gives "bk_12_1f3" and leaves
// nextId at 13.
QString newId(BackupState& s, const char* prefix)
{
    return QLatin1String(prefix) + QString::number(s.nextId++) + QLatin1Char('_')
           + QString::number(QRandomGenerator::global()->bounded(0x10000), 16);
}

// The backups as of now (running ones moved on).
QJsonArray backupList(BackupState::Database& d)
{
    // One moment serves the whole list, so two backups in the same reply are not judged at
    // different times.
    const qint64 now = BackupState::now();
    QJsonArray out;
    for (BackupState::Backup& b : d.backups) {
        // advance() works on the stored backup through the non-const reference, so reading the
        // list also updates what later requests see.
        BackupState::advance(b, now);
        out.append(BackupState::backupJson(b));
    }
    return out;
}

// Gives the position of the backup, or -1 when there is none with this id. The position holds only
// until the list changes, since a new backup is put in front and shifts the others.
qsizetype backupIndex(const BackupState::Database& d, const QString& id)
{
    for (qsizetype i = 0; i < d.backups.size(); ++i)
        if (d.backups.at(i).id == id)
            return i;
    return -1;
}

// Redis gets a normal reply with "supported" false instead of a refusal; only changing the
// schedule is refused for it.
QJsonObject scheduleJson(const Found& f)
{
    const BackupState::Schedule& s = f.data->schedule;
    QJsonObject o{{"intervalHours", s.intervalHours}, {"hourUtc", s.hourUtc}, {"retention", s.retention},
                  {"pro", f.pro}, {"supported", !isRedis(f)}};
    // A zero lastMs stands for no scheduled backup so far, and the field is then left out rather
    // than sent as the start of the epoch.
    if (s.lastMs > 0)
        o.insert(QStringLiteral("lastScheduledBackupAt"), Stamp::atEpochMs(s.lastMs));
    return o;
}

// The restorable span of recovery that is on: from the later of its start
// and the retention, to half a minute ago; none during the first minute
// (the first base backup runs).
std::optional<std::pair<qint64, qint64>> pitrWindow(const BackupState::Pitr& p, qint64 now)
{
    if (!p.enabled || now - p.enabledMs < 60000)
        return std::nullopt;
    // With a retention of 7 days, recovery on for 10 days starts the span 7 days ago, while
    // recovery on for 2 days starts it one minute after it was switched on. The LL suffix keeps
    // the product in 64 bits: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
    const qint64 from = std::max(p.enabledMs + 60000, now - p.retentionDays * 86400000LL);
    return std::make_pair(from, now - 30000);
}

QJsonObject pitrJson(const Found& f)
{
    // Another engine is answered with a reason in a normal reply, so a client can show it; the two
    // POST routes refuse such engines instead.
    if (f.engine != QLatin1String("postgresql"))
        return {{"enabled", false},
                {"unsupported", QStringLiteral("Point-in-time recovery is available for PostgreSQL databases.")}};
    const BackupState::Pitr& p = f.data->pitr;
    const qint64 now = BackupState::now();
    QJsonObject o{{"enabled", p.enabled}, {"retentionDays", p.retentionDays}, {"pro", f.pro}};
    if (p.enabled) {
        o.insert(QStringLiteral("enabledAt"), Stamp::atEpochMs(p.enabledMs));
        // During the first minute there is no window, so "enabled" is true while these three
        // fields are absent.
        if (const auto w = pitrWindow(p, now)) {
            o.insert(QStringLiteral("window"), QJsonObject{{"from", Stamp::atEpochMs(w->first)}, {"to", Stamp::atEpochMs(w->second)}});
            // Base backups are taken to run once a day, counted from the moment recovery was
            // switched on. After 50 hours the remainder is 2 hours, so the last one was 2 hours
            // ago.
            o.insert(QStringLiteral("lastBaseBackupAt"), Stamp::atEpochMs(now - (now - p.enabledMs) % 86400000LL));
            // The same 30 seconds as in pitrWindow(), so the last log moment matches the end of
            // the window.
            o.insert(QStringLiteral("lastWalAt"), Stamp::atEpochMs(now - 30000));
        }
    }
    return o;
}

// A job writing into a new database named after this one.
BackupState::Job newJob(BackupState& s, const Found& f, const QString& kind, const QString& suffix)
{
    // Only builds the job. The caller puts it into the database's list, after adjusting it where
    // needed.
    BackupState::Job j;
    j.id = newId(s, "job_");
    j.kind = kind;
    j.startedMs = BackupState::now();
    // The duration is copied into the job, so changing the setting later affects new jobs and not
    // this one.
    j.runMs = s.jobRunMs;
    const QString name = f.record.value(QStringLiteral("slug")).toString() + QLatin1Char('-') + suffix;
    j.source = QJsonObject{{"id", f.record.value(QStringLiteral("id"))},
                           {"name", f.record.value(QStringLiteral("name"))},
                           {"slug", f.record.value(QStringLiteral("slug"))}};
    // mid(4) drops the "job_" prefix, so the new database shares the rest of the job's id:
    // "job_12_1f3" leads to "db_12_1f3".
    j.target = QJsonObject{{"id", QStringLiteral("db_") + j.id.mid(4)}, {"name", name}, {"slug", name}};
    // The largest known backup stands for the amount of data to copy. A database without backups
    // falls back to 2.5 MiB, so the job does not end up with zero bytes.
    double size = 0;
    for (const BackupState::Backup& b : f.data->backups)
        size = std::max(size, b.size);
    j.bytes = size > 0 ? size : 2.5 * 1024 * 1024;
    return j;
}

// A strict ISO-8601 moment with a zone ("...Z" or "+hh:mm"); none otherwise.
std::optional<qint64> moment(const QString& text)
{
    // Checked before parsing because Qt also accepts ISO text without a zone and reads it as local
    // time, which would make the result depend on the machine. Being static, the pattern is built
    // once.
    static const QRegularExpression re(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,9})?(Z|[+-]\\d{2}:\\d{2})$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The pattern checks only the shape, so a month 13 gets past it and is stopped here. A zone
    // offset is taken into account: 12:00:00+02:00 is the same moment as 10:00:00Z.
    if (!t.isValid())
        return std::nullopt;
    return t.toMSecsSinceEpoch();
}

// A database's backups: the list, a new one, a restore into a new database,
// removal, the live progress of one and its file.
void installBackupListRoutes(RouteTable& t, State& state)
{
    BackupState& s = state.backups;
    const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");

    t.get(D + QStringLiteral("/backups"), [&state](const Request&, const Params& p) {
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        if (!f)
            return *f.refusal;
        if (isRedis(f))
            return noRedis();
        return Reply::json(QJsonObject{{"backups", backupList(*f.data)}});
    });

    t.post(D + QStringLiteral("/backups"), [&state, &s](const Request&, const Params& p) {
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        if (!f)
            return *f.refusal;
        if (isRedis(f))
            return noRedis();
        if (f.record.value(QStringLiteral("status")).toString() != QLatin1String("running"))
            return Reply::message(409, QStringLiteral("The database must be running to take a backup."));
        BackupState::Backup b;
        // newId() has already raised nextId when the size is worked out further down.
        b.id = newId(s, "bk_");
        b.createdMs = BackupState::now();
        b.status = QStringLiteral("pending");
        b.trigger = QStringLiteral("manual");
        b.runMs = s.backupRunMs;
        // The time is written with hyphens, as in 12-30-05, because Windows does not accept colons
        // in file names.
        b.filename = p.at(1) + QLatin1Char('/')
                     + QDateTime::fromMSecsSinceEpoch(b.createdMs, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH-mm-ssZ"))
                     + QStringLiteral(".sql.gz");
        // Varies the size between 2.8 and 4.0 MiB in steps of 0.2, following the counter. With
        // nextId at 10, 10 % 7 is 3 and the size is 3.4 MiB.
        b.size = (2.8 + (s.nextId % 7) * 0.2) * 1024 * 1024;
        // New entries go in front, so the list runs from newest to oldest.
        f.data->backups.prepend(b);
        return Reply::json(QJsonObject{{"backupId", b.id}});
    });

    t.post(D + QStringLiteral("/backups/{id}/restore"), [&state, &s](const Request&, const Params& p) {
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        if (!f)
            return *f.refusal;
        const qsizetype i = backupIndex(*f.data, p.at(2));
        if (i < 0)
            return notFound(QStringLiteral("Backup not found"));
        BackupState::Backup& b = f.data->backups[i];
        // Without this step a backup whose time has passed would still read as pending, and the
        // restore would be refused until someone fetched the list.
        BackupState::advance(b, BackupState::now());
        if (b.status != QLatin1String("completed"))
            return Reply::message(409, QStringLiteral("Only a completed backup can be restored."));
        // The plan is checked last, so a missing or unfinished backup is reported as such even to
        // a workspace without Pro.
        if (!f.pro)
            return Reply::message(402, QStringLiteral("Restores into a new database are part of the Pro plan."));
        // The suffix is formed before newJob() raises the counter, so both numbers agree: with
        // nextId at 12, job "job_12_..." writes into "<slug>-restore-12".
        BackupState::Job j = newJob(s, f, QStringLiteral("restore"), QStringLiteral("restore-%1").arg(s.nextId));
        j.backupId = b.id;
        f.data->jobs.prepend(j);
        return Reply::json(QJsonObject{{"jobId", j.id}}, 202);
    });

    t.del(D + QStringLiteral("/backups/{id}"), [&state](const Request&, const Params& p) {
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        if (!f)
            return *f.refusal;
        const qsizetype i = backupIndex(*f.data, p.at(2));
        if (i < 0)
            return notFound(QStringLiteral("Backup not found"));
        // Moved on first, so a backup that has finished in the meantime can be deleted. A failed
        // one can be deleted too, as only running and pending are refused below.
        BackupState::advance(f.data->backups[i], BackupState::now());
        const QString status = f.data->backups.at(i).status;
        if (status == QLatin1String("running") || status == QLatin1String("pending"))
            return Reply::message(409, QStringLiteral("A backup that is still running cannot be deleted."));
        f.data->backups.removeAt(i);
        return Reply::json(QJsonObject{{"deleted", true}});
    });

    // The live progress: an event at once, then one every progressEveryMs
    // until the backup is done, with the fields of the event stream around
    // them; a backup already done gets its final event alone.
    t.stream("GET", D + QStringLiteral("/backups/{id}/progress"), [&state, &s](const Request&, const Params& p) {
        Stream st;
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        // The index is looked up only when the database was found, since data is null otherwise.
        // Both failures end as -1 and share the 404 below; the message tells them apart.
        const qsizetype i = f ? backupIndex(*f.data, p.at(2)) : -1;
        if (i < 0) {
            st.status = 404;
            // This route answers with a Stream even when it refuses, so the error is a stream with
            // one JSON chunk, sent at once.
            st.headers.emplaceBack("Content-Type", "application/json");
            st.chunks.append({0, jsonText(QJsonObject{
                                     {"message", f ? QStringLiteral("Backup not found")
                                                   : QStringLiteral("Database not found")}})});
            return st;
        }
        st.headers.emplaceBack("Cache-Control", "no-cache");
        // A copy, whose stored status is not moved on here. A backup that still reads as pending
        // goes through the loop below, which places it by its age.
        const BackupState::Backup b = f.data->backups.at(i);
        const qint64 now = BackupState::now();
        // In an event stream a line that starts with a colon is a comment clients ignore, and
        // retry sets the wait before a reconnect, here 3 seconds. The empty line ends the block.
        st.chunks.append({0, QByteArray(": progress of ") + b.id.toUtf8() + "\nretry: 3000\n\n"});
        // A backup with a duration of zero has no progress to show, so even a pending one takes
        // the short way with a single final event.
        const bool live = (b.status == QLatin1String("running") || b.status == QLatin1String("pending"))
                          && b.runMs > 0;
        if (!live) {
            QJsonObject last{{"backupId", b.id}, {"phase", b.status == QLatin1String("failed")
                                                           ? QStringLiteral("failed")
                                                           : QStringLiteral("completed")}};
            if (!b.error.isEmpty())
                last.insert(QStringLiteral("error"), b.error);
            st.chunks.append({0, "event: progress\n" + Stream::event(last)});
            return st;
        }
        int n = 0;
        // All events are worked out now, for the ages the backup will have when they are sent. If
        // it began 4000 ms ago and progressEveryMs is 1000, they describe the ages 4000, 5000,
        // 6000 and so on, the first one without delay. The loop ends only at the "completed"
        // phase, so it relies on progressEveryMs being above zero.
        for (qint64 at = now - b.createdMs;; at += s.progressEveryMs, ++n) {
            const QJsonObject e = BackupState::progressAt(b, at);
            st.chunks.append({n == 0 ? 0 : s.progressEveryMs,
                              "id: " + QByteArray::number(n) + "\nevent: progress\n" + Stream::event(e)});
            if (e.value(QStringLiteral("phase")).toString() == QLatin1String("completed"))
                break;
            // Adds a comment block after events 9, 19, 29 and so on. The break above comes first,
            // so the completed event is the last thing in the stream.
            if (n % 10 == 9)
                st.chunks.append({0, ": keep-alive\n\n"});
        }
        return st;
    });

    // The file, announced with its length and sent in pieces over a second
    // or two, so a progress bar has something to show.
    t.get(D + QStringLiteral("/backups/{id}/download"), [&state, &s](const Request&, const Params& p) {
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        if (!f)
            return *f.refusal;
        const qsizetype i = backupIndex(*f.data, p.at(2));
        if (i < 0)
            return notFound(QStringLiteral("Backup not found"));
        BackupState::Backup& b = f.data->backups[i];
        BackupState::advance(b, BackupState::now());
        if (b.status != QLatin1String("completed"))
            return Reply::message(409, QStringLiteral("The backup is not finished yet."));
        // The size is a floating-point number, so it is rounded once, and the same value is both
        // announced as the length and used as the number of bytes to fill.
        const qint64 length = qint64(std::llround(b.size));
        Stream st;
        st.headers.emplaceBack("Content-Type", "application/sql");
        st.headers.emplaceBack("Content-Disposition", "attachment");
        st.contentLength = length;
        // At least one byte per piece, so a setting of zero or less cannot ask for empty pieces.
        st.fill = BackupState::dumpPiece(b.id, std::max(1, s.downloadPiece));
        st.fillEveryMs = s.downloadEveryMs;
        st.fillBytes = length;
        return Reply::streamed(st);
    });
}

// The automatic-backup schedule.
void installBackupScheduleRoutes(RouteTable& t, State& state)
{
    const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");

    t.get(D + QStringLiteral("/backup-schedule"), [&state](const Request&, const Params& p) {
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        if (!f)
            return *f.refusal;
        return Reply::json(scheduleJson(f));
    });

    // One field per change.
    t.put(D + QStringLiteral("/backup-schedule"), [&state](const Request& r, const Params& p) {
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        if (!f)
            return *f.refusal;
        if (isRedis(f))
            return noRedis();
        const QJsonObject body = r.json();
        // Exactly one field makes taking the first key below valid, and it means a request cannot
        // change one setting and then fail on another.
        if (body.size() != 1)
            return badRequest(QStringLiteral("Send exactly one of intervalHours, hourUtc or retention."));
        const QString key = body.begin().key();
        Body b(r);
        // The value is checked before the name, so an unknown field holding text is told to be a
        // whole number, and one holding a number reaches the last line of this handler.
        const qint64 v = b.integer(key, key + QStringLiteral(" must be a whole number."));
        if (!b.ok())
            return b.refusal();
        BackupState::Schedule& s = f.data->schedule;
        if (key == QLatin1String("intervalHours")) {
            if (v != 0 && v != 6 && v != 12 && v != 24)
                return badRequest(QStringLiteral("intervalHours must be 0, 6, 12 or 24."));
            // Zero passes without the Pro plan, so a workspace that no longer has it can still
            // switch the automatic backups off.
            if (v > 0 && !f.pro)
                return Reply::message(402, QStringLiteral("Automatic backups are part of the Pro plan."));
            s.intervalHours = v;
            return Reply::json(QJsonObject{{"intervalHours", v}});
        }
        if (key == QLatin1String("hourUtc")) {
            if (v < 0 || v > 23)
                return badRequest(QStringLiteral("hourUtc must be between 0 and 23."));
            s.hourUtc = v;
            QJsonObject o{{"hourUtc", v}};
            if (s.lastMs > 0)
                o.insert(QStringLiteral("lastScheduledBackupAt"), Stamp::atEpochMs(s.lastMs));
            return Reply::json(o);
        }
        if (key == QLatin1String("retention")) {
            if (v < 1 || v > 365)
                return badRequest(QStringLiteral("retention must be between 1 and 365."));
            s.retention = v;
            return Reply::json(QJsonObject{{"retention", v}});
        }
        return badRequest(QStringLiteral("Unknown field ") + key + QLatin1Char('.'));
    });
}

// Point-in-time recovery: its state, switching it on or off, a restore.
void installPitrRoutes(RouteTable& t, State& state)
{
    BackupState& s = state.backups;
    const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");

    t.get(D + QStringLiteral("/pitr"), [&state](const Request&, const Params& p) {
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        if (!f)
            return *f.refusal;
        return Reply::json(pitrJson(f));
    });

    t.post(D + QStringLiteral("/pitr"), [&state](const Request& r, const Params& p) {
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        if (!f)
            return *f.refusal;
        if (f.engine != QLatin1String("postgresql"))
            return badRequest(QStringLiteral("Point-in-time recovery is available for PostgreSQL databases."));
        Body b(r);
        const bool on = b.flag(QStringLiteral("enabled"), QStringLiteral("enabled must be true or false."));
        if (!b.ok())
            return b.refusal();
        // The confirmation is asked for in both directions, on and off, and even when the request
        // would change nothing.
        if (b.raw(QStringLiteral("confirm")) != QLatin1String("RESTART"))
            return badRequest(QStringLiteral("This restarts the database: confirm with RESTART."));
        // Switching off needs no plan.
        if (on && !f.pro)
            return Reply::message(402, QStringLiteral("Point-in-time recovery is part of the Pro plan."));
        BackupState::Pitr& pitr = f.data->pitr;
        // Repeating the current state leaves enabledMs alone. Otherwise asking for "on" twice
        // would restart the first minute and throw away the window built up so far.
        if (pitr.enabled != on) {
            pitr.enabled = on;
            pitr.enabledMs = BackupState::now();
        }
        return Reply::json(QJsonObject{{"enabled", on}});
    });

    t.post(D + QStringLiteral("/pitr/restore"), [&state, &s](const Request& r, const Params& p) {
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        if (!f)
            return *f.refusal;
        if (f.engine != QLatin1String("postgresql"))
            return badRequest(QStringLiteral("Point-in-time recovery is available for PostgreSQL databases."));
        if (!f.data->pitr.enabled)
            return Reply::message(409, QStringLiteral("Point-in-time recovery is off for this database."));
        // A missing or non-text "to" turns into an empty string, which moment() rejects, so it
        // gets the same message as a malformed one.
        const std::optional<qint64> to = moment(r.json().value(QStringLiteral("to")).toString());
        if (!to)
            return badRequest(QStringLiteral("to must be an ISO-8601 moment."));
        // Recovery is known to be on at this point, so no window can only mean the first minute
        // has not passed.
        const auto w = pitrWindow(f.data->pitr, BackupState::now());
        if (!w)
            return Reply::message(409, QStringLiteral("The first base backup is still running."));
        // The upper end has a minute of leeway. The window ends 30 seconds ago, so moments up to
        // 30 seconds ahead of the server's clock are accepted, which covers a client that asks for
        // "now".
        if (*to < w->first || *to > w->second + 60000)
            return badRequest(QStringLiteral("That moment is outside the restorable window."));
        BackupState::Job j = newJob(s, f, QStringLiteral("pitr"), QStringLiteral("pitr-%1").arg(s.nextId));
        f.data->jobs.prepend(j);
        return Reply::json(QJsonObject{{"jobId", j.id}}, 202);
    });
}

// The copy jobs, the columns that can be anonymised and the clone.
void installDbCopyRoutes(RouteTable& t, State& state)
{
    BackupState& s = state.backups;
    const QString D = QStringLiteral("/api/projects/{ws}/databases/{db}");

    t.get(D + QStringLiteral("/copies"), [&state](const Request&, const Params& p) {
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        if (!f)
            return *f.refusal;
        QJsonObject o{{"pro", f.pro}};
        QJsonArray jobs;
        // Redis gets its reason in a normal reply together with an empty job list, so "jobs" is
        // present for every engine.
        if (isRedis(f)) {
            o.insert(QStringLiteral("unsupported"), QStringLiteral("Redis databases cannot be copied."));
        } else {
            // Jobs are not moved on like backups: the entry stays as it is and jobJson() gets the
            // moment to describe it at.
            const qint64 now = BackupState::now();
            for (const BackupState::Job& j : f.data->jobs)
                jobs.append(BackupState::jobJson(j, now));
        }
        o.insert(QStringLiteral("jobs"), jobs);
        return Reply::json(o);
    });

    t.get(D + QStringLiteral("/columns"), [&state](const Request&, const Params& p) {
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        if (!f)
            return *f.refusal;
        if (!anonymises(f))
            return badRequest(QStringLiteral("Anonymisation is available for PostgreSQL and MySQL databases."));
        return Reply::json(QJsonObject{{"columns", f.data->columns}});
    });

    t.post(D + QStringLiteral("/clone"), [&state, &s](const Request& r, const Params& p) {
        Found f = findBackupDatabase(state, p.at(0), p.at(1));
        if (!f)
            return *f.refusal;
        if (isRedis(f))
            return Reply::message(400, QStringLiteral("Redis databases cannot be copied."));
        Body b(r);
        const QString name = b.text(QStringLiteral("name"), QStringLiteral("Name is required."), 63,
                                    QStringLiteral("Name must be at most 63 characters."));
        if (!b.ok())
            return b.refusal();
        if (!f.pro)
            return Reply::message(402, QStringLiteral("Clones are part of the Pro plan."));
        const QJsonValue anon = r.json().value(QStringLiteral("anonymize"));
        qint64 fields = 0;
        // Only an absent field means a plain copy. An explicit null counts as given and is refused
        // as not being a list, while an empty list is accepted with zero fields.
        if (!anon.isUndefined()) {
            if (!anonymises(f))
                return badRequest(QStringLiteral("Anonymisation is available for PostgreSQL and MySQL databases."));
            if (!anon.isArray())
                return badRequest(QStringLiteral("anonymize must be a list."));
            // The last entry is the text "null", the name of a strategy, not a JSON null.
            static const QStringList strategies{"email", "name", "phone", "hash", "redact", "null"};
            // All entries are checked before a job is made, so one bad entry refuses the whole
            // clone and leaves the list of jobs unchanged. An entry that is not an object reads as
            // empty and fails on its strategy.
            for (const QJsonValue& v : anon.toArray()) {
                const QJsonObject o = v.toObject();
                const QString table = o.value(QStringLiteral("table")).toString();
                const QString column = o.value(QStringLiteral("column")).toString();
                if (!strategies.contains(o.value(QStringLiteral("strategy")).toString()))
                    return badRequest(QStringLiteral("Unknown strategy for ") + table + QLatin1Char('.') + column);
                // Table and column must both match, since the same column name can occur in
                // several tables.
                const auto known = std::find_if(f.data->columns.begin(), f.data->columns.end(), [&](const QJsonValue& c) {
                    return c.toObject().value(QStringLiteral("table")).toString() == table
                           && c.toObject().value(QStringLiteral("column")).toString() == column;
                });
                if (known == f.data->columns.end())
                    return badRequest(QStringLiteral("Unknown column ") + table + QLatin1Char('.') + column);
                if (known->toObject().value(QStringLiteral("generated")).toBool())
                    return badRequest(table + QLatin1Char('.') + column
                                      + QStringLiteral(" is computed from other columns."));
                // Counts entries rather than distinct columns, so a column listed twice counts
                // twice.
                ++fields;
            }
        }
        // The suffix can be empty because the target newJob() builds from it is replaced below;
        // its id is formed the same way again.
        BackupState::Job j = newJob(s, f, QStringLiteral("clone"), QString());
        // A run of other characters becomes a single hyphen, so "My Shop 2" turns into
        // "my-shop-2". Letters outside a to z are replaced as well.
        const QString slug = name.toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
        j.target = QJsonObject{{"id", QStringLiteral("db_") + j.id.mid(4)}, {"name", name}, {"slug", slug}};
        j.anonymizedFields = fields;
        f.data->jobs.prepend(j);
        return Reply::json(QJsonObject{{"jobId", j.id}}, 202);
    });
}

} // namespace

void installBackupRoutes(Server& server, State& state)
{
    // The data is loaded before the routes go in. The handlers keep references to state and
    // state.backups, so State has to outlive them; the RouteTable is needed only during this call.
    state.backups.load();
    RouteTable t(server, state);
    installBackupListRoutes(t, state);
    installBackupScheduleRoutes(t, state);
    installPitrRoutes(t, state);
    installDbCopyRoutes(t, state);
}

} // namespace lp
