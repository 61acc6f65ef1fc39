/*
 * Returns fixed endpoint texts, nothing coming from the caller. The two-factor and command-line
 * session groups append to their parent path, so editing twoFactor() or cliSessions() moves the
 * paths beneath it too.
 */
#include "core/paths/AccountPaths.h"

ApiPath AccountPaths::me() { return ApiPath::fromText(QStringLiteral("/auth/me")); }
ApiPath AccountPaths::profile() { return ApiPath::fromText(QStringLiteral("/auth/profile")); }
ApiPath AccountPaths::changePassword() { return ApiPath::fromText(QStringLiteral("/auth/change-password")); }
ApiPath AccountPaths::consent() { return ApiPath::fromText(QStringLiteral("/auth/consent")); }
ApiPath AccountPaths::twoFactor() { return ApiPath::fromText(QStringLiteral("/auth/2fa")); }
// An ApiPath reads as a QString in the sum, but the sum is text again, so fromText has to wrap it:
// "/auth/2fa" plus "/setup" becomes "/auth/2fa/setup".
ApiPath AccountPaths::twoFactorSetup() { return ApiPath::fromText(twoFactor() + QStringLiteral("/setup")); }
ApiPath AccountPaths::twoFactorEnable() { return ApiPath::fromText(twoFactor() + QStringLiteral("/enable")); }
ApiPath AccountPaths::recoveryCodes() { return ApiPath::fromText(twoFactor() + QStringLiteral("/recovery-codes")); }
ApiPath AccountPaths::twoFactorDisable() { return ApiPath::fromText(twoFactor() + QStringLiteral("/disable")); }
ApiPath AccountPaths::revokeSessions() { return ApiPath::fromText(QStringLiteral("/auth/sessions/revoke")); }
ApiPath AccountPaths::cliSessions() { return ApiPath::fromText(QStringLiteral("/auth/cli/sessions")); }
ApiPath AccountPaths::cliSessionsPoll() { return ApiPath::fromText(cliSessions() + QStringLiteral("/poll")); }
