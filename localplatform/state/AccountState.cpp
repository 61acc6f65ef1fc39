/*
 * Checks sign-in codes, issues recovery codes and reports the two-factor status of one account.
 * Recovery codes are compared as whole strings, so they match only with their dash.
 */
#include "AccountState.h"

#include "AuthState.h"

#include <QJsonObject>

namespace lp {

bool AccountState::acceptCode(const QString& code)
{
    if (code == QLatin1String(kValidCode))
        return true;
    if (twoFactor == TwoFactor::On && recoveryCodes.contains(code)) {
        recoveryCodes.removeOne(code);
        return true;
    }
    return false;
}

QStringList AccountState::issueCodes()
{
    recoveryCodes.clear();
    for (int i = 0; i < 10; ++i) {
        const QString hex = AuthState::randomHex(5); // 10 characters
        // For example "0a1b2c3d4e" becomes "0a1b2-c3d4e".
        recoveryCodes << hex.left(5) + QLatin1Char('-') + hex.mid(5);
    }
    return recoveryCodes;
}

QJsonValue AccountState::status() const
{
    // Null means never enabled; switched off later gives {"enabled": false}.
    if (!everEnabled)
        return QJsonValue(QJsonValue::Null);
    QJsonObject o{{"enabled", twoFactor == TwoFactor::On}};
    if (twoFactor == TwoFactor::On) {
        o.insert(QStringLiteral("enabledAt"), enabledAt);
        o.insert(QStringLiteral("recoveryCodesLeft"), recoveryCodes.size());
    }
    return o;
}

} // namespace lp
