#pragma once

#include "core/paths/ApiPath.h"
#include "core/records/database/DBBackup.h"
#include "user/tabs/dbbackups/DBBackupRows.h"
#include "user/drawer/TabView.h"

#include <QColor>
#include <QHash>
#include <QPointer>

#include <optional>


class DBBackupsModel;
class DBBusyIcon;
class DBCopiesCard;
class DBPitrCard;
class DBScheduleCard;
class Poller;
class PrimaryButton;
class QVBoxLayout;
class StatusLine;
class TabScroll;

// The "Backups" tab of a database: the automatic-backup schedule, point-in-
// time recovery (PostgreSQL), the copies, then the database's backups with
// "Create Backup", each with its live progress, download, Restore and Delete.
// While a backup in the list runs and no progress stream reports it, the
// list reloads every 4 seconds.
class DbBackupsTab : public TabView {
    Q_OBJECT
public:
    static constexpr int RefreshMs = 4000;

    DbBackupsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
    ~DbBackupsTab() override;

    // The colour of a backup's status word.
    static QColor tone(const std::optional<QString>& status);

    DBBackupsModel* model() const { return m_model; }
    ApiPath modelBase() const;
    QString engine() const { return m_engine; }

    // What the row buttons do (tests press them the way the user does).
    void create();
    void askRestore(const QString& id);
    void askDelete(const QString& id);
    void download(const QString& id);
    void cancelDownload(const QString& id);

    DBScheduleCard* scheduleCard() const { return m_schedule; }
    DBPitrCard* pitrCard() const { return m_pitr; }
    DBCopiesCard* copiesCard() const { return m_copies; }
    PrimaryButton* createButton() const { return m_create; }
    StatusLine* statusLine() const { return m_status; }
    // The row of a backup; nullptr when it is not listed.
    const DBBackupRow* row(const QString& id) const;
    // The painted list of the backups (none unless the list is shown).
    DBBackupRows* list() const { return m_rowList; }
    // Presses a row's button as the pointer does.
    void pressButton(const QString& id, DBBackupRow::Button button);
    // What the list area shows: "spinner", "empty" or "list".
    QString listKind() const { return m_listKind; }

private:
    void rebuildList();
    void refreshRow(const QString& id);
    void refreshHeader();
    std::optional<DBBackup> find(const QString& id) const;

    DBBackupsModel* m_model;
    QString m_engine;
    TabScroll* m_scroll;
    DBScheduleCard* m_schedule = nullptr;
    DBPitrCard* m_pitr = nullptr;
    DBCopiesCard* m_copies = nullptr;
    PrimaryButton* m_create;
    DBBusyIcon* m_createBusy;
    StatusLine* m_status;
    QWidget* m_list = nullptr;
    QString m_listKind;
    QPointer<DBBackupRows> m_rowList;
    Poller* m_poller;
};
