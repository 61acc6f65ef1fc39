#pragma once

#include "Http.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QJsonObject>
#include <QString>

namespace lp {

// Who is signed in on the local platform: the tokens it issued and the
// browser sign-ins waiting for approval.
struct AuthState {
    struct SignIn {
        QString code;
        int pendingLeft = 0;     // 202 answers still to give before approving
        QDeadlineTimer deadline;
    };

    QHash<QString, bool> tokens;     // token -> administrator
    QHash<QString, SignIn> signIns;  // poll secret -> offer
    QJsonObject user;                // the sample user, without "isAdmin"

    // Knobs for tests and the demo.
    int pendingPolls = 1;     // 202 answers per offer before it is approved
    bool signInAdmin = true;  // the approving user is an administrator
    int expiresIn = 600;      // seconds an offer lives (also what the offer says)
    int interval = 1;         // poll interval the offer asks for

    QString issueToken(bool admin);
    void revokeToken(const QString& token);
    // Whether the request carries a bearer token this platform issued.
    bool authorized(const Request& r, bool* admin = nullptr) const;
    // "/auth/me"'s user with isAdmin set.
    QJsonObject userRecord(bool admin) const;

    static QString randomHex(int bytes);
    static QString randomCode(); // "ABCD-1234"
};

} // namespace lp
