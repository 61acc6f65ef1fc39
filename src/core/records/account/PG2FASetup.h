#pragma once

#include "core/Decode.h"

#include <QString>

// The reply of POST "/auth/2fa/setup": the shared key and the otpauth URI the
// QR code carries.
struct PG2FASetup {
    QString secret;
    QString uri;

    static PG2FASetup read(const dec::Obj& o) { return {o.req<QString>("secret"), o.req<QString>("uri")}; }
    bool operator==(const PG2FASetup&) const = default;
};
