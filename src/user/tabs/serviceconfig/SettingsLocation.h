#pragma once

#include "core/records/serviceconfig/SFSettingsRecords.h"
#include "kit/frames/Card.h"

class PGBanner;
class Label;
class MigrationTargets;
class SettingsModel;

// The Location card of the Settings tab: where the service runs, the targets
// it can move to (regions and the user's own servers) and what the last
// migration attempt said.
class SettingsLocation : public Card {
    Q_OBJECT
public:
    explicit SettingsLocation(SettingsModel* model, QWidget* parent = nullptr);

    void refresh();
    QWidget* migrationList() const;

private:
    SettingsModel* m;
    Label* m_region;
    PGBanner* m_migBanner;
    MigrationTargets* m_migList = nullptr;
    QWidget* m_migNotes = nullptr;
    QString m_migKey;
    QList<SFLocation> m_migLocations;
};
