#pragma once

#include "core/API.h"
#include "core/records/database/DBBackup.h"
#include "core/records/database/DBCopies.h"
#include "core/records/database/DBProgress.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Download;
class DBFollow;

// The progress of one running download.
struct DBDownloadState {
    std::optional<double> fraction; // received / announced length; none without a length
    qint64 bytes = 0;
    bool operator==(const DBDownloadState&) const = default;
};

// The state behind a database's Backups tab, shared with its recovery and
// copies cards: the backups, the live progress of the backups it follows,
// the running downloads, the copy jobs and the tab's two result texts.
//
// The tab owns the model; loads and progress streams belong to it and end
// with it. What a button starts (create, restore, delete, a download) belongs
// to `longLived` (the session) and reaches the model only while it lives.
class DBBackupsModel : public QObject {
    Q_OBJECT
public:
    // How long a final progress event stays on screen.
    static constexpr int HoldMs = 4000;

    DBBackupsModel(const ApiPath& base, QObject* longLived, QObject* parent = nullptr);
    ~DBBackupsModel() override;

    const ApiPath& base() const { return m_base; }
    const QList<DBBackup>& backups() const { return m_backups; }
    bool loaded() const { return m_loaded; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& done() const { return m_done; }
    bool creating() const { return m_creating; }
    const QHash<QString, DBProgress>& progress() const { return m_progress; }
    const QHash<QString, DBDownloadState>& downloads() const { return m_downloads; }
    const std::optional<DBCopies>& copies() const { return m_copies; }

    // A backup in the list is "running" or "pending".
    bool anyRunning() const;
    // The backup's progress stream is open and its last event is not final:
    // the stream reports, so the list need not be polled for it.
    bool isReporting(const QString& id) const;
    bool anyReporting() const;
    // Backups followed now (their streams open or ending).
    QStringList followed() const { return m_streams.keys(); }

    // GET the list; `then` runs after it was applied (whatever the outcome).
    void loadBackups(const API& api, std::function<void()> then = {});
    // GET the copy jobs; a failure changes nothing and shows nothing.
    void loadCopies(const API& api, std::function<void()> then = {});
    void setCopies(const DBCopies& copies);

    // Takes a backup now, reloads the list, then follows its progress.
    void create(const API& api);
    // Restores a backup into a new database, then reloads the copy jobs.
    void restore(const API& api, const DBBackup& backup);
    // Deletes a backup; on success its row goes at once.
    void remove(const API& api, const DBBackup& backup);
    // Follows a backup's progress stream (a second call for the same id
    // replaces the first stream).
    void follow(const API& api, const QString& id);
    // Closes every progress stream; their last events stay.
    void stop();

    // Asks where to save a file named `suggestedName` (the view's file
    // chooser): calls `done` once with the chosen path, or with an empty text
    // when the user cancels.
    using AskSavePath =
        std::function<void(const QString& suggestedName, std::function<void(const QString& path)> done)>;

    // Asks where to save through `ask`, then downloads the file there.
    // Nothing happens while the same backup is downloading, when the user
    // cancels, or when no request can be built.
    void download(const API& api, const DBBackup& backup, const AskSavePath& ask);
    void cancelDownload(const QString& id);
    bool isDownloading(const QString& id) const { return m_transfers.contains(id); }

signals:
    // The list, `loaded` or `creating` changed.
    void backupsChanged();
    // error or done changed.
    void statusChanged();
    void progressChanged(const QString& id);
    void downloadsChanged(const QString& id);
    void copiesChanged();

private:
    friend class DBFollow;
    void setStatus(std::optional<QString> error, std::optional<QString> done);
    void setProgress(const QString& id, const DBProgress& p);
    void dropProgress(const QString& id);
    void endFollow(DBFollow* f);
    void startDownload(const API& api, const DBBackup& backup, const QString& path);

    ApiPath m_base;
    QPointer<QObject> m_longLived;
    QList<DBBackup> m_backups;
    bool m_loaded = false;
    std::optional<QString> m_error;
    std::optional<QString> m_done;
    bool m_creating = false;
    QHash<QString, DBProgress> m_progress;
    QHash<QString, DBDownloadState> m_downloads;
    std::optional<DBCopies> m_copies;
    QHash<QString, QPointer<DBFollow>> m_streams;
    QHash<QString, QPointer<Download>> m_transfers;
};
