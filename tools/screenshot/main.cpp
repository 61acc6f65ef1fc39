// bremlo-screenshot NAME OUT.png   renders one screen against the local platform
// bremlo-screenshot --list         lists the screens
#include "core/Heap.h"
#include "Screens.h"

#include "core/Config.h"
#include "Platform.h"
#include "kit/Theme.h"
#include "core/UrlOpener.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin while it is constructed, so the variable must be set
    // before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Heap::keepCompact();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Bremlo-Screenshot"));
    QApplication::setApplicationName(QStringLiteral("bremlo-screenshot"));
    Theme::apply(app);
    QTextStream out(stdout), err(stderr);

    const QStringList args = app.arguments();
    if (args.size() == 2 && args.at(1) == QLatin1String("--list")) {
        for (const auto& [name, e] : shotRegistry())
            out << name << "\n";
        return 0;
    }
    if (args.size() != 3) {
        err << "usage: bremlo-screenshot NAME OUT.png | --list\n";
        return 2;
    }
    auto it = shotRegistry().find(args.at(1));
    if (it == shotRegistry().end()) {
        err << "unknown screen: " << args.at(1) << "\n";
        return 2;
    }

    UrlOpener::install([](const QUrl&) { return true; }); // never start a browser
    lp::Platform platform;
    if (!platform.start()) {
        err << "the local platform did not start\n";
        return 1;
    }
    // The origin and certificate come from the running server, and the override must be in place
    // before the factory below builds a screen that connects.
    Config::overrideForTests(platform.server().origin(), {platform.server().caCertificate()});

    ShotEnv env;
    env.platform = &platform;
    env.token = platform.issueToken(true);
    // The factory also fills in env (ready, settleMs, target), so env is read only after this
    // call.
    QWidget* w = it->second.make(env);
    if (!w) {
        err << "the screen could not be built\n";
        return 1;
    }
    // With the default bounds the cap is env.capMs, 120 s unless the factory changed it, and
    // workingCapMs 0 means that requests still in flight do not extend it.
    if (!showShot(w, it->second.size, env)) {
        err << "the screen " << args.at(1) << " did not load within " << env.capMs / 1000 << " s\n";
        delete w;
        return 1;
    }
    // Asked only after the load, because a target such as a separate window may not exist until
    // the screen's steps have run.
    QWidget* target = env.target ? env.target() : w;
    const QImage img = target->grab().toImage();
    if (!img.save(args.at(2))) {
        err << "could not write " << args.at(2) << "\n";
        return 1;
    }
    out << "wrote " << args.at(2) << " (" << img.width() << "x" << img.height() << ")\n";
    delete w;
    return 0;
}
