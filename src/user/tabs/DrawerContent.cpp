/*
 * Turns a drawer tab's value into a newly created view, handing the same context, session and
 * parent to whichever class it picks. Three tabs depend on the node's kind as well as on the tab.
 * The choice is made once per call and nothing is cached, so a second call for the same tab makes
 * a second view, and a node of another kind needs a new build.
 */
#include "user/tabs/DrawerContent.h"

#include "user/tabs/AppConnectTab.h"
#include "user/tabs/CronTab.h"
#include "user/tabs/dbbackups/DbBackupsTab.h"
#include "user/tabs/database/DbConnectTab.h"
#include "user/tabs/database/DbVariablesTab.h"
#include "user/tabs/servicecore/DeploymentsTab.h"
#include "user/tabs/servicecore/DomainsTab.h"
#include "user/tabs/explorer/ExplorerTab.h"
#include "user/tabs/LogsTab.h"
#include "user/tabs/serviceconfig/MeshTab.h"
#include "user/tabs/previews/PreviewsTab.h"
#include "user/tabs/RDPTab.h"
#include "user/tabs/SSHTab.h"
#include "user/tabs/servicecore/ServiceOverviewTab.h"
#include "user/tabs/serviceconfig/SecurityTab.h"
#include "user/tabs/SetupTab.h"
#include "user/tabs/storage/StorageTab.h"
#include "user/tabs/TerminalTab.h"
#include "user/tabs/UsageTab.h"
#include "user/tabs/serviceconfig/VariablesTab.h"
#include "user/tabs/VisitorsTab.h"
#include "user/tabs/dbsettings/DbSettingsTab.h"
#include "user/tabs/serviceconfig/SettingsTab.h"

TabView* DrawerContent::build(DrawerTab tab, const TabContext& ctx, Session* session, QWidget* parent)
{
    // Read once up front, and used by just the connect, variables and settings cases; the other
    // cases give the same class for a database and a service.
    const bool db = ctx.node.isDatabase();
    switch (tab.value()) {
    case DrawerTab::ssh:
        return new SSHTab(ctx, session, parent);
    case DrawerTab::terminal:
        return new TerminalTab(ctx, session, parent);
    case DrawerTab::rdp:
        return new RDPTab(ctx, session, parent);
    case DrawerTab::connect:
        // The two branches are pointers to different classes, which have no common type for the
        // conditional operator. Casting one to TabView* makes the other convert to it too; the
        // same holds for the variables and settings cases.
        return db ? static_cast<TabView*>(new DbConnectTab(ctx, session, parent)) : new AppConnectTab(ctx, session, parent);
    case DrawerTab::setup:
        return new SetupTab(ctx, session, parent);
    case DrawerTab::overview:
        return new ServiceOverviewTab(ctx, session, parent);
    case DrawerTab::deployments:
        return new DeploymentsTab(ctx, session, parent);
    case DrawerTab::previews:
        return new PreviewsTab(ctx, session, parent);
    case DrawerTab::domains:
        return new DomainsTab(ctx, session, parent);
    case DrawerTab::variables:
        return db ? static_cast<TabView*>(new DbVariablesTab(ctx, session, parent))
                  : new VariablesTab(ctx, session, parent);
    case DrawerTab::volumes:
        return new StorageTab(ctx, session, parent);
    case DrawerTab::mesh:
        return new MeshTab(ctx, session, parent);
    case DrawerTab::security:
        return new SecurityTab(ctx, session, parent);
    case DrawerTab::visitors:
        return new VisitorsTab(ctx, session, parent);
    case DrawerTab::usage:
        return new UsageTab(ctx, session, parent);
    case DrawerTab::logs:
        return new LogsTab(ctx, session, parent);
    case DrawerTab::cron:
        return new CronTab(ctx, session, parent);
    case DrawerTab::settings:
        return db ? static_cast<TabView*>(new DbSettingsTab(ctx, session, parent))
                  : new SettingsTab(ctx, session, parent);
    case DrawerTab::explorer:
        return new ExplorerTab(ctx, session, parent);
    case DrawerTab::backups:
        return new DbBackupsTab(ctx, session, parent);
    }
    // Reached when the value matches no case above: the caller gets the service overview, not
    // null.
    return new ServiceOverviewTab(ctx, session, parent);
}
