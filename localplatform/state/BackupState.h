#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

namespace lp {

// The backups, automatic-backup schedule, point-in-time recovery, copy jobs
// and clone columns of each database, keyed "<workspace>/<database>". Times
// are milliseconds since the epoch; a backup or a job that runs moves on
// with the clock, so whoever reads it later sees it further along.
struct BackupState {
    struct Backup {
        QString id;
        QString filename;
        QString status;  // "pending", "running", "completed", "failed"
        QString trigger; // "manual" or "schedule"
        QString error;
        double size = 0; // bytes, once completed
        qint64 createdMs = 0;
        qint64 runMs = 0; // how long a running one takes; 0: it stays as it is
    };
    struct Schedule {
        qint64 intervalHours = 0;
        qint64 hourUtc = 3;
        qint64 retention = 7;
        qint64 lastMs = 0; // 0: none yet
    };
    struct Pitr {
        bool enabled = false;
        qint64 enabledMs = 0;
        qint64 retentionDays = 7;
    };
    struct Job {
        QString id;
        QString kind; // "clone", "pitr", "restore"
        QString backupId;
        QString error; // set: it fails at its end
        double bytes = 0;
        qint64 anonymizedFields = 0;
        qint64 startedMs = 0;
        qint64 runMs = 0;
        QJsonObject source;
        QJsonObject target;
    };
    struct Database {
        QList<Backup> backups; // newest first
        Schedule schedule;
        Pitr pitr;
        QList<Job> jobs; // newest first
        QJsonArray columns;
    };

    QHash<QString, Database> databases;
    QSet<QString> proWorkspaces;
    int nextId = 1;

    // How long a backup taken now runs, and a copy job started now.
    qint64 backupRunMs = 24000;
    qint64 jobRunMs = 20000;
    // Progress events of a running backup come this far apart.
    int progressEveryMs = 400;
    // A download goes out in pieces of this size this far apart (0: as fast
    // as the client reads).
    int downloadPiece = 64 * 1024;
    int downloadEveryMs = 25;

    // Loads data/backups.json.
    void load();

    static QString key(const QString& ws, const QString& db) { return ws + QLatin1Char('/') + db; }
    Database& database(const QString& ws, const QString& db) { return databases[key(ws, db)]; }
    static qint64 now();
    // What a workspace's databases keep now lives under another slug, or is gone.
    void moveWorkspace(const QString& oldSlug, const QString& newSlug);
    void dropWorkspace(const QString& slug);

    // A backup as of `now`: a running one whose time is up is completed
    // (its size set), and stays so.
    static void advance(Backup& b, qint64 now);
    static QJsonObject backupJson(const Backup& b);
    // The progress event of a backup `elapsedMs` into its run.
    static QJsonObject progressAt(const Backup& b, qint64 elapsedMs);
    // A copy job's record as of `now`.
    static QJsonObject jobJson(const Job& j, qint64 now);
    // The bytes of a backup's file: a readable SQL dump of `length` bytes.
    static QByteArray dumpPiece(const QString& id, int length);
};

} // namespace lp
