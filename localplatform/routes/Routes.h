/*
 * Declares the install functions through which each area adds its HTTP routes to a server, plus
 * the one that runs them all. They share one signature, so a new area needs a declaration here, a
 * definition in its own source file and a call in installAllRoutes. Leaving out that call still
 * compiles, and the area's routes are then not installed by it.
 */
#pragma once

namespace lp {

// Forward declarations are enough because the functions take only references, which spares every
// includer the full types. The class and struct keywords should match the definitions, since some
// compilers warn about a mismatch or encode it in symbol names.
class Server;
struct State;

// One function per area, each in routes/<Area>Routes.cpp.
void installAdminRoutes(Server& server, State& state);
void installAuthRoutes(Server& server, State& state);
void installAccountRoutes(Server& server, State& state);
void installBillingRoutes(Server& server, State& state);
void installCanvasRoutes(Server& server, State& state);
void installPeopleRoutes(Server& server, State& state);
void installServiceConfigRoutes(Server& server, State& state);
void installCreateRoutes(Server& server, State& state);
void installDomainsRoutes(Server& server, State& state);
void installDnsRoutes(Server& server, State& state);
void installPreviewRoutes(Server& server, State& state);
void installServiceCoreRoutes(Server& server, State& state);
void installLogsRoutes(Server& server, State& state);
void installMonitoringRoutes(Server& server, State& state);
void installNeighbourRoutes(Server& server, State& state);
void installMeshRoutes(Server& server, State& state);
void installMeshPeopleRoutes(Server& server, State& state);
void installMeshPolicyRoutes(Server& server, State& state);
void installMeshDeviceRoutes(Server& server, State& state);
void installStorageRoutes(Server& server, State& state);
void installShellRoutes(Server& server, State& state);
void installWorkspaceRoutes(Server& server, State& state);
void installDatabaseRoutes(Server& server, State& state);
void installExplorerRoutes(Server& server, State& state);
void installDatabaseSettingsRoutes(Server& server, State& state);
void installBackupRoutes(Server& server, State& state);
void installServersRoutes(Server& server, State& state);

// Installs every area's routes (the one place that lists them).
void installAllRoutes(Server& server, State& state);

} // namespace lp
