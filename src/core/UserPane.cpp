/*
 * Maps each pane to its stored key, its visible title and its symbol name, and maps a key back to
 * its pane. The forward lookups are plain switches over the enum. The way back has no table of its
 * own: it walks the list of panes and compares keys, so a new pane needs an entry in the list as
 * well as in the three switches.
 */
#include "core/UserPane.h"

QList<UserPane> UserPanes::all()
{
    return {UserPane::canvas, UserPane::monitoring, UserPane::servers, UserPane::domains,
            UserPane::mesh,   UserPane::billing,    UserPane::account};
}

QString UserPanes::rawValue(UserPane pane)
{
    switch (pane) {
    case UserPane::canvas: return QStringLiteral("canvas");
    case UserPane::monitoring: return QStringLiteral("monitoring");
    case UserPane::servers: return QStringLiteral("servers");
    case UserPane::domains: return QStringLiteral("domains");
    case UserPane::mesh: return QStringLiteral("mesh");
    case UserPane::billing: return QStringLiteral("billing");
    case UserPane::account: return QStringLiteral("account");
    }
    // Reached only by a value outside the enumerators; the result is then a null string.
    return {};
}

std::optional<UserPane> UserPanes::fromRawValue(const QString& raw)
{
    // The comparison is case-sensitive: "mesh" matches at the fifth pane, while "Mesh" matches
    // none and gives nullopt.
    for (UserPane p : all())
        if (rawValue(p) == raw)
            return p;
    return std::nullopt;
}

QString UserPanes::title(UserPane pane)
{
    switch (pane) {
    // Here title and key differ, so a title cannot serve as a key.
    case UserPane::canvas: return QStringLiteral("Projects");
    case UserPane::monitoring: return QStringLiteral("Monitoring");
    case UserPane::servers: return QStringLiteral("Servers");
    case UserPane::domains: return QStringLiteral("Domains");
    case UserPane::mesh: return QStringLiteral("Mesh");
    case UserPane::billing: return QStringLiteral("Plans & Billing");
    case UserPane::account: return QStringLiteral("Account");
    }
    return {};
}

QString UserPanes::symbol(UserPane pane)
{
    switch (pane) {
    case UserPane::canvas: return QStringLiteral("shippingbox");
    case UserPane::monitoring: return QStringLiteral("waveform.path.ecg");
    case UserPane::servers: return QStringLiteral("server.rack");
    case UserPane::domains: return QStringLiteral("globe");
    case UserPane::mesh: return QStringLiteral("point.3.connected.trianglepath.dotted");
    case UserPane::billing: return QStringLiteral("creditcard");
    case UserPane::account: return QStringLiteral("person.crop.circle");
    }
    return {};
}
