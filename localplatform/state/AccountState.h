#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace lp {

// The signed-in user's sign-in security: the password (none for an account
// made through GitHub) and authenticator-app two-factor authentication with
// its recovery codes. No real TOTP: the code "123456" is always right, and
// each recovery code works once.
struct AccountState {
    enum class TwoFactor { Off, Pending, On };

    std::optional<QString> password;
    TwoFactor twoFactor = TwoFactor::Off;
    bool everEnabled = false;  // until then GET "/auth/2fa" answers null
    QString pendingSecret;     // while Pending
    QString enabledAt;         // while On
    QStringList recoveryCodes; // unused codes, while On

    static constexpr const char* kValidCode = "123456";
    static constexpr const char* kWrongCodeText = "That code is not right.";

    // Whether the code is the authenticator's or an unused recovery code (a
    // recovery code is used up).
    bool acceptCode(const QString& code);
    // A fresh set of ten codes, replacing the old ones.
    QStringList issueCodes();
    // "/auth/2fa": null before two-factor was ever turned on.
    QJsonValue status() const;
};

} // namespace lp
