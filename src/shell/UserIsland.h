#pragma once

#include "core/Loader.h"
#include "core/paths/ApiPath.h"
#include "core/records/shell/UsageLimits.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ElideLabel;
class InboxBell;
class Nav;
class Poller;
class QMenu;
class Session;
class SpendRow;
class UserRow;

// The account box at the foot of the user's sidebar: the period's spending
// against the budget (read on show and then every 60 seconds), the user's
// avatar, name and e-mail, the inbox bell, and the ways to the Account and
// Plans & Billing panes and to signing out.
class UserIsland : public QWidget {
    Q_OBJECT
public:
    static constexpr int PollMs = 60000;
    static ApiPath usagePath(); // "/subscription/usage-limits"

    UserIsland(Session* session, Nav* nav, QWidget* parent = nullptr);
    ~UserIsland() override;

    Loader<UsageLimits>* usage() const { return m_usage; }
    SpendRow* spendRow() const { return m_spend; }
    UserRow* userRow() const { return m_user; }
    QWidget* spendRule() const { return m_rule; }
    InboxBell* bell() const { return m_bell; }
    QString shownName() const;
    QString shownEmail() const;
    QString shownInitial() const;

    // The context menu of the user row: "Account settings", a divider,
    // "Sign Out".
    QMenu* makeMenu(QWidget* parent);

    // The first character (grapheme) of the name, upper-cased.
    static QString initial(const QString& name);

private:
    void showUsage();
    void showUser();

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    Loader<UsageLimits>* m_usage = nullptr;
    Poller* m_poller = nullptr;
    SpendRow* m_spend = nullptr;
    QWidget* m_rule = nullptr;
    UserRow* m_user = nullptr;
    InboxBell* m_bell = nullptr;
};
