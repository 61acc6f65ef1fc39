#pragma once

#include "core/API.h"
#include "core/APIError.h"
#include "core/Call.h"
#include "core/Decode.h"
#include "core/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The error the service configuration tabs show: the client's error, whose
// text() is the line the user reads.
using SFError = APIError;

// The outcome of one action, shown in place: a success line or an error line.
struct SFMsg {
    bool ok = false;
    QString text;
    bool operator==(const SFMsg&) const = default;
};

// The small helpers of the service configuration tabs (Settings, Variables,
// Security, Mesh, Storage). Their requests go through the session's API
// client with ErrorRule::ServiceConfig.
class SFNet {
public:
    // A query value: keeps ASCII letters, digits and "-_.~".
    static QString enc(QStringView text) { return API::queryValue(text); }

    // The text to show for a failed action: the error's own text, or
    // `fallback` when it has none. A path that could not be built (an empty,
    // "." or ".." name) reads "Invalid name".
    static QString text(const SFError& error, const QString& fallback);

    // Opens an address in the browser when it is https with a host and no
    // user name or password; anything else is not opened. True when opened.
    static bool openHTTPS(const std::optional<QString>& address);
};
