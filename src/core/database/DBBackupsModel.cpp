/*
 * Holds the backup list, copy jobs, progress events and running downloads of one database, and
 * emits a signal when a part changes. Loads are issued with the model as owner; create, restore,
 * remove and downloads use the long-lived object when there is one, so their callbacks check that
 * the model still exists or are connections that end with it. Creating a backup chains a POST, a
 * list reload and a progress stream. Streams and transfers are kept by backup id, and their
 * entries must be in place before events arrive and be removed when they end. DBFollow, a friend,
 * has access to the private progress methods.
 */
#include "core/database/DBBackupsModel.h"

#include "core/API.h"
#include "core/Download.h"
#include "core/RawRequest.h"
#include "core/Timers.h"
#include "core/database/DBBackupText.h"
#include "core/database/DBFollow.h"
#include "core/paths/BackupPaths.h"

#include <QFileInfo>

namespace {

// The text of a failure; `fallback` when it has none.
QString textOf(const APIError& e, const QString& fallback = QString())
{
    // Without a fallback an empty text is returned as it is.
    const QString t = e.text();
    return t.isEmpty() && !fallback.isEmpty() ? fallback : t;
}

} // namespace

DBBackupsModel::DBBackupsModel(const ApiPath& base, QObject* longLived, QObject* parent)
    : QObject(parent), m_base(base), m_longLived(longLived)
{
}

DBBackupsModel::~DBBackupsModel() = default;

bool DBBackupsModel::anyRunning() const
{
    for (const DBBackup& b : m_backups) {
        // A backup without a status counts as not running.
        const QString s = b.status.value_or(QString());
        if (s == QLatin1String("running") || s == QLatin1String("pending"))
            return true;
    }
    return false;
}

bool DBBackupsModel::isReporting(const QString& id) const
{
    // An unknown id gives a null pointer here. A stream that is open but has delivered no event
    // yet does not count as reporting either, because the progress entry is also required.
    const DBFollow* f = m_streams.value(id);
    const auto p = m_progress.constFind(id);
    return f && f->isReading() && p != m_progress.constEnd() && !p->isFinal();
}

bool DBBackupsModel::anyReporting() const
{
    // Walking the progress entries is enough, since isReporting is false for an id without one.
    for (auto it = m_progress.constBegin(); it != m_progress.constEnd(); ++it)
        if (isReporting(it.key()))
            return true;
    return false;
}

// Sets both texts together, so a new result replaces the other kind; two empty values clear the
// tab's message before an action starts.
void DBBackupsModel::setStatus(std::optional<QString> error, std::optional<QString> done)
{
    m_error = std::move(error);
    m_done = std::move(done);
    emit statusChanged();
}

void DBBackupsModel::loadBackups(const API& api, std::function<void()> then)
{
    const ApiPath path = BackupPaths::backups(m_base);
    api.getAside<DBBackupList>(path, this,
                                [this, then = std::move(then)](const Result<DBBackupList>& r) {
                                    // A cancelled load leaves the state untouched and does not run
                                    // `then`.
                                    if (r.isCancelled())
                                        return;
                                    if (r.ok()) {
                                        m_backups = r.value().backups;
                                        // Only the error is cleared: m_done stays, so a message
                                        // such as "Restore started into a new database." survives
                                        // a list reload.
                                        m_error.reset();
                                        emit statusChanged();
                                    } else {
                                        // The previous list is kept, so the rows stay visible
                                        // beside the error.
                                        m_error = textOf(r.error());
                                        emit statusChanged();
                                    }
                                    // Set after a failure too: it says that a load has finished,
                                    // not that it succeeded.
                                    m_loaded = true;
                                    emit backupsChanged();
                                    // Runs last, so the continuation sees the new list and flags.
                                    if (then)
                                        then();
                                }, ErrorRule::Database);
}

