/*
 * Turns symbol names into coloured pixmaps and icons. A name is looked up in a fixed table that
 * gives a drawing and a fill style; the drawing's SVG is loaded once, split into shapes, put back
 * together for that style with the colour written in, and rasterised. Icons::get wraps a name and
 * a colour in an icon engine that holds no pixels and calls Icons::pixmap whenever Qt asks for
 * some, so both routes share one bounded pixmap cache. The parsed drawings and the pixmaps live in
 * function-level statics without a lock, so calls need to stay on one thread, normally the GUI
 * thread.
 */
#include "kit/Icons.h"
#include "kit/ThemeGreys.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

// The drawings are linked in from a static library: make sure the linker
// keeps them and they are registered before the first lookup.
static void registerIconResources()
{
    // A local static runs its initialiser once, so later calls cost next to nothing. The function
    // stands outside the unnamed namespace below because Q_INIT_RESOURCE declares an external
    // function, which inside a namespace would name a different symbol and fail to link.
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)done;
}

namespace {

// How a symbol is drawn from its line drawing: as lines only; with every
// part filled; with one part filled; or with one part filled and the other
// parts cut out of it (a solid badge with the glyph showing through).
enum Style { Line, FillAll, FillOne, Knockout };

// One row of the symbol table. Several rows may name the same file, as "gear" and "gearshape" both
// use "settings". The part is a zero-based index into the shapes in the order they stand in the
// SVG, so the 2 of "exclamationmark.octagon.fill" fills the third shape and cuts the others out.
// Reordering shapes in a drawing therefore means checking its FillOne and Knockout rows. An index
// past the last shape fills nothing, and with Knockout leaves the image empty.
struct Entry {
    const char* symbol;
    const char* file; // resources/icons/<file>.svg
    Style style;
    int part;         // the filled part for FillOne and Knockout
};

// Symbol name -> drawing. Names follow the symbol names the screens use.
const Entry kEntries[] = {
    {"arrow.clockwise", "rotate-cw", Line, 0},
    {"arrow.counterclockwise", "rotate-ccw", Line, 0},
    {"arrow.triangle.2.circlepath", "refresh-cw", Line, 0},
    {"arrow.2.squarepath", "repeat", Line, 0},
    {"arrow.down", "arrow-down", Line, 0},
    {"arrow.down.circle", "circle-arrow-down", Line, 0},
    {"arrow.down.circle.fill", "circle-arrow-down", Knockout, 0},
    {"arrow.up.circle", "circle-arrow-up", Line, 0},
    {"arrow.up.circle.fill", "circle-arrow-up", Knockout, 0},
    {"arrow.down.right.and.arrow.up.left", "minimize-2", Line, 0},
    {"arrow.up.left.and.arrow.down.right", "maximize-2", Line, 0},
    {"arrow.down.to.line", "arrow-down-to-line", Line, 0},
    {"arrow.up.to.line", "arrow-up-to-line", Line, 0},
    {"arrow.right.to.line", "arrow-right-to-line", Line, 0},
    {"arrow.left.to.line", "arrow-left-to-line", Line, 0},
    {"arrow.left", "arrow-left", Line, 0},
    {"arrow.left.arrow.right", "arrow-left-right", Line, 0},
    {"arrow.triangle.swap", "arrow-left-right", Line, 0},
    {"arrow.right", "arrow-right", Line, 0},
    {"arrow.right.circle", "circle-arrow-right", Line, 0},
    {"arrow.right.circle.fill", "circle-arrow-right", Knockout, 0},
    {"arrow.left.circle", "circle-arrow-left", Line, 0},
    {"arrow.right.square", "square-arrow-right", Line, 0},
    {"arrow.triangle.branch", "git-branch", Line, 0},
    {"arrow.triangle.merge", "git-merge", Line, 0},
    {"arrow.triangle.pull", "git-pull-request", Line, 0},
    {"arrow.up", "arrow-up", Line, 0},
    {"arrow.up.arrow.down", "arrow-up-down", Line, 0},
    {"arrow.up.right", "arrow-up-right", Line, 0},
    {"arrow.up.forward", "arrow-up-right", Line, 0},
    {"arrow.up.right.square", "square-arrow-up-right", Line, 0},
    {"arrow.up.forward.square", "square-arrow-up-right", Line, 0},
    {"arrow.up.forward.app", "square-arrow-out-up-right", Line, 0},
    {"arrow.uturn.backward", "undo-2", Line, 0},
    {"arrow.uturn.left", "undo-2", Line, 0},
    {"arrow.uturn.forward", "redo-2", Line, 0},
    {"arrow.up.doc", "file-up", Line, 0},
    {"arrow.down.doc", "file-down", Line, 0},
    {"at", "at-sign", Line, 0},
    {"bell", "bell", Line, 0},
    {"bell.fill", "bell", FillOne, 1},
    {"bell.badge", "bell-dot", Line, 0},
    {"bell.slash", "bell-off", Line, 0},
    {"bolt", "zap", Line, 0},
    {"bolt.fill", "zap", FillAll, 0},
    {"bolt.horizontal", "zap", Line, 0},
    {"bolt.horizontal.fill", "zap", FillAll, 0},
    {"bolt.slash", "zap-off", Line, 0},
    {"camera", "camera", Line, 0},
    {"chart.line.uptrend.xyaxis", "chart-line", Line, 0},
    {"chart.xyaxis.line", "chart-line", Line, 0},
    {"chart.line.downtrend.xyaxis", "trending-down", Line, 0},
    {"chart.bar", "chart-column", Line, 0},
    {"chart.bar.xaxis", "chart-column", Line, 0},
    {"chart.pie", "chart-pie", Line, 0},
    {"checkmark", "check", Line, 0},
    {"checkmark.circle", "circle-check", Line, 0},
    {"checkmark.circle.fill", "circle-check", Knockout, 0},
    {"checkmark.shield", "shield-check", Line, 0},
    {"checkmark.shield.fill", "shield-check", Knockout, 0},
    {"checkmark.square", "square-check", Line, 0},
    {"checkmark.square.fill", "square-check", Knockout, 0},
    {"checkmark.seal", "badge-check", Line, 0},
    {"checklist", "list-checks", Line, 0},
    {"chevron.down", "chevron-down", Line, 0},
    {"chevron.up", "chevron-up", Line, 0},
    {"chevron.left", "chevron-left", Line, 0},
    {"chevron.right", "chevron-right", Line, 0},
    {"chevron.left.forwardslash.chevron.right", "code-xml", Line, 0},
    {"chevron.up.chevron.down", "chevrons-up-down", Line, 0},
    {"circle", "circle", Line, 0},
    {"circle.fill", "circle", FillAll, 0},
    {"circle.dashed", "circle-dashed", Line, 0},
    {"clock", "clock", Line, 0},
    {"clock.fill", "clock", Knockout, 0},
    {"clock.arrow.circlepath", "history", Line, 0},
    {"alarm", "alarm-clock", Line, 0},
    {"timer", "timer", Line, 0},
    {"stopwatch", "timer", Line, 0},
    {"hourglass", "hourglass", Line, 0},
    {"calendar", "calendar", Line, 0},
    {"calendar.badge.clock", "calendar-clock", Line, 0},
    {"cloud", "cloud", Line, 0},
    {"cloud.fill", "cloud", FillAll, 0},
    {"icloud", "cloud", Line, 0},
    {"icloud.fill", "cloud", FillAll, 0},
    {"icloud.slash", "cloud-off", Line, 0},
    {"icloud.and.arrow.up", "cloud-upload", Line, 0},
    {"icloud.and.arrow.down", "cloud-download", Line, 0},
    {"cloud.bolt", "cloud-lightning", Line, 0},
    {"cpu", "cpu", Line, 0},
    {"cpu.fill", "cpu", Line, 0},
    {"memorychip", "memory-stick", Line, 0},
    {"memorychip.fill", "memory-stick", Line, 0},
    {"creditcard", "credit-card", Line, 0},
    {"creditcard.fill", "credit-card", Line, 0},
    {"banknote", "banknote", Line, 0},
    {"dollarsign", "dollar-sign", Line, 0},
    {"dollarsign.circle", "circle-dollar-sign", Line, 0},
    {"dollarsign.circle.fill", "circle-dollar-sign", Knockout, 0},
    {"cart", "shopping-cart", Line, 0},
    {"bag", "shopping-bag", Line, 0},
    {"gift", "gift", Line, 0},
    {"receipt", "receipt", Line, 0},
    {"ticket", "ticket", Line, 0},
    {"wallet.pass", "wallet", Line, 0},
    {"cylinder", "database", Line, 0},
    {"cylinder.fill", "database", Line, 0},
    {"cylinder.split.1x2", "database", Line, 0},
    {"cylinder.split.1x2.fill", "database", Line, 0},
    {"doc", "file", Line, 0},
    {"doc.fill", "file", Line, 0},
    {"doc.on.doc", "copy", Line, 0},
    {"doc.on.clipboard", "clipboard", Line, 0},
    {"clipboard", "clipboard", Line, 0},
    {"doc.richtext", "file-text", Line, 0},
    {"doc.text", "file-text", Line, 0},
    {"doc.plaintext", "file-text", Line, 0},
    {"doc.badge.plus", "file-plus", Line, 0},
    {"doc.text.magnifyingglass", "file-search", Line, 0},
    {"doc.zipper", "file-archive", Line, 0},
    {"square.on.square", "copy", Line, 0},
    {"dot.radiowaves.left.and.right", "radio", Line, 0},
    {"dot.radiowaves.right", "rss", Line, 0},
    {"dot.radiowaves.up.forward", "radio-tower", Line, 0},
    {"antenna.radiowaves.left.and.right", "radio-tower", Line, 0},
    {"ellipsis", "ellipsis", Line, 0},
    {"ellipsis.circle", "circle-ellipsis", Line, 0},
    {"exclamationmark.circle", "circle-alert", Line, 0},
    {"exclamationmark.circle.fill", "circle-alert", Knockout, 0},
    {"exclamationmark.shield", "shield-alert", Line, 0},
    {"exclamationmark.shield.fill", "shield-alert", Knockout, 0},
    {"exclamationmark.triangle", "triangle-alert", Line, 0},
    {"exclamationmark.triangle.fill", "triangle-alert", Knockout, 0},
    {"exclamationmark.octagon", "octagon-alert", Line, 0},
    {"exclamationmark.octagon.fill", "octagon-alert", Knockout, 2},
    {"externaldrive", "hard-drive", Line, 0},
    {"externaldrive.fill", "hard-drive", Line, 0},
    {"internaldrive", "hard-drive", Line, 0},
    {"opticaldisc", "disc", Line, 0},
    {"eye", "eye", Line, 0},
    {"eye.fill", "eye", Line, 0},
    {"eye.slash", "eye-off", Line, 0},
    {"folder", "folder", Line, 0},
    {"folder.fill", "folder", FillAll, 0},
    {"folder.badge.gearshape", "folder-cog", Line, 0},
    {"folder.badge.plus", "folder-plus", Line, 0},
    {"folder.badge.minus", "folder-minus", Line, 0},
    {"gauge", "gauge", Line, 0},
    {"gauge.with.dots.needle.33percent", "gauge", Line, 0},
    {"gauge.with.dots.needle.50percent", "gauge", Line, 0},
    {"gauge.with.dots.needle.67percent", "gauge", Line, 0},
    {"speedometer", "gauge", Line, 0},
    {"gear", "settings", Line, 0},
    {"gearshape", "settings", Line, 0},
    {"gearshape.fill", "settings", Line, 0},
    {"gearshape.2", "settings", Line, 0},
    {"slider.horizontal.3", "sliders-horizontal", Line, 0},
    {"globe", "globe", Line, 0},
    {"globe.americas", "earth", Line, 0},
    {"globe.europe.africa", "earth", Line, 0},
    {"globe.asia.australia", "earth", Line, 0},
    {"graduationcap", "graduation-cap", Line, 0},
    {"hammer", "hammer", Line, 0},
    {"wrench", "wrench", Line, 0},
    {"wrench.and.screwdriver", "wrench", Line, 0},
    {"heart", "heart", Line, 0},
    {"heart.fill", "heart", FillAll, 0},
    {"heart.text.square", "heart-pulse", Line, 0},
    {"house", "house", Line, 0},
    {"building", "building", Line, 0},
    {"building.2", "building-2", Line, 0},
    {"building.columns", "landmark", Line, 0},
    {"storefront", "store", Line, 0},
    {"info.circle", "info", Line, 0},
    {"info.circle.fill", "info", Knockout, 0},
    {"questionmark.circle", "circle-help", Line, 0},
    {"questionmark.circle.fill", "circle-help", Knockout, 0},
    {"lifepreserver", "life-buoy", Line, 0},
    {"iphone", "smartphone", Line, 0},
    {"ipad", "tablet", Line, 0},
    {"laptopcomputer", "laptop", Line, 0},
    {"desktopcomputer", "monitor", Line, 0},
    {"display", "monitor", Line, 0},
    {"laptopcomputer.and.iphone", "monitor-smartphone", Line, 0},
    {"macwindow", "app-window", Line, 0},
    {"sidebar.left", "panel-left", Line, 0},
    {"keyboard", "keyboard", Line, 0},
    {"command", "command", Line, 0},
    {"key", "key", Line, 0},
    {"key.fill", "key", Line, 0},
    {"key.horizontal", "key-round", Line, 0},
    {"leaf", "leaf", Line, 0},
    {"lightbulb", "lightbulb", Line, 0},
    {"flame", "flame", Line, 0},
    {"drop", "droplet", Line, 0},
    {"snowflake", "snowflake", Line, 0},
    {"moon", "moon", Line, 0},
    {"powersleep", "moon", Line, 0},
    {"sun.max", "sun", Line, 0},
    {"thermometer", "thermometer", Line, 0},
    {"link", "link", Line, 0},
    {"link.badge.plus", "link", Line, 0},
    {"paperclip", "paperclip", Line, 0},
    {"list.bullet", "list", Line, 0},
    {"list.dash", "list", Line, 0},
    {"list.number", "list-ordered", Line, 0},
    {"list.bullet.rectangle", "scroll-text", Line, 0},
    {"line.3.horizontal", "menu", Line, 0},
    {"line.3.horizontal.decrease", "list-filter", Line, 0},
    {"line.3.horizontal.decrease.circle", "list-filter", Line, 0},
    {"text.badge.plus", "list-plus", Line, 0},
    {"lock", "lock", Line, 0},
    {"lock.fill", "lock", FillOne, 0},
    {"lock.open", "lock-open", Line, 0},
    {"lock.open.fill", "lock-open", FillOne, 0},
    {"lock.shield", "shield-lock", Line, 0},
    {"lock.shield.fill", "shield-lock", Line, 0},
    {"magnifyingglass", "search", Line, 0},
    {"plus.magnifyingglass", "zoom-in", Line, 0},
    {"minus.magnifyingglass", "zoom-out", Line, 0},
    {"mappin", "map-pin", Line, 0},
    {"mappin.and.ellipse", "map-pin", Line, 0},
    {"map", "map", Line, 0},
    {"location", "navigation", Line, 0},
    {"location.fill", "navigation", FillAll, 0},
    {"flag", "flag", Line, 0},
    {"flag.fill", "flag", FillOne, 0},
    {"signpost.right", "signpost", Line, 0},
    {"minus", "minus", Line, 0},
    {"minus.circle", "circle-minus", Line, 0},
    {"minus.circle.fill", "circle-minus", Knockout, 0},
    {"minus.square", "square-minus", Line, 0},
    {"plus", "plus", Line, 0},
    {"plus.circle", "circle-plus", Line, 0},
    {"plus.circle.fill", "circle-plus", Knockout, 0},
    {"plus.square", "square-plus", Line, 0},
    {"network", "network", Line, 0},
    {"nosign", "ban", Line, 0},
    {"paperplane", "send", Line, 0},
    {"paperplane.fill", "send", Knockout, 0},
    {"envelope", "mail", Line, 0},
    {"envelope.fill", "mail", Line, 0},
    {"envelope.open", "mail-open", Line, 0},
    {"bubble.left", "message-square", Line, 0},
    {"bubble.left.and.bubble.right", "messages-square", Line, 0},
    {"megaphone", "megaphone", Line, 0},
    {"newspaper", "newspaper", Line, 0},
    {"pause", "pause", Line, 0},
    {"pause.fill", "pause", FillAll, 0},
    {"pause.circle", "circle-pause", Line, 0},
    {"play", "play", Line, 0},
    {"play.fill", "play", FillAll, 0},
    {"play.circle", "circle-play", Line, 0},
    {"stop", "square", Line, 0},
    {"stop.fill", "square", FillAll, 0},
    {"stop.circle", "circle-stop", Line, 0},
    {"record.circle", "circle-dot", Line, 0},
    {"pencil", "pencil", Line, 0},
    {"pencil.slash", "pencil-off", Line, 0},
    {"square.and.pencil", "square-pen", Line, 0},
    {"highlighter", "highlighter", Line, 0},
    {"person", "user", Line, 0},
    {"person.fill", "user", FillAll, 0},
    {"person.2", "users", Line, 0},
    {"person.2.fill", "users", Line, 0},
    {"person.3", "users", Line, 0},
    {"person.badge.plus", "user-plus", Line, 0},
    {"person.badge.minus", "user-minus", Line, 0},
    {"person.crop.circle", "circle-user", Line, 0},
    {"person.crop.circle.fill", "circle-user", Line, 0},
    {"person.crop.square", "square-user", Line, 0},
    {"person.crop.circle.badge.checkmark", "user-check", Line, 0},
    {"person.crop.circle.badge.xmark", "user-x", Line, 0},
    {"person.fill.checkmark", "user-check", Line, 0},
    {"person.fill.xmark", "user-x", Line, 0},
    {"person.slash", "user-x", Line, 0},
    {"person.badge.shield.checkmark", "shield-user", Line, 0},
    {"pin", "pin", Line, 0},
    {"pin.fill", "pin", FillAll, 0},
    {"pin.slash", "pin-off", Line, 0},
    {"point.3.connected.trianglepath.dotted", "waypoints", Line, 0},
    {"point.3.filled.connected.trianglepath.dotted", "waypoints", Line, 0},
    {"app.connected.to.app.below.fill", "workflow", Line, 0},
    {"power", "power", Line, 0},
    {"poweroff", "power", Line, 0},
    {"power.circle", "circle-power", Line, 0},
    {"powerplug", "plug", Line, 0},
    {"rectangle.portrait.and.arrow.right", "log-out", Line, 0},
    {"rectangle.portrait.and.arrow.forward", "log-out", Line, 0},
    {"arrow.right.square.fill", "square-arrow-right", Line, 0},
    {"safari", "compass", Line, 0},
    {"server.rack", "server", Line, 0},
    {"xserve", "server", Line, 0},
    {"shield", "shield", Line, 0},
    {"shield.fill", "shield", FillAll, 0},
    {"shield.slash", "shield-off", Line, 0},
    {"shield.lefthalf.filled", "shield-half", Line, 0},
    {"xmark.shield", "shield-x", Line, 0},
    {"shippingbox", "package", Line, 0},
    {"shippingbox.fill", "package", Line, 0},
    {"cube", "box", Line, 0},
    {"cube.box", "package", Line, 0},
    {"archivebox", "archive", Line, 0},
    {"archivebox.fill", "archive", Line, 0},
    {"tray", "inbox", Line, 0},
    {"tray.full", "inbox", Line, 0},
    {"shippingbox.and.arrow.backward", "package-open", Line, 0},
    {"sparkles", "sparkles", Line, 0},
    {"wand.and.stars", "wand-sparkles", Line, 0},
    {"star", "star", Line, 0},
    {"star.fill", "star", FillAll, 0},
    {"bookmark", "bookmark", Line, 0},
    {"bookmark.fill", "bookmark", FillAll, 0},
    {"tag", "tag", Line, 0},
    {"tag.fill", "tag", Knockout, 0},
    {"square", "square", Line, 0},
    {"square.dashed", "square-dashed", Line, 0},
    {"square.and.arrow.down", "download", Line, 0},
    {"square.and.arrow.up", "share", Line, 0},
    {"square.grid.2x2", "layout-grid", Line, 0},
    {"square.grid.3x3", "grid-3x3", Line, 0},
    {"square.stack", "layers", Line, 0},
    {"square.stack.3d.up", "layers", Line, 0},
    {"square.3.layers.3d", "layers", Line, 0},
    {"rectangle.stack", "layers", Line, 0},
    {"tablecells", "table", Line, 0},
    {"tablecells.fill", "table", Line, 0},
    {"terminal", "square-terminal", Line, 0},
    {"terminal.fill", "square-terminal", Line, 0},
    {"trash", "trash-2", Line, 0},
    {"trash.fill", "trash-2", Line, 0},
    {"wifi", "wifi", Line, 0},
    {"wifi.slash", "wifi-off", Line, 0},
    {"wifi.router", "router", Line, 0},
    {"waveform", "audio-waveform", Line, 0},
    {"waveform.path", "activity", Line, 0},
    {"waveform.path.ecg", "activity", Line, 0},
    {"waveform.path.ecg.rectangle", "square-activity", Line, 0},
    {"xmark", "x", Line, 0},
    {"xmark.circle", "circle-x", Line, 0},
    {"xmark.circle.fill", "circle-x", Knockout, 0},
    {"xmark.square", "square-x", Line, 0},
    {"xmark.octagon", "octagon-x", Line, 0},
    {"xmark.octagon.fill", "octagon-x", Knockout, 1},
    {"number", "hash", Line, 0},
    {"percent", "percent", Line, 0},
    {"textformat", "type", Line, 0},
    {"textformat.abc", "type", Line, 0},
    {"curlybraces", "braces", Line, 0},
    {"function", "square-function", Line, 0},
    {"sum", "sigma", Line, 0},
    {"infinity", "infinity", Line, 0},
    {"qrcode", "qr-code", Line, 0},
    {"faceid", "scan-face", Line, 0},
    {"touchid", "fingerprint", Line, 0},
    {"puzzlepiece", "puzzle", Line, 0},
    {"books.vertical", "library", Line, 0},
    {"book", "book-open", Line, 0},
    {"photo", "image", Line, 0},
    {"film", "film", Line, 0},
    {"music.note", "music", Line, 0},
    {"mic", "mic", Line, 0},
    {"video", "video", Line, 0},
    {"printer", "printer", Line, 0},
    {"headphones", "headphones", Line, 0},
    {"tv", "tv", Line, 0},
    {"applewatch", "watch", Line, 0},
    {"airplane", "plane", Line, 0},
    {"car", "car", Line, 0},
    {"bicycle", "bike", Line, 0},
    {"tortoise", "turtle", Line, 0},
    {"hare", "rabbit", Line, 0},
    {"ant", "bug", Line, 0},
    {"ladybug", "bug", Line, 0},
    {"diamond", "diamond", Line, 0},
    {"triangle", "triangle", Line, 0},
    {"hexagon", "hexagon", Line, 0},
    {"seal", "badge", Line, 0},
    {"rosette", "award", Line, 0},
    {"crown", "crown", Line, 0},
    {"trophy", "trophy", Line, 0},
    {"scissors", "scissors", Line, 0},
    {"eyedropper", "pipette", Line, 0},
    {"cursorarrow", "mouse-pointer", Line, 0},
    {"cursorarrow.click", "mouse-pointer-click", Line, 0},
    {"return", "corner-down-left", Line, 0},
    {"delete.left", "delete", Line, 0},
    {"hand.raised", "hand", Line, 0},
    {"hand.thumbsup", "thumbs-up", Line, 0},
    {"stethoscope", "stethoscope", Line, 0},
};

// Index over kEntries by symbol name, built on first use. The values point into the constant
// table, which lives as long as the program, so callers may keep them and nobody frees them.
const QHash<QString, const Entry*>& entries()
{
    static const QHash<QString, const Entry*> map = [] {
        QHash<QString, const Entry*> m;
        // Inserting an existing key replaces its value, so if a symbol were listed twice the later
        // row would win.
        for (const Entry& e : kEntries)
            m.insert(QString::fromLatin1(e.symbol), &e);
        return m;
    }();
    return map;
}

// One drawing split into the opening <svg ...> tag and its shape elements.
struct Drawing {
    // The opening tag is kept as it stands in the file, so its view box and any stroke settings
    // apply again to whichever shapes are put back under it.
    QByteArray head;
    // Shapes in file order; Entry::part indexes this list.
    QList<QByteArray> parts;
    // Stays false when the file can't be opened, has no svg tag or yields no shape; draw() then
    // leaves its image transparent.
    bool ok = false;
};

// Returned by value: references into the hash would not survive a rehash.
Drawing drawing(const char* file)
{
    // Has to come before the file is opened below, or the ":/icons" path might not exist yet.
    registerIconResources();
    // Parsed drawings by file name, kept for the life of the program. Symbols that share a file
    // share one entry, whatever their style, because filling and cutting are done later in draw().
    static QHash<QString, Drawing> loaded;
    const QString name = QString::fromLatin1(file);
    auto it = loaded.find(name);
    if (it != loaded.end())
        return *it;
    Drawing d;
    QFile f(QStringLiteral(":/icons/%1.svg").arg(name));
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray svg = f.readAll();
        const qsizetype start = svg.indexOf("<svg");
        // Guards the second search: without an svg tag there is no valid place to start from, and
        // -1 makes the test below fail. Whatever stands before the tag, such as an XML declaration
        // or a comment, is dropped.
        const qsizetype headEnd = start < 0 ? -1 : svg.indexOf('>', start);
        if (headEnd > 0) {
            d.head = svg.mid(start, headEnd - start + 1);
            // Matches self-closing shape elements only; a shape with a separate closing tag is
            // passed over, and so are group tags, whose attributes are lost to the shapes inside
            // them. The word boundary keeps "line" from matching the start of "linearGradient". A
            // drawing added to the resources has to keep to this form, since a skipped shape is
            // not drawn and also shifts the part numbers after it.
            static const QRegularExpression shape(
                QStringLiteral("<(path|circle|rect|line|polyline|polygon|ellipse)\\b[^>]*/>"));
            const QString body = QString::fromUtf8(svg.mid(headEnd + 1));
            auto m = shape.globalMatch(body);
            while (m.hasNext())
                d.parts.append(m.next().captured(0).toUtf8());
            d.ok = !d.parts.isEmpty();
        }
    }
    // A drawing that failed to load is stored too, with ok false, so a missing file is looked for
    // once and not at each paint.
    return *loaded.insert(name, d);
}

