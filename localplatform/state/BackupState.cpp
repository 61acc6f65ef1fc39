/*
 * Keeps sample backups and copy jobs that seem to progress, though no work runs behind them.
 * Loading turns the ages in the sample data into absolute start times; from then on a state
 * follows from the start time, the run length and the moment of reading. Backups store their
 * status, so advance has to be called on one before backupJson shows its present state. Jobs store
 * no status: jobJson works it out on each call and leaves the job as it was.
 */
#include "BackupState.h"

#include "SampleData.h"
#include "Stamp.h"

#include <QDateTime>

#include <cmath>

namespace lp {

namespace {


// Fractions of a minute count: 1.5 gives a time 90000 ms before now. A missing key reads as 0 and
// gives now itself.
qint64 minutesAgo(const QJsonObject& o, const char* key, qint64 now)
{
    return now - qint64(std::llround(o.value(QLatin1String(key)).toDouble() * 60000.0));
}

} // namespace

qint64 BackupState::now() { return QDateTime::currentMSecsSinceEpoch(); }

// Appends to the backup and job lists without clearing them, so it expects a state that holds none
// yet.
void BackupState::load()
{
    const QJsonObject data = loadObject(QStringLiteral(":/lp/data/backups.json"));
    // Taken once, so that ages in the data keep their exact distances from one another.
    const qint64 t = now();
    for (const QJsonValue& v : data.value(QStringLiteral("proWorkspaces")).toArray())
        proWorkspaces.insert(v.toString());

    const QJsonObject backups = data.value(QStringLiteral("backups")).toObject();
    for (auto it = backups.begin(); it != backups.end(); ++it) {
        // Keys in the data must have the form that key() builds, or database() will not find the
        // entry. The lists are appended in file order, so the data has to put the newest first.
        Database& d = databases[it.key()];
        for (const QJsonValue& v : it.value().toArray()) {
            const QJsonObject o = v.toObject();
            Backup b;
            b.id = o.value(QStringLiteral("id")).toString();
            b.filename = o.value(QStringLiteral("filename")).toString();
            b.status = o.value(QStringLiteral("status")).toString();
            b.trigger = o.value(QStringLiteral("trigger")).toString();
            b.error = o.value(QStringLiteral("error")).toString();
            b.size = o.value(QStringLiteral("sizeBytes")).toDouble();
            b.createdMs = minutesAgo(o, "minutesAgo", t);
            // Without runSeconds this is 0, and advance then leaves the status as loaded.
            b.runMs = qint64(o.value(QStringLiteral("runSeconds")).toDouble() * 1000);
            d.backups.append(b);
        }
    }
    const QJsonObject schedules = data.value(QStringLiteral("schedules")).toObject();
    for (auto it = schedules.begin(); it != schedules.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        // The index operator creates a missing entry, so a schedule may belong to a database
        // without backups. The same holds for the sections below.
        Schedule& s = databases[it.key()].schedule;
        s.intervalHours = o.value(QStringLiteral("intervalHours")).toInteger();
        s.hourUtc = o.value(QStringLiteral("hourUtc")).toInteger();
        s.retention = o.value(QStringLiteral("retention")).toInteger();
        // lastMs must stay 0 for a schedule that has not run yet; minutesAgo would turn the
        // missing key into the present time.
        if (o.contains(QStringLiteral("lastMinutesAgo")))
            s.lastMs = minutesAgo(o, "lastMinutesAgo", t);
    }
    const QJsonObject pitr = data.value(QStringLiteral("pitr")).toObject();
    for (auto it = pitr.begin(); it != pitr.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        Pitr& p = databases[it.key()].pitr;
        p.enabled = o.value(QStringLiteral("enabled")).toBool();
        p.enabledMs = t - qint64(o.value(QStringLiteral("enabledDaysAgo")).toDouble() * 86400000.0);
        p.retentionDays = o.value(QStringLiteral("retentionDays")).toInteger(7);
    }
    const QJsonObject copies = data.value(QStringLiteral("copies")).toObject();
    for (auto it = copies.begin(); it != copies.end(); ++it) {
        Database& d = databases[it.key()];
        for (const QJsonValue& v : it.value().toArray()) {
            const QJsonObject o = v.toObject();
            Job j;
            j.id = o.value(QStringLiteral("id")).toString();
            j.kind = o.value(QStringLiteral("kind")).toString();
            j.backupId = o.value(QStringLiteral("backupId")).toString();
            j.error = o.value(QStringLiteral("error")).toString();
            j.bytes = o.value(QStringLiteral("bytes")).toDouble();
            j.anonymizedFields = o.value(QStringLiteral("anonymizedFields")).toInteger();
            j.startedMs = minutesAgo(o, "minutesAgo", t);
            j.runMs = qint64(o.value(QStringLiteral("runSeconds")).toDouble() * 1000);
            j.source = o.value(QStringLiteral("source")).toObject();
            j.target = o.value(QStringLiteral("target")).toObject();
            d.jobs.append(j);
        }
    }
    const QJsonObject columns = data.value(QStringLiteral("columns")).toObject();
    for (auto it = columns.begin(); it != columns.end(); ++it)
        databases[it.key()].columns = it.value().toArray();
}

// Renames the keys and moves the values along: with "acme" becoming "nova", "acme/shop" turns into
// "nova/shop". An entry already stored under the new key is replaced.
void BackupState::moveWorkspace(const QString& oldSlug, const QString& newSlug)
{
    // The slash belongs to the prefix, so that "acme" does not also match "acme2/shop".
    const QString prefix = oldSlug + QLatin1Char('/');
    // keys() returns a separate list, which lets the loop insert and take entries without
    // upsetting its own iteration.
    for (const QString& k : databases.keys())
        if (k.startsWith(prefix))
            databases.insert(newSlug + QLatin1Char('/') + k.mid(prefix.size()), databases.take(k));
    if (proWorkspaces.remove(oldSlug))
        proWorkspaces.insert(newSlug);
}

void BackupState::dropWorkspace(const QString& slug)
{
    const QString prefix = slug + QLatin1Char('/');
    // Walks a copy of the keys, as in moveWorkspace, because the loop removes entries.
    for (const QString& k : databases.keys())
        if (k.startsWith(prefix))
            databases.remove(k);
    proWorkspaces.remove(slug);
}

// Status only moves forward, and the result is written into b. A pending backup becomes running
// after one second, or goes straight to completed when the first call comes after runMs has
// passed. Completed and failed ones are left alone.
void BackupState::advance(Backup& b, qint64 now)
{
    if ((b.status != QLatin1String("running") && b.status != QLatin1String("pending")) || b.runMs <= 0)
        return;
    const qint64 elapsed = now - b.createdMs;
    if (elapsed >= b.runMs) {
        b.status = QStringLiteral("completed");
        // A size that is already known is kept; progressAt assumes the same 3.4 MiB, so its byte
        // counts agree with the final size.
        if (b.size <= 0)
            b.size = 3.4 * 1024 * 1024;
    } else if (b.status == QLatin1String("pending") && elapsed >= 1000) {
        b.status = QStringLiteral("running");
    }
}

// Shows the status as stored and does not look at the clock; size and completion time appear only
// once the status is completed.
QJsonObject BackupState::backupJson(const Backup& b)
{
    QJsonObject o{{"id", b.id}, {"status", b.status}, {"trigger", b.trigger}, {"createdAt", Stamp::atEpochMs(b.createdMs)}};
    if (!b.filename.isEmpty())
        o.insert(QStringLiteral("filename"), b.filename);
    if (b.status == QLatin1String("completed")) {
        o.insert(QStringLiteral("size"), b.size);
        // A backup loaded as completed may have no run length; it is then shown as having taken 41
        // seconds.
        o.insert(QStringLiteral("completedAt"), Stamp::atEpochMs(b.createdMs + (b.runMs > 0 ? b.runMs : 41000)));
    }
    if (!b.error.isEmpty())
        o.insert(QStringLiteral("error"), b.error);
    return o;
}

QJsonObject BackupState::progressAt(const Backup& b, qint64 elapsedMs)
{
    const double total = b.size > 0 ? b.size : 3.4 * 1024 * 1024;
    // The clamp holds the fraction within 0 to 1 for times before the start or after the end. A
    // backup without a run length counts as finished, which also avoids dividing by zero.
    const double f = b.runMs > 0 ? std::clamp(double(elapsedMs) / double(b.runMs), 0.0, 1.0) : 1.0;
    QJsonObject o{{"backupId", b.id}};
    // Dumping takes the first 55 %, encrypting and uploading the next 35 %,
    // verifying the rest.
    if (f >= 1.0) {
        o.insert(QStringLiteral("phase"), QStringLiteral("completed"));
        o.insert(QStringLiteral("percent"), 100);
        o.insert(QStringLiteral("totalBytes"), total);
        o.insert(QStringLiteral("uploadedBytes"), total);
        o.insert(QStringLiteral("message"), QStringLiteral("Backup stored off-site"));
    } else if (f < 0.55) {
        o.insert(QStringLiteral("phase"), QStringLiteral("dumping"));
        // Percent covers the whole run, not the phase, and is cut to one decimal. With runMs 24000
        // and 6000 ms elapsed, f is 0.25: 25 percent, with about 45 % of the bytes dumped.
        // Rounding down keeps 0.9996 at 99.9, so 100 appears only with the completed phase.
        o.insert(QStringLiteral("percent"), std::floor(f * 1000) / 10);
        o.insert(QStringLiteral("dumpedBytes"), std::floor(total * f / 0.55));
    } else if (f < 0.9) {
        // The share of this phase that is done: f = 0.725 gives 0.5.
        const double g = (f - 0.55) / 0.35;
        o.insert(QStringLiteral("phase"), QStringLiteral("uploading"));
        o.insert(QStringLiteral("percent"), std::floor(f * 1000) / 10);
        o.insert(QStringLiteral("dumpedBytes"), total);
        o.insert(QStringLiteral("processedBytes"), std::floor(total * g));
        o.insert(QStringLiteral("totalBytes"), total);
        // Uploaded bytes trail the processed ones and reach 85 % of the total here; the verifying
        // phase then reports them in full.
        o.insert(QStringLiteral("uploadedBytes"), std::floor(total * g * 0.85));
    } else {
        o.insert(QStringLiteral("phase"), QStringLiteral("verifying"));
        o.insert(QStringLiteral("percent"), std::floor(f * 1000) / 10);
        o.insert(QStringLiteral("totalBytes"), total);
        o.insert(QStringLiteral("uploadedBytes"), total);
    }
    return o;
}

// Derives the whole record from the elapsed fraction, so calls with the same now agree. A job with
// runMs 0 is finished from its start.
QJsonObject BackupState::jobJson(const Job& j, qint64 now)
{
    const double f = j.runMs > 0 ? std::clamp(double(now - j.startedMs) / double(j.runMs), 0.0, 1.0) : 1.0;
    QJsonObject o{{"id", j.id}, {"kind", j.kind}, {"startedAt", Stamp::atEpochMs(j.startedMs)}};
    if (!j.backupId.isEmpty())
        o.insert(QStringLiteral("backupId"), j.backupId);
    if (!j.source.isEmpty())
        o.insert(QStringLiteral("source"), j.source);
    if (!j.target.isEmpty()) {
        // Works on a copy, so the stored target never gains a status. Only a job that ended
        // without an error turns its target to running; a failed one leaves it at creating.
        QJsonObject target = j.target;
        target.insert(QStringLiteral("status"), f >= 1.0 && j.error.isEmpty() ? QStringLiteral("running")
                                                                              : QStringLiteral("creating"));
        o.insert(QStringLiteral("target"), target);
    }
    if (j.anonymizedFields > 0)
        o.insert(QStringLiteral("anonymizedFields"), j.anonymizedFields);
    // The outcome, error included, stays hidden until the run is over. Finished records return
    // here and carry no phase.
    if (f >= 1.0) {
        o.insert(QStringLiteral("finishedAt"), Stamp::atEpochMs(j.startedMs + j.runMs));
        if (!j.error.isEmpty()) {
            o.insert(QStringLiteral("status"), QStringLiteral("failed"));
            o.insert(QStringLiteral("error"), j.error);
        } else {
            o.insert(QStringLiteral("status"), QStringLiteral("done"));
            o.insert(QStringLiteral("bytes"), j.bytes);
        }
        return o;
    }
    o.insert(QStringLiteral("status"), QStringLiteral("running"));
    // Anonymizing takes its time out of the copying phase. At f = 0.7 a job with anonymized fields
    // is anonymizing, while one without is still copying.
    const bool anonymises = j.anonymizedFields > 0;
    QString phase = QStringLiteral("verifying");
    if (f < 0.2)
        phase = QStringLiteral("provisioning");
    else if (f < (anonymises ? 0.65 : 0.85))
        phase = QStringLiteral("copying");
    else if (anonymises && f < 0.85)
        phase = QStringLiteral("anonymizing");
    o.insert(QStringLiteral("phase"), phase);
    // Bytes grow from f = 0.2 and reach the full count at 0.65: f = 0.425 gives half. The minimum
    // holds them there for the rest of the run.
    if (f >= 0.2)
        o.insert(QStringLiteral("bytes"), std::floor(j.bytes * std::min(1.0, (f - 0.2) / 0.45)));
    return o;
}

// The bytes depend on id and length alone, so repeated calls give the same file, and a shorter
// result is the beginning of a longer one.
QByteArray BackupState::dumpPiece(const QString& id, int length)
{
    QByteArray out;
    out.reserve(length);
    const QByteArray head = "-- Bremlo backup " + id.toUtf8() + "\n";
    int row = 1;
    out += head;
    while (out.size() < length) {
        out += "INSERT INTO public.events (id, kind, payload) VALUES (" + QByteArray::number(row)
            + ", 'page_view', '{\"path\": \"/pricing\", \"ms\": " + QByteArray::number(row * 37 % 900) + "}');\n";
        ++row;
    }
    // The loop adds whole rows and usually overshoots; the cut makes the size exact, even in the
    // middle of a statement.
    out.truncate(length);
    return out;
}

} // namespace lp