void DBBackupsModel::loadCopies(const API& api, std::function<void()> then)
{
    api.getAside<DBCopies>(BackupPaths::copies(m_base), this,
                            [this, then = std::move(then)](const Result<DBCopies>& r) {
                                if (r.isCancelled())
                                    return;
                                if (r.ok())
                                    setCopies(r.value());
                                // Runs after a failure as well, although the failure itself is not
                                // shown.
                                if (then)
                                    then();
                            }, ErrorRule::Database);
}

void DBBackupsModel::setCopies(const DBCopies& copies)
{
    m_copies = copies;
    emit copiesChanged();
}

void DBBackupsModel::create(const API& api)
{
    m_creating = true;
    setStatus(std::nullopt, std::nullopt);
    emit backupsChanged();
    // The owner may outlive the model, hence the guarded pointer that the reply handler tests
    // before touching any member.
    QObject* owner = m_longLived ? m_longLived.data() : this;
    QPointer<DBBackupsModel> self(this);
    api.call<DBBackupCreated>(BackupPaths::backups(m_base), QStringLiteral("POST"), std::nullopt, owner,
                                   [self, api](const Result<DBBackupCreated>& r) {
                                       if (!self)
                                           return;
                                       if (!r.ok()) {
                                           self->m_creating = false;
                                           self->setStatus(textOf(r.error()), std::nullopt);
                                           emit self->backupsChanged();
                                           return;
                                       }
                                       const QString id = r.value().backupId;
                                       // The list is reloaded first so that the new backup can
                                       // have its row before its progress arrives. The
                                       // continuation also runs when the reload fails, so the
                                       // stream is still opened. `creating` ends only after
                                       // follow() has registered the stream, leaving no gap
                                       // between the two states.
                                       self->loadBackups(api, [self, api, id] {
                                           self->follow(api, id);
                                           self->m_creating = false;
                                           emit self->backupsChanged();
                                       });
                                   }, ErrorRule::Database);
}

void DBBackupsModel::restore(const API& api, const DBBackup& backup)
{
    setStatus(std::nullopt, std::nullopt);
    QObject* owner = m_longLived ? m_longLived.data() : this;
    QPointer<DBBackupsModel> self(this);
    api.call<HttpReply>(BackupPaths::restore(m_base, backup.id), QStringLiteral("POST"), std::nullopt, owner,
                [self, api](const Result<HttpReply>& r) {
                    if (!self)
                        return;
                    if (!r.ok()) {
                        self->setStatus(textOf(r.error(), QStringLiteral("Could not start the restore")), std::nullopt);
                        return;
                    }
                    self->setStatus(std::nullopt, QStringLiteral("Restore started into a new database."));
                    // Reloads the copy jobs so that the restore just started can appear among
                    // them.
                    self->loadCopies(api);
                }, ErrorRule::Database);
}

void DBBackupsModel::remove(const API& api, const DBBackup& backup)
{
    setStatus(std::nullopt, std::nullopt);
    QObject* owner = m_longLived ? m_longLived.data() : this;
    QPointer<DBBackupsModel> self(this);
    // The reply arrives later, so the handler keeps its own copy of the id instead of the caller's
    // reference.
    const QString id = backup.id;
    api.call<HttpReply>(BackupPaths::backup(m_base, id), QStringLiteral("DELETE"), std::nullopt, owner,
                [self, id](const Result<HttpReply>& r) {
                    if (!self)
                        return;
                    if (!r.ok()) {
                        self->setStatus(textOf(r.error()), std::nullopt);
                        return;
                    }
                    // The row is dropped locally without another load; if a reload has already
                    // removed it, nothing matches and the list stays as it is.
                    self->m_backups.removeIf([&](const DBBackup& b) { return b.id == id; });
                    emit self->backupsChanged();
                }, ErrorRule::Database);
}

void DBBackupsModel::follow(const API& api, const QString& id)
{
    // take() empties the slot before the old stream is cancelled, so the old stream's endFollow
    // cannot remove the entry of its successor.
    if (QPointer<DBFollow> old = m_streams.take(id))
        old->cancel();
    auto* f = new DBFollow(this, api, id);
    // Registered before start(), so anything the stream reports from there on already finds it in
    // m_streams.
    m_streams.insert(id, f);
    f->start();
}

