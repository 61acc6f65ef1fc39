#pragma once

#include "shell/AppShell.h"

// The administrator console's views, as the shell builds them in
// administrator mode.
namespace AdminConsole {
AdminViews views();
} // namespace AdminConsole
