#include "Routes.h"

namespace lp {

void installAllRoutes(Server& server, State& state)
{
    installAuthRoutes(server, state);
    installCanvasRoutes(server, state);
    installShellRoutes(server, state);
    installWorkspaceRoutes(server, state);
}

} // namespace lp
