#pragma once

// The screens the screenshot tool can render. Each screen file registers its
// screens with a static ShotRegistrar:
//
//     static ShotRegistrar reg("kit-gallery", {1100, 900}, [](ShotEnv& env) { return new KitGallery; });
//
// The factory runs with the local platform started and the client pointed at
// it; `env.ready` may be set to a predicate the tool waits for before grabbing.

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
    int settleMs = 1500;             // how long to let loads finish before grabbing
    std::function<bool()> ready;     // grab as soon as this is true (after at least 100 ms)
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
