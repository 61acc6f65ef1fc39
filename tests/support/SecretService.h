#pragma once

// Whether a Secret Service answers on this session's D-Bus (scripts/with-keyring
// starts a throwaway one); tests that need a real keyring skip without it.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QString>

inline QString secretServiceMissing()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("no D-Bus session (run through scripts/with-keyring)");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()
        || !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
        return QStringLiteral("no Secret Service answers on the session bus");
    return {};
}