// Gives one shape a solid fill by putting a fill attribute right after its tag name: circle
// cx="12" becomes circle fill="currentColor" cx="12". On the shape itself the attribute overrides
// a fill inherited from the svg tag. The placeholder is turned into the real colour in document().
QByteArray filled(const QByteArray& part)
{
    // A shape that already has its own fill keeps it; a second attribute of the same name would
    // make the XML malformed and the whole drawing would fail to parse. An attribute such as
    // fill-rule does not count, as the equals sign must follow "fill" directly.
    if (part.contains("fill="))
        return part;
    const qsizetype space = part.indexOf(' ');
    if (space < 0)
        return part;
    QByteArray out = part;
    out.insert(space, " fill=\"currentColor\"");
    return out;
}

// Builds a complete SVG from the drawing's opening tag and a chosen subset of its shapes. Keeping
// the same tag means that two subsets rendered at one size line up exactly, which the knockout in
// draw() depends on.
QByteArray document(const Drawing& d, const QList<QByteArray>& parts, const QColor& color)
{
    QByteArray doc = d.head;
    for (const QByteArray& p : parts)
        doc += p;
    doc += "</svg>";
    // Replaces the placeholder in the tag and the shapes alike, so strokes and added fills get the
    // same colour. HexRgb writes #rrggbb without alpha: a half-transparent red still becomes
    // #ff0000, and the transparency is applied in Icons::pixmap.
    doc.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    return doc;
}

