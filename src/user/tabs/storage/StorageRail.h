#pragma once

#include <QWidget>

struct SFVolume;
class StorageModel;

// The column under the Storage tab's volumes: storage health, access tips,
// the primary volume's snapshot retention (with its editor) and pricing.
class StorageRail : public QWidget {
    Q_OBJECT
public:
    explicit StorageRail(StorageModel* model, QWidget* parent = nullptr);

private:
    QWidget* retentionCard(const SFVolume& v);

    StorageModel* m;
};
