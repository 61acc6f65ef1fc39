// bremlo: the desktop client of the Bremlo platform.
#include "core/Heap.h"
#include "core/AppEvents.h"
#include "app/MainWindow.h"
#include "core/Nav.h"
#include "core/SecretStoreTokenStore.h"
#include "core/Session.h"
#include "app/SingleInstance.h"
#include "kit/Theme.h"

#include <QApplication>

int main(int argc, char** argv)
{
    Heap::keepCompact();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Bremlo"));
    QApplication::setOrganizationDomain(QStringLiteral("bremlo.org"));
    QApplication::setApplicationName(QStringLiteral("Bremlo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Bremlo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.bremlo.Bremlo"));
    Theme::apply(app);
    AppEvents::followApplicationState();

    // A second launch (also a "bremlo:" link after the browser sign-in) only
    // brings the running window forward; the link itself is not read.
    SingleInstance single(QStringLiteral("org.bremlo.Bremlo"));
    if (single.forward())
        return 0;
    single.listen();

    SecretStoreTokenStore store;
    int code = 0;
    {
        Session session(&store);
        Nav nav;
        nav.follow(&session);

        MainWindow window(&session, &nav);
        QObject::connect(&single, &SingleInstance::activateRequested, &window, &MainWindow::bringToFront);
        window.show();
        code = app.exec();
    }
    // The window and the session are gone; the token of a sign-in made just
    // before the quit, or a sign-out's removal, may still be on its way to the
    // keyring.
    store.finishPending(TokenStore::QuitWaitMs);
    return code;
}