// Paints the SVG over what the image already holds, scaled to its full width and height. The image
// must be allocated and cleared beforehand; a document that does not parse leaves it untouched.
void render(const QByteArray& doc, QImage& into)
{
    QSvgRenderer r(doc);
    if (!r.isValid())
        return;
    QPainter p(&into);
    p.setRenderHint(QPainter::Antialiasing, true);
    r.render(&p, QRectF(0, 0, into.width(), into.height()));
}

// Rasterises one table row into a square of side device pixels. The shapes are sorted by style
// into those to paint and those to erase, and each group is rendered as a document of its own. The
// colour is expected without transparency, since document() would drop it.
QImage draw(const Entry& e, const QColor& opaque, int side)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the SVG covers only part of it.
    img.fill(Qt::transparent);
    const Drawing d = drawing(e.file);
    if (!d.ok)
        return img;
    // main is painted in the colour; cut is then erased from it and gets shapes only for Knockout.
    QList<QByteArray> main, cut;
    for (int i = 0; i < d.parts.size(); ++i) {
        const QByteArray& part = d.parts.at(i);
        switch (e.style) {
        case Line:
            main.append(part);
            break;
        case FillAll:
            main.append(filled(part));
            break;
        case FillOne:
            // The other shapes stay as lines in the same colour, as with "bell.fill", where only
            // the second shape becomes solid.
            main.append(i == e.part ? filled(part) : part);
            break;
        case Knockout:
            if (i == e.part)
                main.append(filled(part));
            else
                cut.append(part);
            break;
        }
    }
    render(document(d, main, opaque), img);
    // The glyph needs its own layer: drawn together with the badge in one colour it would simply
    // vanish into it.
    if (!cut.isEmpty()) {
        QImage glyph(side, side, QImage::Format_ARGB32_Premultiplied);
        glyph.fill(Qt::transparent);
        render(document(d, cut, Theme::black()), glyph);
        QPainter p(&img);
        // DestinationOut scales what is there by one minus the glyph's alpha and ignores the
        // glyph's colour, so black merely stands for opaque. Smooth edges survive: where the
        // glyph's alpha is 128, a badge pixel of alpha 255 keeps about 127.
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.drawImage(0, 0, glyph);
    }
    return img;
}

