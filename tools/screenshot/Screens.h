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
// tool instead of being grabbed half-built. Once loaded, the screen's layouts
// settle before the grab (see settleLayouts()).

#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <limits>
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

// The bounds of the wait for a screen: how long no request of it may be in
// flight before a screen without `ready` counts as loaded, and ceilings on
// its `settleMs` and `capMs`.
struct ShotWait {
    int quietMs = 300;
    int settleCeilingMs = std::numeric_limits<int>::max();
    int capMs = std::numeric_limits<int>::max();
    // Past capMs the wait goes on while the screen is still working (a
    // request of a shown window in flight, a reply read on a worker thread),
    // up to this: a busy machine slows a load, it does not stop it.
    int workingCapMs = 0;
};

// Whether what is shown is still working: a request of a shown window in
// flight, or a reply read on a worker thread.
bool windowsWorking();

// Shows `w` at `size`, waits until it has loaded (above) and lets its layouts
// settle. False when it did not load within the cap.
bool showShot(QWidget* w, QSize size, ShotEnv& env, const ShotWait& bounds = {});

// The names of the screens a walk over every screen takes in this run: with
// BREMLO_SCREEN_SHARD=k/n (ctest runs shards side by side) every n-th from
// the k-th; without it, all of them.
QStringList screensOfThisShard();

// Delivers the posted layout requests until none is left. A change deep in a
// page (rows that arrive, a label that wraps) reaches the page's top one
// level per posted request: each level lays itself out and posts the request
// of the level above. A page grabbed while some are left shows its panels at
// their old heights, cut.
void settleLayouts();
