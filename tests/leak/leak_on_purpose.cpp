// Leaks on purpose, so that CI proves the leak checker sees our leaks: the
// block is allocated inside a slot that Qt's event loop runs (the stack then
// holds Qt's and GLib's frames, as every leak in a test body does), and the
// only pointer to it is dropped. The test passes only when LeakSanitizer
// reports it; a suppression that hid it would hide real leaks too.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {
// An odd size, so the report's line is this block's and no other.
struct Forgotten {
    char payload[4099];
};
volatile Forgotten* sink = nullptr;

// Overwrites the dead stack below main's frame, where a stale copy of the
// pointer could otherwise make the block look reachable.
[[gnu::noinline]] void scrubStack()
{
    volatile char area[64 * 1024];
    for (char& c : const_cast<char(&)[64 * 1024]>(area))
        c = 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [&app] {
        sink = new Forgotten{}; // never deleted
        sink = nullptr;
        app.quit();
    });
    const int rc = app.exec();
    scrubStack();
    std::puts("leak_on_purpose: the block was dropped");
    return rc;
}
