#pragma once

#include <QString>

// The API paths of the signed-in user's own account and its sign-in security
// (see WorkspacePaths for the rule every path builder follows). None of them
// takes a value from data.
namespace AccountPaths {
QString me();                // "/auth/me"
QString profile();           // "/auth/profile"
QString changePassword();    // "/auth/change-password"
QString consent();           // "/auth/consent"
QString twoFactor();         // "/auth/2fa"
QString twoFactorSetup();    // "/auth/2fa/setup"
QString twoFactorEnable();   // "/auth/2fa/enable"
QString recoveryCodes();     // "/auth/2fa/recovery-codes"
QString twoFactorDisable();  // "/auth/2fa/disable"
QString revokeSessions();    // "/auth/sessions/revoke"
} // namespace AccountPaths
