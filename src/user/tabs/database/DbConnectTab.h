#pragma once

#include "core/Loader.h"
#include "core/records/database/DBDetail.h"
#include "user/drawer/TabView.h"

class DBReadonlyUsers;
class QVBoxLayout;
class TabScroll;

// The Connect tab of a database: how to reach it (connection string, host
// and port, user, password, database name; the secret ones hidden until
// revealed, every value copyable), a note when only the project's private
// network reaches it, and the read-only users card (not for Redis). It loads
// the database's record once when it is made; it changes nothing itself.
class DbConnectTab : public TabView {
    Q_OBJECT
public:
    DbConnectTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    // The text of the private-only note for a database slug.
    static QString privateNote(const QString& slug);

    Loader<DBDetail>* detail() const { return m_detail; }
    // The widget now showing the details' state (spinner, "Connection info
    // not available", or the details).
    QWidget* stateView() const { return m_state; }
    DBReadonlyUsers* usersCard() const { return m_users; }

private:
    void rebuild();

    Loader<DBDetail>* m_detail;
    TabScroll* m_scroll = nullptr;
    QWidget* m_state = nullptr;
    DBReadonlyUsers* m_users = nullptr;
};
