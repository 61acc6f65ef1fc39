#pragma once

// The long-text sweep of one screen: the screen built against the local
// platform in its long-text form (every text the server chooses is long),
// then every control on it pressed, and every control of each sheet, dialog,
// popover and menu a press opens, two levels deep. On the way it
//  - reads every text a widget holds (labels, buttons, titles, tooltips,
//    placeholders, field values, text editors' documents, list, combo and
//    tab items, the rows in view of every item view, menu items, message
//    boxes) and the whole accessibility tree (names, descriptions, texts,
//    values), and reports each that is longer than the kit's bound;
//  - times each step (the screen's load, each press with what it starts
//    while it settles, each read of the accessibility tree) by the longest
//    stall of the event loop, and reports each step over the limit;
//  - checks that each sheet it opens keeps its content inside its frame and
//    its buttons inside the window.
// The screen test and the sweep bench run the same walk.

#include <QList>
#include <QString>
#include <QStringList>

namespace lp {
class Platform;
}

namespace sweep {

// One timed step of a screen's walk.
struct Step {
    QString screen;
    QString step;     // "load", "read", "press Delete › press Cancel"...
    qint64 stallMs = 0; // the longest the event loop waited during it
    qint64 ms = 0;      // how long it took (a read: the whole tree, one interface after the other)
    double overStartMiB = 0; // resident memory at its end (freed heap handed back) over the screen's start
};

struct Limits {
    qint64 stallMs = 2000; // a step that stalls longer fails
    int pressDepth = 2;    // 1: the screen's controls; 2: also those of what they open
};

struct Outcome {
    bool built = false;
    bool loaded = false;
    QStringList problems; // in the order found, each naming its place
    QList<Step> steps;
    int cut = 0;     // texts held cut: the long texts did reach the widgets
    int pressed = 0; // controls pressed
};

// Builds screen `name` (of the screenshot tool) against `platform`, which is
// started and in its long-text form, walks it as above and tears it down.
Outcome sweepScreen(const QString& name, lp::Platform& platform, const Limits& limits = {});

// Installs what a sweep needs before its first screen: links and files open
// nowhere, the clipboard takes nothing, a file chooser that cancels.
void prepareSweep();

// The screens that may stay short of their ready state in the long-text
// form, each with why; any other screen that does not load fails.
const QList<QPair<QString, QString>>& screensNotLoading();
// The controls the sweep never presses, each with why.
const QList<QPair<QString, QString>>& controlsNotPressed();

} // namespace sweep
