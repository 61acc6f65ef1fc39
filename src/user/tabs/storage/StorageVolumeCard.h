#pragma once

#include "core/storage/StorageModel.h"
#include "kit/frames/Card.h"

#include <functional>
#include <optional>

// One volume of the Storage tab: its header with the actions, its facts, the
// usage bar, the SFTP access details and the snapshots. What needs the tab
// (a confirmation, the file browser, a download's save dialog) goes through
// `Actions`; the rest goes to the model.
class StorageVolumeCard : public Card {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const StorageModel::Ask&)> ask;
        std::function<void(const SFVolume&)> browse;
        std::function<void(const SFVolume&, const SFSnapshot&)> download;
    };

    StorageVolumeCard(StorageModel* model, const SFVolume& volume, Actions actions, QWidget* parent = nullptr);

private:
    QWidget* usageBar(const std::optional<SFVolumeUsage>& u);
    QWidget* accessBlock(const SFVolume& v);
    QWidget* accessRow(const QString& label, const QString& value);
    QWidget* miniKV(const QString& label, const QString& value);
    QWidget* snapshotsBlock(const SFVolume& v);
    QWidget* snapshotRow(const SFVolume& v, const SFSnapshot& s);

    StorageModel* m;
    Actions m_actions;
};