// Rendered pixmaps, shared by direct calls and icon engines. The cache owns what is inserted and
// drops the least recently used entries once the costs exceed the limit. A 32 px symbol at ratio 2
// costs 64 * 64 * 4 = 16384 bytes, so 1024 of them fit.
QCache<QString, QPixmap>& cache()
{
    static QCache<QString, QPixmap> c(16 * 1024 * 1024); // bytes
    return c;
}

// The engine behind the icons that Icons::get returns. It keeps just the name and the colour and
// asks Icons::pixmap for the size and ratio at hand, so an icon moved to a screen with another
// ratio is rendered afresh and not stretched.
class SymbolEngine : public QIconEngine {
public:
    SymbolEngine(QString symbol, QColor color) : m_symbol(std::move(symbol)), m_color(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The symbols are square, so the shorter edge decides the size.
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        // Here the rectangle is in logical units, so the device's ratio goes along to get enough
        // pixels. A painter without a device counts as ratio 1.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = Icons::pixmap(m_symbol, colorFor(mode), side, dpr);
        // Centres the square in the rectangle: in one of 40 by 24 the side is 24 and the symbol
        // starts 8 units from the left and 0 from the top.
        const QRect target(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
        painter->drawPixmap(target, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Without a ratio, device pixels and logical pixels are the same.
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels here; QIcon sets the ratio on the result.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const int device = std::min(size.width(), size.height());
        if (device <= 0)
            return {};
        // A zero, negative or NaN scale fails the comparison and counts as 1, which keeps the
        // division below valid.
        const qreal s = scale > 0 ? scale : 1.0;
        // Icons::pixmap takes logical pixels and multiplies by the ratio itself, so the device
        // size is divided first: 48 at scale 1.5 gives 32, which is rendered as 48 pixels again.
        // The lower bound of 1 matters because a size of 0 would be refused with a null pixmap.
        const int logical = std::max(1, int(std::lround(device / s)));
        return Icons::pixmap(m_symbol, colorFor(mode), logical, s);
    }

    // Qt calls this when it needs a separate copy of the icon; the caller owns the new engine.
    // Cached pixmaps are found by name and colour, so the copy uses the same ones.
    QIconEngine* clone() const override { return new SymbolEngine(m_symbol, m_color); }
    QString key() const override { return QStringLiteral("bremlo-symbol"); }
    // Icons::get creates an engine only for a name in the table, so an icon that has one counts as
    // present.
    bool isNull() override { return false; }

private:
    // Only the disabled mode changes the colour; active and selected look like normal. The alpha
    // is multiplied, not set, so a colour that is already translucent fades further: 255 becomes
    // 102, and an alpha of 0.5 becomes 0.2. The faded colour has its own cache key, so both looks
    // can be cached side by side.
    QColor colorFor(QIcon::Mode mode) const
    {
        if (mode != QIcon::Disabled)
            return m_color;
        QColor c = m_color;
        c.setAlphaF(c.alphaF() * 0.4f);
        return c;
    }

    QString m_symbol;
    QColor m_color;
};

} // namespace

// An exact, case-sensitive lookup in the table; the drawing itself is not opened.
bool Icons::has(const QString& symbol) { return entries().contains(symbol); }

QStringList Icons::names()
{
    QStringList n = entries().keys();
    // Hash keys come in no fixed order, so sorting is what makes the list stable between runs.
    n.sort();
    return n;
}

QIcon Icons::get(const QString& symbol, const QColor& color)
{
    // Checked here so that an unknown name gives an icon whose isNull() is true, which an icon
    // with a SymbolEngine would not be.
    if (!has(symbol))
        return QIcon();
    // The QIcon takes ownership of the engine. An invalid colour falls back to white, as in
    // pixmap().
    return QIcon(new SymbolEngine(symbol, color.isValid() ? color : Theme::white()));
}

// Checks the request, looks in the cache, and on a miss renders opaque, fades if the colour is
// translucent, stores the result and returns it. A known symbol whose drawing can't be loaded
// gives a transparent pixmap of the asked size, not a null one.
QPixmap Icons::pixmap(const QString& symbol, const QColor& color, int px, qreal dpr)
{
    const Entry* e = entries().value(symbol, nullptr);
    // The finite test is needed on its own: NaN is neither at most 0 nor above 16, so it would
    // slip through the two range checks.
    if (!e || px <= 0 || px > 4096 || !std::isfinite(dpr) || dpr <= 0 || dpr > 16)
        return QPixmap();
    // Settled before the key is built, so an invalid colour and the white it stands for share one
    // cache entry.
    const QColor c = color.isValid() ? color : Theme::white();
    // HexArgb puts the alpha in the key, which keeps faded and opaque versions apart. "star" in
    // opaque green, 16 px at ratio 2, gives "star|#ff00ff00|16|2". Anything new that changes the
    // rendered pixels has to be added here, or stale pixmaps would be returned.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(symbol, c.name(QColor::HexArgb)).arg(px).arg(dpr);
    // Returns a copy that shares the pixel data, so it stays valid after the cache evicts the
    // entry.
    if (QPixmap* hit = cache().object(key))
        return *hit;

    // Device pixels, rounded to the nearest: 20 at 1.25 gives 25, and 17 at 1.5 is 25.5 and gives
    // 26. A tiny ratio could round to 0, hence the lower bound.
    const int side = std::max(1, int(std::lround(px * dpr)));
    // The symbol is drawn solid and faded afterwards as one picture. Drawn translucent from the
    // start, shapes that overlap would show denser patches where they cross.
    QColor opaque = c;
    opaque.setAlpha(255);
    QImage img = draw(*e, opaque, side);
    if (c.alpha() < 255) {
        QImage faded(side, side, QImage::Format_ARGB32_Premultiplied);
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        p.setOpacity(c.alphaF());
        p.drawImage(0, 0, img);
        // Ends painting before the image is assigned, so that img can share its data and no
        // painter is still active on it.
        p.end();
        img = faded;
    }
    QPixmap pm = QPixmap::fromImage(img);
    // Tells Qt how many pixels make a logical unit, so a 40-pixel result at ratio 2 is laid out as
    // 20. It is set before the insert so that cached copies carry it too.
    pm.setDevicePixelRatio(dpr);
    // The cost is worked out in 64 bits because 65536 * 65536 * 4 does not fit in an int, and is
    // capped at 1 << 30 for the conversion. A cost above the cache's limit makes insert() delete
    // the new pixmap at once, as with a side of 4096 (67108864 bytes), so the function returns its
    // own pm and never the inserted pointer.
    cache().insert(key, new QPixmap(pm), int(std::min<qint64>(qint64(side) * side * 4, 1 << 30)));
    return pm;
}
