#pragma once

#include "core/TabContext.h"
#include "core/paths/ApiPath.h"
#include "core/records/storage/SFStorageRecords.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class API;
class Session;

// The state of a service's Storage tab and everything it does, without
// widgets: the persistent volumes with their usage and totals, the add form,
// creating, remounting and deleting volumes, SFTP access and the passwords it
// hands out once, and the snapshots with their schedule and retention. Loads
// belong to the model; what a button starts belongs to the session and
// reaches the model only while it lives. The tab draws it: topChanged() for
// the header, the totals and the add form, changed() for everything.
class StorageModel : public QObject {
    Q_OBJECT
public:
    // The storage price, US dollars per gigabyte and month.
    static constexpr double pricePerGB = 0.40;

    // The tab's one pending confirmation.
    struct Ask {
        enum class Kind { DeleteVolume, DisableAccess, Restore, DeleteSnapshot };
        Kind kind;
        SFVolume volume;
        std::optional<SFSnapshot> snapshot;
        QString id() const;
    };

    // The owner field: none when it breaks the rule; an empty inner value
    // when the field is empty (no owner keys are sent).
    struct OwnerIds {
        qint64 uid = 0;
        qint64 gid = 0;
        bool operator==(const OwnerIds&) const = default;
    };
    static std::optional<std::optional<OwnerIds>> parseOwner(const QString& text);
    static QString ownerMessage();

    // The ready-made connection command, or none when the host or user name
    // holds anything but letters, digits and ".-_" (those fields come from the
    // platform and the command is pasted into a shell).
    static std::optional<QString> accessCommand(const std::optional<SFVolume::Access>& access);
    static bool isPlainField(const QString& text);

    static QString askTitle(const std::optional<Ask>& ask);
    static QString askMessage(const Ask& ask);
    static QString askButton(const Ask& ask);
    static QString priceText();

    // The next scheduled snapshot: "—" without a daily schedule, "after first
    // run", "due now" or "in 5h 3m".
    static QString nextSnapshotLabel(const SFVolume& v, const QDateTime& now);
    static constexpr int snapshotReloadMs = 1800;
    static constexpr int snapshotsShown = 5;

    StorageModel(const TabContext& ctx, Session* session, QObject* parent = nullptr);

    void setContext(const TabContext& ctx) { m_ctx = ctx; }
    ApiPath volumePath(const SFVolume& v) const;

    // State, as the controls and the tests read it.
    const QList<SFVolume>& volumes() const { return m_volumes; }
    bool isLoaded() const { return m_loaded; }
    std::optional<QString> problem() const { return m_problem; }
    std::optional<QString> notice() const { return m_notice; }
    std::optional<QString> busyId() const { return m_busyId; }
    bool isCreating() const { return m_creating; }
    bool isRemounting() const { return m_remounting; }
    bool isAddShown() const { return m_showAdd; }
    const QHash<QString, QString>& passwords() const { return m_passwords; }
    bool isRevealed(const QString& volumeId) const { return m_revealed.contains(volumeId); }
    const QHash<QString, SFVolumeUsage>& usage() const { return m_usage; }
    const QHash<QString, QList<SFSnapshot>>& snaps() const { return m_snaps; }
    std::optional<QString> snapBusy() const { return m_snapBusy; }
    std::optional<qint64> retentionEdit() const { return m_retentionEdit; }
    bool isExpanded(const QString& volumeId) const { return m_allSnaps.contains(volumeId); }

    double totalGB() const;
    double totalCost() const;
    bool anyAccess() const;
    std::optional<SFVolume> primary() const;

    // Form fields.
    QString nameField() const { return m_name; }
    QString mountPathField() const { return m_mountPath; }
    qint64 sizeField() const { return m_sizeGB; }
    QString ownerField() const { return m_owner; }
    void setNameField(const QString& v);
    void setMountPathField(const QString& v);
    void setSizeField(qint64 v);
    void setOwnerField(const QString& v);
    bool canCreate() const;

    // The actions, as the buttons start them.
    void load(std::function<void()> then = {});
    void toggleAdd();
    void closeAdd();
    void create();
    void deleteVolume(const SFVolume& v);
    void remount();
    void toggleAccess(const SFVolume& v, bool enabled);
    // Runs what a confirmed question asked for.
    void run(const Ask& ask);
    // The password row of a volume was revealed or hidden (kept across redraws).
    void setRevealed(const QString& volumeId, bool shown);

    // Reads a mounted volume's usage and snapshots, once per load: the view
    // asks for the volumes it shows.
    void detailsFor(const SFVolume& v);
    // `then` runs once the list has been read (or failed to be).
    void reloadSnaps(const SFVolume& v, std::function<void()> then = {});
    void setDaily(const SFVolume& v, bool on);
    void snapshotNow(const SFVolume& v);
    void restore(const SFVolume& v, const SFSnapshot& s);
    void deleteSnapshot(const SFVolume& v, const SFSnapshot& s);
    void saveRetention(const SFVolume& v, qint64 days);
    void setRetentionEdit(std::optional<qint64> days);
    // The retention editor's field committed (only an open editor takes it).
    void editRetention(qint64 days);
    void toggleAllSnaps(const QString& volumeId);

    // A snapshot download of the volume started; it ended with the file
    // written (`problem` none) or with `problem`.
    void downloadStarted(const QString& volumeId);
    void downloadEnded(const QString& fileName, const std::optional<QString>& problem);

signals:
    void changed();
    void topChanged();
    void loadFinished();
    void actionFinished(const QString& key);

private:
    const API& api() const;
    void report(const QString& key, const std::optional<QString>& problem);
    void notify() { emit changed(); }

    TabContext m_ctx;
    QPointer<Session> m_session;

    QList<SFVolume> m_volumes;
    bool m_loaded = false;
    std::optional<QString> m_problem;
    std::optional<QString> m_notice;
    bool m_remounting = false;
    bool m_showAdd = false;
    QString m_name;
    QString m_mountPath = QStringLiteral("/data");
    qint64 m_sizeGB = 1;
    QString m_owner;
    bool m_creating = false;
    QHash<QString, QString> m_passwords;
    std::optional<QString> m_busyId;
    QHash<QString, SFVolumeUsage> m_usage;
    QHash<QString, QList<SFSnapshot>> m_snaps;
    QSet<QString> m_allSnaps;
    std::optional<QString> m_snapBusy;
    std::optional<qint64> m_retentionEdit;
    QSet<QString> m_detailsAsked; // volumes whose usage and snapshots were asked since the load
    QSet<QString> m_revealed; // volumes whose password row is revealed
};
