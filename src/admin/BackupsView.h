#pragma once

#include "core/Loader.h"
#include "core/admin/AdminRows.h"
#include "core/records/admin/Backups.h"

#include <QPointer>
#include <QWidget>

class Screen;
class Session;

// The backups pane: the platform's own Keelbox jobs, then the customers'
// backup counts and the latest backups.
class BackupsView : public QWidget {
    Q_OBJECT
public:
    explicit BackupsView(Session* session, QWidget* parent = nullptr);

    Loader<Backups>* backups() const { return m_backups; }
    Loader<Keelbox>* keelbox() const { return m_keelbox; }
    Screen* screen() const { return m_screen; }

    void load();

    // Each record shown with the rows of its list, built from it together.
    struct ShownJobs {
        Keelbox record;
        QList<Admin::Row> rows;
    };
    struct ShownBackups {
        Backups record;
        QList<Admin::Row> rows;
    };

private:
    void showState();
    // Build the rows of each loader's latest record (aside when long), then show them.
    void prepareJobs();
    void prepareBackups();
    void rebuild();

    QPointer<Session> m_session;
    Loader<Backups>* m_backups;
    Loader<Keelbox>* m_keelbox;
    Screen* m_screen;
    std::optional<ShownJobs> m_jobs;
    std::optional<ShownBackups> m_shownBackups;
    quint64 m_jobBuilds = 0;
    quint64 m_backupBuilds = 0;
};
