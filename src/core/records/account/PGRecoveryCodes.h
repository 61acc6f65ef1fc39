#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

// The reply of POST "/auth/2fa/enable" and "/auth/2fa/recovery-codes": a new
// set of one-time recovery codes, in the server's order.
struct PGRecoveryCodes {
    QList<QString> recoveryCodes;

    static PGRecoveryCodes read(const dec::Obj& o) { return {o.req<QList<QString>>("recoveryCodes")}; }
    bool operator==(const PGRecoveryCodes&) const = default;
};
