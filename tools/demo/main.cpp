// bremlo-demo: the app against the local platform, in one process, so every
// screen works without an account. The platform approves browser sign-ins on
// its own after a moment; no browser is started.
//
// The demo keeps its settings, its single-instance socket and its keyring
// item apart from the product's. The tokens its platform issued are kept in
// the demo's data folder, so a sign-in stays valid from one run to the next.
#include "core/Heap.h"
#include "core/AppEvents.h"
#include "core/Config.h"
#include "core/Nav.h"
#include "Platform.h"
#include "core/SecretStoreTokenStore.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "kit/Theme.h"
#include "core/UrlOpener.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace {

constexpr quint16 DemoPort = 47801;

QString tokenFile()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("issued-tokens.json"));
}

// Tokens the demo platform issued in earlier runs: token -> administrator.
void restoreTokens(lp::Platform& platform)
{
    QFile file(tokenFile());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = saved.begin(); it != saved.end(); ++it)
        if (it.value().isBool())
            platform.state().auth.tokens.insert(it.key(), it.value().toBool());
}

void saveTokens(lp::Platform& platform)
{
    QJsonObject out;
    const auto& tokens = platform.state().auth.tokens;
    for (auto it = tokens.begin(); it != tokens.end(); ++it)
        out.insert(it.key(), it.value());
    QSaveFile file(tokenFile());
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(out).toJson());
    file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    Heap::keepCompact();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Bremlo-Demo"));
    QApplication::setApplicationName(QStringLiteral("bremlo-demo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Bremlo (demo)"));
    Theme::apply(app);
    AppEvents::followApplicationState();
    QTextStream err(stderr);

    SingleInstance single(QStringLiteral("org.bremlo.Bremlo-demo"));
    if (single.forward())
        return 0;
    single.listen();

    lp::Platform platform;
    if (!platform.start(DemoPort) && !platform.start(0)) {
        err << "bremlo-demo: the local platform did not start: " << platform.server().errorString() << "\n";
        return 1;
    }
    platform.setPendingPolls(2);
    platform.setSignInUser(true);
    restoreTokens(platform);
    Config::overrideForTests(platform.origin(), {platform.caCertificate()});
    err << "bremlo-demo: local platform at " << platform.origin().toString() << "\n";
    err.flush();

    // The platform approves sign-ins by itself: nothing needs a browser.
    UrlOpener::install([&err, &platform](const QUrl& url) {
        err << "bremlo-demo: would open " << url.toString() << "\n";
        err.flush();
        // The platform's checkout pages stand in for the payment provider:
        // the demo pays a moment later and comes back to the app, as a user
        // finishing the payment in the browser would.
        const QUrl origin = platform.origin();
        if (url.host() == origin.host() && url.port() == origin.port()
            && url.path().startsWith(QLatin1String("/checkout/"))) {
            const QString id = url.path().mid(int(qstrlen("/checkout/")));
            Timers::current()->after(1500, &platform, [&platform, id] {
                platform.state().billing.complete(id);
                emit AppEvents::instance()->applicationActivated();
            });
        }
        return true;
    });

    SecretStoreTokenStore store(QStringLiteral("org.bremlo.mac.demo"), QStringLiteral("session"));
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &platform, [&] { saveTokens(platform); });
    int code = 0;
    {
        Session session(&store);
        Nav nav;
        nav.follow(&session);
        QObject::connect(&session, &Session::stateChanged, &platform, [&] {
            if (session.state().kind == Session::State::Kind::SignedIn)
                saveTokens(platform);
        });

        MainWindow window(&session, &nav);
        window.setWindowTitle(QStringLiteral("Bremlo (demo)"));
        QObject::connect(&single, &SingleInstance::activateRequested, &window, &MainWindow::bringToFront);
        window.show();
        code = app.exec();
    }
    // As the app does: what the session asked of the keyring finishes first.
    store.finishPending(TokenStore::QuitWaitMs);
    return code;
}
