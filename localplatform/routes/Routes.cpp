/*
 * Wires up the whole server by calling one install function per area, each with the same Server
 * and State. An area declared in Routes.h still serves nothing through this path until its call is
 * added here.
 */
#include "Routes.h"

namespace lp {

// Both arguments are passed on by reference, so every area works on one shared State. The handlers
// in ServersRoutes.cpp and ServiceConfigRoutes.cpp keep references into it, so it must outlive
// them.
void installAllRoutes(Server& server, State& state)
{
    installAuthRoutes(server, state);
    installAccountRoutes(server, state);
    installAdminRoutes(server, state);
    installBillingRoutes(server, state);
    installCanvasRoutes(server, state);
    installDatabaseRoutes(server, state);
    installDatabaseSettingsRoutes(server, state);
    installCreateRoutes(server, state);
    installDomainsRoutes(server, state);
    installDnsRoutes(server, state);
    installPreviewRoutes(server, state);
    installServiceCoreRoutes(server, state);
    installLogsRoutes(server, state);
    installMonitoringRoutes(server, state);
    installShellRoutes(server, state);
    installServiceConfigRoutes(server, state);
    installNeighbourRoutes(server, state);
    installMeshRoutes(server, state);
    installMeshDeviceRoutes(server, state);
    installStorageRoutes(server, state);
    installWorkspaceRoutes(server, state);
    installPeopleRoutes(server, state);
    installExplorerRoutes(server, state);
    installBackupRoutes(server, state);
    installServersRoutes(server, state);
    installMeshPeopleRoutes(server, state);
    installMeshPolicyRoutes(server, state);
}

} // namespace lp
