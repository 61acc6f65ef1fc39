#pragma once

#include "core/API.h"
#include "core/Timers.h"
#include "core/admin/AdminRows.h"
#include "core/records/admin/Backups.h"
#include "core/records/admin/Customer.h"
#include "core/records/admin/Health.h"
#include "core/records/admin/Operations.h"
#include "core/records/admin/Overview.h"
#include "core/records/admin/Revenue.h"
#include "core/records/admin/Security.h"
#include "core/records/admin/StatusPage.h"
#include "core/records/admin/UserList.h"
#include "core/records/admin/Watchlist.h"

#include <QList>

// The rows of every list of the console, built from the records in the
// server's order (only the lists the screens cut are cut here).
namespace AdminLists {

// A list of this many rows or more has its rows written on a worker thread
// (API::aside), and only the latest reply's rows are shown.
constexpr qsizetype AsideRows = 1000;

// Whether any of `lists` holds AsideRows entries or more.
template <class... L>
bool anyLong(const L&... lists)
{
    return ((lists.size() >= AsideRows) || ...);
}

// Builds a pane's rows with `make()` (which touches nothing but what it
// holds): at once when `aside` is false, else on a worker thread. `done(rows)`
// then runs on the main thread while `context` lives, and only for the latest
// build counted by `*builds` (a member of `context`): a build started later wins.
template <class W, class F>
void build(QObject* context, quint64* builds, bool aside, W&& make, F&& done)
{
    const quint64 mine = ++*builds;
    if (!aside) {
        done(make());
        return;
    }
    API::aside(context, std::forward<W>(make), [builds, mine, done = std::forward<F>(done)](auto rows) mutable {
        if (*builds == mine)
            done(std::move(rows));
    });
}

// --- customers ---
QList<Admin::Row> users(const QList<UserList::U>& users);
QList<Admin::Row> workspaces(const QList<Customer::Workspace>& list);
QList<Admin::Row> services(const QList<Customer::Service>& list);
QList<Admin::Row> databases(const QList<Customer::Database>& list);
QList<Admin::Row> usage(const QList<Customer::Usage::K>& list);
QList<Admin::Row> transactions(const QList<Customer::Tx>& list); // the first 12
QList<Admin::Row> activity(const QList<Customer::Activity>& list); // the first 25

// --- overview ---
QList<Admin::Row> byStatus(const QList<Overview::ByStatus>& sorted);
QList<Admin::Row> recentUsers(const QList<Overview::RecentUser>& list);

// --- health ---
QList<Admin::Row> docker(const Health::Docker& d);
QList<Admin::Row> tables(const QList<Health::Table>& list); // the first 8
QList<Admin::Row> processes(const QList<Health::PM2>& list);
QList<Admin::Row> nodes(const QList<Health::Node>& list);
QList<Admin::Row> volumes(const QList<Health::Volume>& list);

// --- revenue --- (the first 10; `value` is the text of the value column)
enum class PeopleValue { Usage, Balance, Plan };
QList<Admin::Row> people(const QList<Revenue::Spender>& list, PeopleValue value);

// --- operations ---
QList<Admin::Row> servicesInError(const QList<Operations::InError>& list);
QList<Admin::Row> failedDeploys(const QList<Operations::Failed>& list); // the first 15
QList<Admin::Row> restarting(const QList<Operations::Restarting>& list);
QList<Admin::Row> slowest(const QList<Operations::Slow>& list); // the first 8
QList<Admin::Row> mismatch(const QList<Operations::Mismatch>& list);
// "main @ 0123456".
QString sourceLine(const Operations::Failed& f);

// --- security ---
QList<Admin::Row> admins(const QList<Security::Admin>& list);
QList<Admin::Row> adminActions(const QList<Security::Action>& list); // the first 30

// --- watchlist ---
// One row per flag; `busy` is the flag whose change is running; the times
// are written against `now`. Touches nothing but its arguments, so a long
// list's rows can be built on a worker thread.
QList<Admin::Row> flags(const QList<Watchlist::Flag>& list, const std::optional<QString>& busy,
                        const QDateTime& now = Timers::current()->now());
// The columns of a flag row that act.
enum FlagColumn { FlagUserColumn = 3, FlagBusyColumn = 5, FlagMenuColumn = 6 };

// --- backups ---
QList<Admin::Row> jobs(const QList<Keelbox::Job>& list);
QList<Admin::Row> backups(const QList<Backups::Item>& list);

// --- status ---
QList<Admin::Row> incidents(const QList<StatusIncidents::Incident>& list);
QList<Admin::Row> resources(const QList<StatusResources::Resource>& list);

} // namespace AdminLists
