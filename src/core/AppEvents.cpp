/*
 * Creates the process-wide notifier on first use and forwards Qt's application activation to it.
 */
#include "core/AppEvents.h"

#include <QGuiApplication>

AppEvents* AppEvents::instance()
{
    static AppEvents* events = new AppEvents; // lives for the process
    return events;
}

void AppEvents::followApplicationState()
{
    static bool following = false;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // A call made before the QGuiApplication exists leaves the flag unset, so a later one can
    // still connect.
    if (following || !app)
        return;
    following = true;
    QObject::connect(app, &QGuiApplication::applicationStateChanged, instance(), [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            emit instance()->applicationActivated();
    });
}
