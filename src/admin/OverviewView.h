#pragma once

#include "admin/AdminKit.h"
#include "admin/AdminTable.h"
#include "core/Loader.h"
#include "core/records/admin/Health.h"
#include "core/records/admin/Overview.h"

#include <QPointer>
#include <QWidget>

class Screen;
class Session;

// The first pane: the platform at a glance in eight tiles (two from the
// health report), services by status and the newest users, who open in the
// customers pane.
class OverviewView : public QWidget {
    Q_OBJECT
public:
    OverviewView(Session* session, AdminKit::OpenCustomer openCustomer, QWidget* parent = nullptr);

    Loader<Overview>* overview() const { return m_overview; }
    Loader<Health>* health() const { return m_health; }
    Screen* screen() const { return m_screen; }
    AdminTable* newestUsers() const { return m_users; }

    // Reads both endpoints at once; each loader shows its own outcome.
    void load();

    // The record shown and the rows of its lists, built from it together.
    struct Shown {
        Overview record;
        QList<Admin::Row> byStatus, users;
    };
    static Shown shownOf(const Overview& o);

private:
    void showState();
    // Builds the rows of the latest record (aside when its lists are long),
    // then shows them.
    void prepare();
    void rebuild();

    QPointer<Session> m_session;
    AdminKit::OpenCustomer m_open;
    Loader<Overview>* m_overview;
    Loader<Health>* m_health;
    Screen* m_screen;
    QPointer<AdminTable> m_users;
    std::optional<Shown> m_shown;
    quint64 m_builds = 0;
};
