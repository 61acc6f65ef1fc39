#pragma once

#include "core/Loader.h"
#include "core/database/DBSettingsForm.h"
#include "core/records/database/DBDetail.h"
#include "user/drawer/TabView.h"

#include <QPointer>

#include <functional>
#include <optional>

class DBInput;
class DBMigrateSheet;
class DBPlaceIcon;
class DBResourcesCard;
class DBSwitch;
class DBTintButton;
class GhostButton;
class PGButton;
class PGSelect;
class Poller;
class QAbstractButton;
class QLabel;
class QVBoxLayout;
class RequestScope;
class SBTextButton;
class Spinner;
class StatusLine;
class TabScroll;

// The Settings tab of a database: the resources card, then one card with the
// general settings (rename, type and version, private-only access), the
// location with its migration and the move to another workspace, then the
// danger zone (restart, and deletion behind a typed code).
//
// Changes started by a button or a confirmation belong to the session and
// run to their end even when the tab has gone: the canvas is still told to
// reload, and the drawer still closes after a deletion or a move (only while
// the drawer that showed the tab is there). A migration's watch belongs to
// the tab and ends with it.
class DbSettingsTab : public TabView {
    Q_OBJECT
public:
    static constexpr int watchMs = 3000; // a migration is read again this long after the last read

    DbSettingsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
    ~DbSettingsTab() override;

    const DBSettingsForm& form() const { return f; }
    // The loaded record, none until a load succeeded.
    std::optional<DBDetail::D> db() const;
    Loader<DBDetail>* detail() const { return m_detail; }

    // ---- the actions, as the controls start them (tests drive them too) ----
    void setName(const QString& text);
    void rename();
    void confirmPrivate();
    void setPrivate(bool wanted);
    void openMigrate();
    void pickTarget(const QString& key);
    void startMigration();
    void closeMigrate();
    void openTransfer();
    void setTransferTarget(const QString& slug);
    void runTransfer();
    void cancelTransfer();
    void askRestart();
    void restart();
    void openDelete();
    void setDeleteInput(const QString& text);
    void cancelDelete();
    void deleteDatabase();

    // ---- what the tab shows ----
    TabScroll* scroll() const { return m_scroll; }
    DBResourcesCard* resourcesCard() const { return m_resources; }
    DBInput* nameField() const { return m_nameField; }
    PGButton* saveNameButton() const { return m_saveName; }
    QString typeText() const;
    DBSwitch* privateSwitch() const { return m_private; }
    StatusLine* generalLine() const { return m_general; }
    QString locationText() const;
    DBPlaceIcon* locationIcon() const { return m_place; }
    PGButton* migrateButton() const { return m_migrate; }
    StatusLine* locationLine() const { return m_locationLine; }
    DBMigrateSheet* migrateSheet() const; // none while the sheet is closed
    GhostButton* moveButton() const { return m_moveOpen; }
    QWidget* pickerRow() const { return m_pickerRow; }
    PGSelect* targetPicker() const { return m_target; }
    PGButton* moveGoButton() const { return m_moveGo; }
    StatusLine* transferLine() const { return m_transferLine; }
    PGButton* restartButton() const { return m_restart; }
    DBTintButton* deleteButton() const { return m_delete; }
    QWidget* deletePanel() const { return m_deletePanel; }
    QString deleteInstruction() const;
    DBInput* deleteField() const { return m_deleteField; }
    DBTintButton* confirmDeleteButton() const { return m_confirmDelete; }
    StatusLine* dangerLine() const { return m_dangerLine; }

signals:
    // The load of the tab's showing has ended (whatever its outcome).
    void loaded();
    // An action ended: "rename", "private", "locations", "migrate", "watch",
    // "workspaces", "transfer", "restart", "delete".
    void actionFinished(const QString& key);

protected:
    void showEvent(QShowEvent* event) override;
    void contextChanged() override;

private:
    const API& api() const;
    void load();
    // The drawer's actions as they stand when a change starts: `onChanged`
    // always runs; `close` only while the drawer that showed the tab is there.
    std::function<void()> changedAction() const;
    std::function<void()> closeAction() const;

    void startWatch();
    void watchPass(const std::function<void()>& done);
    void endWatch(const QString& target);

    void build();
    QWidget* buildGeneral();
    QWidget* buildLocation();
    QWidget* buildWorkspace();
    QWidget* buildDanger();
    QWidget* buildDeletePanel();
    void refresh();
    void refreshSheet();
    void refreshTargets();

    DBSettingsForm f;
    Loader<DBDetail>* m_detail;
    Poller* m_watch;
    RequestScope* m_watchScope;
    bool m_watchWaits = false; // the watch's next pass is its first wait

    TabScroll* m_scroll = nullptr;
    DBResourcesCard* m_resources = nullptr;
    DBInput* m_nameField = nullptr;
    PGButton* m_saveName = nullptr;
    QLabel* m_type = nullptr;
    QLabel* m_privateNote = nullptr;
    Spinner* m_privateSpin = nullptr;
    DBSwitch* m_private = nullptr;
    StatusLine* m_general = nullptr;
    DBPlaceIcon* m_place = nullptr;
    QLabel* m_locationName = nullptr;
    PGButton* m_migrate = nullptr;
    StatusLine* m_locationLine = nullptr;
    QPointer<DBMigrateSheet> m_sheet;
    GhostButton* m_moveOpen = nullptr;
    QWidget* m_pickerRow = nullptr;
    PGSelect* m_target = nullptr;
    QString m_targetsKey;
    PGButton* m_moveGo = nullptr;
    StatusLine* m_transferLine = nullptr;
    PGButton* m_restart = nullptr;
    Spinner* m_restartSpin = nullptr;
    DBTintButton* m_delete = nullptr;
    QWidget* m_deletePanel = nullptr;
    QLabel* m_deleteInstruction = nullptr;
    DBInput* m_deleteField = nullptr;
    DBTintButton* m_confirmDelete = nullptr;
    StatusLine* m_dangerLine = nullptr;
};
