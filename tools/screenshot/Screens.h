#pragma once

// The screens the screenshot tool can render. Each screen file registers its
// screens with a static ShotRegistrar:
//
//     static ShotRegistrar reg("kit-gallery", {1100, 900}, [](ShotEnv& env) { return new KitGallery; });
//
// The factory runs with the local platform started and the client pointed at
// it. A screen is grabbed once it has loaded, never after a fixed delay:
// `env.ready` says when (a screen that loads data sets it: its lists are in,
// its drawer has slid open...); without it the tool waits until no request
// of the screen is in flight. Either way the wait is capped generously
// (`env.capMs`), and a screen that does not load within the cap fails the
// tool instead of being grabbed half-built.

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

namespace lp {
class Platform;
}

struct ShotEnv {
    lp::Platform* platform = nullptr;
    QString token;                   // a valid token of an administrator on the local platform
    int settleMs = 0;                // at least this long before grabbing (a state to show, an animation)
    int capMs = 120000;              // the longest wait for the screen to load
    std::function<bool()> ready;     // grab as soon as this holds (and settleMs has passed)
    std::function<QWidget*()> target; // what to grab (default: the widget the factory returned)
};

using ShotFactory = std::function<QWidget*(ShotEnv&)>;

struct ShotEntry {
    QSize size;
    ShotFactory make;
};

std::map<QString, ShotEntry>& shotRegistry();

struct ShotRegistrar {
    ShotRegistrar(const QString& name, QSize size, ShotFactory f) { shotRegistry()[name] = {size, std::move(f)}; }
};
