#include "core/paths/AccountPaths.h"

QString AccountPaths::me() { return QStringLiteral("/auth/me"); }
QString AccountPaths::profile() { return QStringLiteral("/auth/profile"); }
QString AccountPaths::changePassword() { return QStringLiteral("/auth/change-password"); }
QString AccountPaths::consent() { return QStringLiteral("/auth/consent"); }
QString AccountPaths::twoFactor() { return QStringLiteral("/auth/2fa"); }
QString AccountPaths::twoFactorSetup() { return twoFactor() + QStringLiteral("/setup"); }
QString AccountPaths::twoFactorEnable() { return twoFactor() + QStringLiteral("/enable"); }
QString AccountPaths::recoveryCodes() { return twoFactor() + QStringLiteral("/recovery-codes"); }
QString AccountPaths::twoFactorDisable() { return twoFactor() + QStringLiteral("/disable"); }
QString AccountPaths::revokeSessions() { return QStringLiteral("/auth/sessions/revoke"); }