void DBBackupsModel::stop()
{
    // Works on a copy and empties the hash first: an endFollow reached through cancel() then finds
    // no entry and cannot alter the list being walked.
    const QList<QPointer<DBFollow>> all = m_streams.values();
    m_streams.clear();
    for (const QPointer<DBFollow>& f : all)
        if (f)
            f->cancel();
}

void DBBackupsModel::setProgress(const QString& id, const DBProgress& p)
{
    m_progress.insert(id, p);
    emit progressChanged(id);
}

void DBBackupsModel::dropProgress(const QString& id)
{
    // Signals only when an entry was really removed.
    if (m_progress.remove(id))
        emit progressChanged(id);
}

void DBBackupsModel::endFollow(DBFollow* f)
{
    // After a second follow() for the same id the slot belongs to the newer stream and must stay.
    if (m_streams.value(f->id()) == f)
        m_streams.remove(f->id());
    // Deletion is deferred because the caller may be the stream itself, and its id is still read
    // below. The last event stays in m_progress; the signal lets views ask isReporting again.
    f->deleteLater();
    emit progressChanged(f->id());
}

void DBBackupsModel::download(const API& api, const DBBackup& backup, const AskSavePath& ask)
{
    // Tested before asking, so a running download does not open another file chooser.
    if (m_transfers.contains(backup.id))
        return;
    QPointer<DBBackupsModel> self(this);
    ask(DBBackupText::suggestedFileName(backup), [self, api, backup](const QString& path) {
        if (self && !path.isEmpty())
            self->startDownload(api, backup, path);
    });
}

void DBBackupsModel::startDownload(const API& api, const DBBackup& backup, const QString& path)
{
    const QString id = backup.id;
    // Tested again because another download of this backup may have started while the chooser was
    // open.
    if (m_transfers.contains(id))
        return;
    // Built before any state changes, so a failure leaves the messages and both hashes as they
    // were.
    Result<BuiltRequest> built = RawRequest::build(api, BackupPaths::download(m_base, id), On401::Reported);
    if (!built.ok())
        return;
    setStatus(std::nullopt, std::nullopt);
    m_downloads.insert(id, DBDownloadState{});
    auto* dl = new Download(std::move(built).value(), path, m_longLived ? m_longLived.data() : this);
    m_transfers.insert(id, dl);
    connect(dl, &Download::progress, this, [this, id](qint64 bytes, qint64 total) {
        // A progress signal after the end would otherwise insert the entry again and leave a
        // finished download on screen.
        if (!m_downloads.contains(id))
            return;
        std::optional<double> fraction;
        // Without a positive total there is no fraction and the view can show bytes instead; 300
        // of 1200 bytes give 0.25.
        if (total >= 1)
            fraction = double(bytes) / double(total);
        m_downloads.insert(id, DBDownloadState{fraction, bytes});
        emit downloadsChanged(id);
    });
    connect(dl, &Download::finished, this, [this, id, path](const std::optional<APIError>& error) {
        // Both entries go before setStatus emits, so a slot that asks isDownloading already gets
        // false and can start a new download.
        m_downloads.remove(id);
        m_transfers.remove(id);
        if (error)
            setStatus(DBBackupText::downloadFailure(*error), std::nullopt);
        else
            setStatus(std::nullopt, QStringLiteral("Saved ") + QFileInfo(path).fileName() + QLatin1Char('.'));
        emit downloadsChanged(id);
    });
    emit downloadsChanged(id);
}

void DBBackupsModel::cancelDownload(const QString& id)
{
    // Only requests the end: the entries stay until the finished handler removes them. An unknown
    // id gives a null pointer and nothing happens.
    if (QPointer<Download> dl = m_transfers.value(id))
        dl->cancel();
}
