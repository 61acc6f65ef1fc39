#pragma once

#include "core/storage/StorageModel.h"
#include "user/drawer/TabView.h"
#include "user/tabs/storage/SFFileBrowser.h"

#include <QPointer>

#include <optional>

class Card;
class PGBanner;
class PGButton;
class QVBoxLayout;
class Stat;
class StorageAddForm;
class StorageVolumeList;
class TabScroll;

// The Storage tab of a service: the sections that render its model
// (StorageModel): the volumes with their totals, creating, remounting and
// deleting volumes, SFTP access and snapshots. The tab loads the model when
// it first comes on screen, asks its confirmations, opens the file browser
// and downloads snapshot archives where the user chooses.
class StorageTab : public TabView {
    Q_OBJECT
public:
    using Ask = StorageModel::Ask;

    // The name the save dialog proposes for a snapshot archive.
    static QString snapshotFileName(const SFVolume& v, const SFSnapshot& s);

    StorageTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    StorageModel* model() const { return m_model; }
    const QList<SFVolume>& volumes() const { return m_model->volumes(); }
    std::optional<QString> problem() const { return m_model->problem(); }
    std::optional<QString> notice() const { return m_model->notice(); }
    std::optional<QString> snapBusy() const { return m_model->snapBusy(); }
    const QHash<QString, QList<SFSnapshot>>& snaps() const { return m_model->snaps(); }
    std::optional<SFVolume> browsing() const { return m_browsing; }
    SFFileBrowser* browser() const { return m_browser; }

    void ask(const Ask& ask); // shows the confirmation
    void browse(const SFVolume& v);
    void downloadSnapshot(const SFVolume& v, const SFSnapshot& s);

    // Widgets the tests reach.
    QWidget* volumeArea() const { return m_area; }
    StorageVolumeList* volumeList() const { return m_list; }
    QList<Stat*> stats() const { return m_stats; }
    Card* addForm() const;
    PGBanner* problemBanner() const { return m_problemBanner; }
    PGBanner* noticeBanner() const { return m_noticeBanner; }

signals:
    void loadFinished();
    void actionFinished(const QString& key);

protected:
    void showEvent(QShowEvent* event) override;
    void contextChanged() override;

private:
    void build();
    QWidget* buildHeader();
    void refresh();
    void refreshTop();
    void refreshArea();

    StorageModel* m_model;
    bool m_loadStarted = false;
    std::optional<SFVolume> m_browsing;
    QPointer<SFFileBrowser> m_browser;

    TabScroll* m_scroll = nullptr;
    PGButton* m_headRemount = nullptr;
    QList<Stat*> m_stats;
    PGBanner* m_problemBanner = nullptr;
    PGBanner* m_noticeBanner = nullptr;
    StorageAddForm* m_addForm = nullptr;
    QWidget* m_area = nullptr;
    QVBoxLayout* m_areaLayout = nullptr;
    StorageVolumeList* m_list = nullptr;
};
