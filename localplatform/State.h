#pragma once

#include "state/AuthState.h"
#include "state/CanvasState.h"
#include "state/ShellState.h"
#include "state/WorkspacesState.h"

#include <QUrl>

namespace lp {

// Everything the local platform knows, one member per area. An area adds its
// own state type under state/ and one member here; its routes receive the
// whole State so they can consult other areas (every /api route asks `auth`
// whether the caller is signed in).
struct State {
    QUrl origin; // "https://127.0.0.1:<port>" once the server listens
    AuthState auth;
    CanvasState canvas;
    ShellState shell;
    WorkspacesState workspaces;
};

} // namespace lp
