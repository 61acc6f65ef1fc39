#pragma once

// The sweep of one screen: the screen built against the local platform in one
// of its two forms (long: every text the server chooses is long; wide: every
// list the server sends holds thousands of rows), then every control on it
// pressed, and every control of each sheet, dialog, popover and menu a press
// opens (their submenus' items too), two levels deep. The first and the last
// row of every list are pressed (an item view's row is clicked and
// activated). On the way it
//  - reads every text a widget holds (labels, buttons, titles, tooltips,
//    placeholders, field values, text editors' documents, list, combo and
//    tab items, the rows in view of every item view, menu items, message
//    boxes) and the whole accessibility tree (names, descriptions, texts,
//    values), and reports each that is longer than the kit's bound;
//  - times each step (the screen's load, each press with what it starts
//    while it settles, each read of the accessibility tree, each edit of its
//    fields) by the longest stall of the event loop, and reports each step
//    over the limit;
//  - checks that nothing is lost: every field filled with a server's text,
//    edited at its end through key events, holds the whole text and what was
//    typed (or, read-only, stays the whole text; or, longer than it can hold,
//    is replaced whole by the typing); every box that shows a whole text
//    gives it back whole on select all (Ctrl+A, and its own select-all); no
//    request a step sends carries an elision of a server's text;
//  - checks that each sheet it opens keeps its content inside its frame and
//    its buttons inside the window, and that a control that opened a window
//    opens it again when pressed after it was closed.
// The screen test and the sweep bench run the same walk.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace lp {
class Platform;
}

namespace sweep {

// The two forms of the local platform a screen is walked in.
enum class Form {
    Long, // every text the server chooses a mebibyte long (later ones of a reply shorter)
    Wide, // every list of rows the server sends kWideRows long, its texts short
};
constexpr int kWideRows = 5000;
QString formName(Form form); // "long", "wide"
std::optional<Form> formNamed(const QString& name);
// Puts `platform` (started) in `form`: the long form with the first `full`
// texts of each key in a reply a mebibyte long and the later ones `later`
// characters; the wide form with every list kWideRows rows and no long text.
void useForm(lp::Platform& platform, Form form, qsizetype later = 6 * 1024, int full = 2);

// One timed step of a screen's walk.
struct Step {
    QString screen;
    QString step;     // "load", "read", "press Delete › press Cancel"...
    qint64 stallMs = 0; // the longest the event loop waited during it
    qint64 ms = 0;      // how long it took (a read: the whole tree, one interface after the other)
    // The peak resident memory of the walk so far (VmHWM at the step's end)
    // over the resident memory at the screen's start (after the heap handed
    // back what earlier screens freed, and the peak was reset to it): the
    // same figure whatever screens ran before.
    double overStartMiB = 0;
    // With Limits::kept: the resident memory at the step's end, the freed
    // heap handed back, over the same start (what the step keeps, as against
    // the peak it passed through); -1 otherwise.
    double keptMiB = -1;
    // How many texts the long form lengthened while it ran (what the step
    // was sent, to tell its memory by).
    int lengthened = 0;
};

// How many times slower than an optimised build this build runs the client's
// own code: 4 in a sanitized, unoptimised build (every memory access
// checked), else 1. The walk's time limits (a stall, the wait for a screen
// to load, for a press's requests to settle) are given for an optimised
// build and grow by this much, so both builds judge the same code alike.
int buildSlowness();

struct Limits {
    qint64 stallMs = 2000; // a step that stalls longer (times buildSlowness()) fails
    int pressDepth = 2;    // 1: the screen's controls; 2: also those of what they open
    Form form = Form::Long; // the form the platform is in (which screens may stay short of loading)
    bool kept = false;      // also take Step::keptMiB (the heap trimmed after every step: slower)
};

struct Outcome {
    bool built = false;
    bool loaded = false;
    QStringList problems; // in the order found, each naming its place
    // Those of the problems that are about time (a stall, a ready state not
    // reached, a window that did not open again within the wait): a machine
    // busy with other work can cause them once, so a test walks such a
    // screen again before it believes them.
    QStringList slow;
    QList<Step> steps;
    int cut = 0;     // texts held cut: the long texts did reach the widgets
    int pressed = 0; // controls pressed
    int widest = 0;  // the most rows a list of the screen held: the wide lists did reach the views
    int edited = 0;  // fields filled with a server's text and edited at their end
    int copied = 0;  // boxes of a whole text selected whole and read back
};

// Builds screen `name` (of the screenshot tool) against `platform`, which is
// started and in the form `limits.form` (useForm()), walks it as above and
// tears it down.
Outcome sweepScreen(const QString& name, lp::Platform& platform, const Limits& limits = {});

// Installs what a sweep needs before its first screen: links and files open
// nowhere, the clipboard takes nothing, a file chooser that cancels.
void prepareSweep();

// A kind of box that shows a whole text and copies it: the walk selects all
// in every shown box of each kind, once by Ctrl+A sent where the keyboard
// reaches the box (its focus proxy, else its first child that takes focus,
// else the box) and once by the kind's own select-all, and each time reads
// the selection back and compares it with the box's whole text (never with
// what the box shows). The kit's LogBox is one kind; a test adds the kind of
// its own fixture.
struct BoxKind {
    QString name;
    std::function<bool(const QWidget*)> is;
    std::function<QString(const QWidget*)> text;
    std::function<void(QWidget*)> selectAll;
    std::function<QString(const QWidget*)> selectedText;
};
void addBoxKind(const BoxKind& kind);

// The screens that may stay short of their ready state in `form`, each with
// why; any other screen that does not load fails.
const QList<QPair<QString, QString>>& screensNotLoading(Form form = Form::Long);
// The controls the sweep never presses (each matched by its whole label),
// each with why.
const QList<QPair<QString, QString>>& controlsNotPressed();

} // namespace sweep
