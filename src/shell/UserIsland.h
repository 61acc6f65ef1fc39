#pragma once

#include "core/Decode.h"
#include "core/Loader.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class ElideLabel;
class InboxBell;
class Nav;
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
    // The reply of GET "/subscription/usage-limits".
    struct UsageLimits {
        struct Spend {
            double usedUsd = 0;
            double budgetUsd = 0;
            double pct = 0;
            static Spend read(const dec::Obj& o)
            {
                return {o.req<double>("usedUsd"), o.req<double>("budgetUsd"), o.req<double>("pct")};
            }
        };
        std::optional<Spend> spend;
        static UsageLimits read(const dec::Obj& o) { return {o.opt<Spend>("spend")}; }
    };

    static constexpr int PollMs = 60000;
    static QString usagePath(); // "/subscription/usage-limits"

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

    // "$12.34" and " / $50" (printf rounding).
    static QString usedText(double usedUsd);
    static QString budgetText(double budgetUsd);
    // The integer part of pct and "%"; "—%" for a value no integer can hold.
    static QString pctText(double pct);
    static QColor barColor(double pct);  // bad from 100, warn from 80, else brand
    static QColor pctColor(double pct);  // bad from 100, warn from 80, else muted
    // The filled share of the track, 0..1.
    static double fillFraction(double pct);
    // The first character (grapheme) of the name, upper-cased.
    static QString initial(const QString& name);

private:
    void poll();
    void showUsage();
    void showUser();

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    Loader<UsageLimits>* m_usage = nullptr;
    bool m_polling = false;
    SpendRow* m_spend = nullptr;
    QWidget* m_rule = nullptr;
    UserRow* m_user = nullptr;
    InboxBell* m_bell = nullptr;
};
