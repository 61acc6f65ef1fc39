// Leaks on purpose, so that CI proves the leak checker sees our leaks: the
// block is allocated inside a slot that Qt's event loop runs (the stack then
// holds Qt's and GLib's frames, as every leak in a test body does), and the
// only pointer to it is dropped. The test passes only when LeakSanitizer
// reports it; a suppression that hid it would hide real leaks too.
//
// With "--fonts <folder>" it first lays out a text through fontconfig with
// its configuration, data and cache folders below <folder>, a deep path:
// there fontconfig keeps blocks that the fast unwinder reports without a
// function name, and the test passes only when that leak alone is reported
// (the suppressions catch fontconfig's blocks wherever the checkout lies).
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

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
    const bool fonts = argc > 2 && std::strcmp(argv[1], "--fonts") == 0;
    if (fonts) {
        const QString base = QString::fromLocal8Bit(argv[2]);
        for (const char* kind : {"config", "data", "cache"}) {
            const QString dir = base + QLatin1Char('/') + QLatin1String(kind);
            QDir().mkpath(dir);
            qputenv((QByteArray("XDG_") + QByteArray(kind).toUpper() + "_HOME").constData(), dir.toLocal8Bit());
        }
    }
    QGuiApplication app(argc, argv);
    QTimer::singleShot(0, &app, [&app, fonts] {
        if (fonts)
            std::printf("leak_on_purpose: a text %d pixels wide\n",
                        QFontMetrics(QFont(QStringLiteral("Sans"), 12)).horizontalAdvance(QStringLiteral("Bremlo")));
        sink = new Forgotten{}; // never deleted
        sink = nullptr;
        app.quit();
    });
    const int rc = app.exec();
    scrubStack();
    std::puts("leak_on_purpose: the block was dropped");
    return rc;
}
