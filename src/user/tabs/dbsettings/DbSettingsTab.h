#pragma once

#include "core/database/DBSettingsModel.h"
#include "user/drawer/TabView.h"

#include <QPointer>

class DBMigrateSheet;
class DBResourcesCard;
class DbSettingsDanger;
class DbSettingsGeneral;
class DbSettingsLocation;
class DbSettingsWorkspace;
class TabScroll;

// The Settings tab of a database: the resources card, then one card with the
// general settings (rename, type and version, private-only access), the
// location with its migration and the move to another workspace, then the
// danger zone (restart, and deletion behind a typed code). The sections
// render the tab's model (DBSettingsModel) and hand the user's actions to it;
// the tab loads the model each time it comes on screen, puts its questions
// and results to the user and shows the migration sheet while the form has
// it open.
class DbSettingsTab : public TabView {
    Q_OBJECT
public:
    static constexpr int watchMs = DBSettingsModel::watchMs;

    DbSettingsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
    ~DbSettingsTab() override;

    DBSettingsModel* model() const { return m_model; }
    const DBSettingsForm& form() const { return m_model->form(); }
    Loader<DBDetail>* detail() const { return m_model->detail(); }

    TabScroll* scroll() const { return m_scroll; }
    DBResourcesCard* resourcesCard() const { return m_resources; }
    DbSettingsGeneral* general() const { return m_general; }
    DbSettingsLocation* location() const { return m_location; }
    DbSettingsWorkspace* workspace() const { return m_workspace; }
    DbSettingsDanger* danger() const { return m_danger; }
    DBMigrateSheet* migrateSheet() const; // none while the sheet is closed

protected:
    void showEvent(QShowEvent* event) override;
    void contextChanged() override;

private:
    void build();
    void refresh();
    void refreshSheet();

    DBSettingsModel* m_model;
    TabScroll* m_scroll = nullptr;
    DBResourcesCard* m_resources = nullptr;
    DbSettingsGeneral* m_general = nullptr;
    DbSettingsLocation* m_location = nullptr;
    DbSettingsWorkspace* m_workspace = nullptr;
    DbSettingsDanger* m_danger = nullptr;
    QPointer<DBMigrateSheet> m_sheet;
};
