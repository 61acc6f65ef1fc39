#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths of the signed-in user's own account and its sign-in security
// (see WorkspacePaths for the rule every path builder follows). None of them
// takes a value from data.
namespace AccountPaths {
ApiPath me();                // "/auth/me"
ApiPath profile();           // "/auth/profile"
ApiPath changePassword();    // "/auth/change-password"
ApiPath consent();           // "/auth/consent"
ApiPath twoFactor();         // "/auth/2fa"
ApiPath twoFactorSetup();    // "/auth/2fa/setup"
ApiPath twoFactorEnable();   // "/auth/2fa/enable"
ApiPath recoveryCodes();     // "/auth/2fa/recovery-codes"
ApiPath twoFactorDisable();  // "/auth/2fa/disable"
ApiPath revokeSessions();    // "/auth/sessions/revoke"
ApiPath cliSessions();       // "/auth/cli/sessions": a browser sign-in offer
ApiPath cliSessionsPoll();   // "/auth/cli/sessions/poll"
} // namespace AccountPaths
