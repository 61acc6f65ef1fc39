#pragma once

#include "core/API.h"
#include "core/records/storage/SFStorageRecords.h"
#include "user/tabs/storage/SFFileBrowser.h"
#include "user/drawer/TabView.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class PGBanner;
class PGButton;
class Card;
class QGridLayout;
class QLabel;
class QVBoxLayout;
class RequestScope;
class SFInput;
class SFIntInput;
class SFFileBrowser;
class Stat;
class TabScroll;

// The Storage tab of a service: its persistent volumes with their totals,
// creating, remounting and deleting volumes, and SFTP access.
class StorageTab : public TabView {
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
    // The name the save dialog proposes for a snapshot archive.
    static QString snapshotFileName(const SFVolume& v, const SFSnapshot& s);
    static constexpr int snapshotReloadMs = 1800;
    static constexpr int snapshotsShown = 5;

    StorageTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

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
    const QHash<QString, SFVolumeUsage>& usage() const { return m_usage; }
    std::optional<SFVolume> browsing() const { return m_browsing; }
    SFFileBrowser* browser() const { return m_browser; }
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
    void ask(const Ask& ask); // shows the confirmation
    void browse(const SFVolume& v);

    // `then` runs once the list has been read (or failed to be).
    void reloadSnaps(const SFVolume& v, std::function<void()> then = {});
    void setDaily(const SFVolume& v, bool on);
    void snapshotNow(const SFVolume& v);
    void restore(const SFVolume& v, const SFSnapshot& s);
    void deleteSnapshot(const SFVolume& v, const SFSnapshot& s);
    void downloadSnapshot(const SFVolume& v, const SFSnapshot& s);
    void saveRetention(const SFVolume& v, qint64 days);
    void setRetentionEdit(std::optional<qint64> days);
    void toggleAllSnaps(const QString& volumeId);

    // Widgets the tests reach.
    QWidget* volumeArea() const { return m_area; }
    QList<Stat*> stats() const { return m_stats; }
    Card* addForm() const { return m_addForm; }
    PGBanner* problemBanner() const { return m_problemBanner; }
    PGBanner* noticeBanner() const { return m_noticeBanner; }

signals:
    void loadFinished();
    void actionFinished(const QString& key);

protected:
    void showEvent(QShowEvent* event) override;

private:
    const API& api() const;
    ApiPath volumePath(const SFVolume& v) const;
    void confirmed(const Ask& ask);

    void build();
    QWidget* buildHeader();
    Card* buildAddForm();
    void refresh();
    void refreshTop();
    void refreshArea();
    QWidget* volumeCard(const SFVolume& v);
    QWidget* usageBar(const std::optional<SFVolumeUsage>& u);
    QWidget* accessBlock(const SFVolume& v);
    QWidget* accessRow(const QString& label, const QString& value);
    QWidget* miniKV(const QString& label, const QString& value);
    QWidget* buildRail();
    QWidget* snapshotsBlock(const SFVolume& v);
    QWidget* snapshotRow(const SFVolume& v, const SFSnapshot& s);
    QWidget* retentionCard(const SFVolume& v);
    void report(const QString& key, const std::optional<QString>& problem);

    Session* m_sessionObj;
    RequestScope* m_loadScope;
    bool m_loadStarted = false;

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
    std::optional<SFVolume> m_browsing;
    QPointer<SFFileBrowser> m_browser;
    QHash<QString, SFVolumeUsage> m_usage;
    QHash<QString, QList<SFSnapshot>> m_snaps;
    QSet<QString> m_allSnaps;
    std::optional<QString> m_snapBusy;
    std::optional<qint64> m_retentionEdit;
    QSet<QString> m_revealed; // volumes whose password row is revealed

    TabScroll* m_scroll = nullptr;
    PGButton* m_headRemount = nullptr;
    QList<Stat*> m_stats;
    PGBanner* m_problemBanner = nullptr;
    PGBanner* m_noticeBanner = nullptr;
    Card* m_addForm = nullptr;
    SFInput* m_nameInput = nullptr;
    SFIntInput* m_sizeInput = nullptr;
    SFInput* m_mountInput = nullptr;
    SFInput* m_ownerInput = nullptr;
    QLabel* m_estimate = nullptr;
    PGButton* m_createButton = nullptr;
    QWidget* m_area = nullptr;
    QVBoxLayout* m_areaLayout = nullptr;
};
