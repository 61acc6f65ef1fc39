/*
 * Turns a canvas node and its container figures into a Layout of elided, prepared text, colours
 * and bar values, then paints cards from that Layout. layout() does the choosing and measuring;
 * paint() runs paintBody() and then paintMatrix(), which read the results back without touching
 * the node. Both halves share the function statics fonts() and metrics(), so text is measured and
 * drawn with the same fonts and row heights. The widths that layout() sets aside are repeated as
 * pen steps in paintBody(), so a changed gap or symbol size has to change in both. The shadow is
 * separate: a caller paints it with paintShadow() before the card, so that it lies underneath.
 */
#include "user/canvas/NodeCard.h"

#include "core/Text.h"

#include "kit/ShownText.h"
#include "user/canvas/CanvasSymbols.h"
#include "core/Fmt.h"
#include "user/canvas/NodeStyle.h"
#include "kit/FlagMark.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace {

// Fixed colours of the card.
const QColor TileFill(228, 228, 231);
const QColor TileGlyph(24, 24, 27);
const QColor SelectedBorder(161, 161, 170);
const QColor RingColor(113, 113, 122);
const QColor MeterText(212, 212, 216);
const QColor CpuColor(45, 212, 191);
const QColor MemColor(167, 139, 250);

// Rounds the opacity to a whole step of an 8-bit alpha channel first: 0.02 * 255 = 5.1 becomes 5,
// so the alpha used is 5/255.
QColor white(double opacity) { return Theme::alpha(Theme::white(), qRound(opacity * 255) / 255.0); }

// Geometry (card coordinates).
constexpr double Pad = 14;
constexpr double TopPadTop = 14, TopPadBottom = 11;
constexpr double Tile = 36;
constexpr double TopGap = 12;
constexpr double ColumnX = Pad + Tile + TopGap;
// Three cells of 3 with two gaps of 1.5 make 12. paintMatrix() has the cell size and the 4.5 step
// written out as numbers, so they must follow a change here.
constexpr double MatrixSide = 3 * 3 + 2 * 1.5;
constexpr double MatrixX = NodeCard::Width - Pad - MatrixSide;
// The column runs from 62 to 250, which is 188 wide and leaves 4 points before the status grid at
// 254.
constexpr double ColumnWidth = MatrixX - 4 - ColumnX;
constexpr double StripPadV = 6;
constexpr double MetersPadTop = 10, MetersPadBottom = 14;
constexpr double MeterGap = 8;
constexpr double MeterPad = 8;
// (280 - 28 - 8) / 2 = 122 for each meter; with MeterPad off both sides, 106 remain for its row
// and bar.
constexpr double MeterWidth = (NodeCard::Width - 2 * Pad - MeterGap) / 2;
constexpr double MeterRowSpacing = 8; // the default spacing between a row's items
constexpr double BarHeight = 3;

struct Fonts {
    QFont name = PGFont::system(13.5, QFont::Bold);
    QFont badge = PGFont::system(8.5, QFont::DemiBold);
    QFont subtitle = PGFont::mono(10);
    QFont stripText = PGFont::mono(10);
    QFont bar = PGFont::system(13);
    QFont flag = PGFont::system(11);
    QFont status = PGFont::system(9.5, QFont::Medium);
    QFont meterTitle = PGFont::system(8.5, QFont::DemiBold);
    QFont meterValue = PGFont::mono(9.5);
};

// Built on the first call rather than at program start, because QFont needs the application object
// to exist. The set is then fixed for the life of the process.
const Fonts& fonts()
{
    static const Fonts f;
    return f;
}

// Row heights and offsets derived from the real font metrics. They depend on nothing in a node,
// which is why one set serves all cards and height() needs no argument.
struct Metrics {
    double nameH, subtitleH, columnH, topBand;
    double stripLineH, strip;
    double meterRowH, meter, meters;
    double height;
    // Vertical offsets that centre each font's line in its row.
    double nameDy, stripTextDy, barDy, flagDy, statusDy, meterTitleDy, meterValueDy;
};

// Vertical offset that centres a line of `font` in a box of height h.
double centred(const QFont& font, double h) { return (h - QFontMetricsF(font).height()) / 2; }

// Measured once, on first use. Each row is as tall as the tallest font in it, so the centring
// offsets below cannot be negative.
const Metrics& metrics()
{
    static const Metrics m = [] {
        const Fonts& f = fonts();
        Metrics m{};
        // The 2 is one point of badge background above and below its text; paintBody() adds the
        // same 2 when it draws the badge.
        const double badgeH = QFontMetricsF(f.badge).height() + 2;
        m.nameH = std::max(QFontMetricsF(f.name).height(), badgeH);
        m.subtitleH = QFontMetricsF(f.subtitle).height();
        m.columnH = m.nameH + 2 + m.subtitleH;
        m.topBand = TopPadTop + std::max({Tile, m.columnH, MatrixSide}) + TopPadBottom;
        m.stripLineH = std::max({QFontMetricsF(f.stripText).height(), QFontMetricsF(f.flag).height(),
                                 QFontMetricsF(f.status).height(), QFontMetricsF(f.bar).height()});
        m.strip = StripPadV + m.stripLineH + StripPadV;
        m.meterRowH = std::max(QFontMetricsF(f.meterTitle).height(), QFontMetricsF(f.meterValue).height());
        m.meter = MeterPad + m.meterRowH + 6 + BarHeight + MeterPad;
        m.meters = MetersPadTop + m.meter + MetersPadBottom;
        // Rounded up to a whole point; the fraction gained ends up as extra space under the
        // meters.
        m.height = std::ceil(m.topBand + m.strip + m.meters);
        m.nameDy = centred(f.name, m.nameH);
        m.stripTextDy = centred(f.stripText, m.stripLineH);
        m.barDy = centred(f.bar, m.stripLineH);
        m.flagDy = centred(f.flag, m.stripLineH);
        m.statusDy = centred(f.status, m.stripLineH);
        m.meterTitleDy = centred(f.meterTitle, m.meterRowH);
        m.meterValueDy = centred(f.meterValue, m.meterRowH);
        return m;
    }();
    return m;
}

// Plain text is forced because QStaticText otherwise guesses the format, and a node name that
// looks like markup would be rendered as rich text. Preparing with the font that drawText() later
// sets lets the first paint reuse this layout; drawing with another font would lay the text out
// again.
QStaticText staticText(const QString& text, const QFont& font)
{
    QStaticText t(text);
    t.setTextFormat(Qt::PlainText);
    t.setPerformanceHint(QStaticText::AggressiveCaching);
    t.prepare(QTransform(), font);
    return t;
}

// The point is the top-left corner of the text, not the baseline as with QPainter::drawText(), so
// the Dy offsets in Metrics can be added directly to a row's top. The painter's font and pen stay
// changed afterwards.
void drawText(QPainter& p, double x, double y, const QStaticText& t, const QFont& font, const QColor& color)
{
    p.setFont(font);
    p.setPen(color);
    p.drawStaticText(QPointF(x, y), t);
}

QPainterPath roundedPath(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// Blurred shadow of the card's outline, made once per look.
QImage shadowImage(double blur, double opacity)
{
    // paintShadow() and shadowMargins() compute the same ceil(blur * 2); all three must agree, or
    // the shadow shifts or is cut off. For blur 14 the margin is 28 points, or 56 pixels at scale
    // 2, while three passes of radius 14 spread the outline by 42 pixels, so it fades out before
    // the image edge.
    const int margin = int(std::ceil(blur * 2));
    const int scale = 2; // drawn scaled; half resolution is plenty for a blur
    const int w = int(std::ceil(NodeCard::Width)) + 2 * margin, h = int(std::ceil(NodeCard::height())) + 2 * margin;
    QImage img(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are edited directly.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::alpha(Theme::black(), qRound(opacity * 255) / 255.0));
        p.drawRoundedRect(QRectF(margin, margin, NodeCard::Width, NodeCard::height()), NodeCard::Radius,
                          NodeCard::Radius);
    }
    // Three box blurs approximate a Gaussian of the given radius.
    const int r = std::max(1, int(std::lround(blur * scale / 2.0)));
    // One pass averages along rows or along columns: n is the length of a line and m the number of
    // lines.
    const int W = img.width(), H = img.height();
    // The pixels are reached directly: QImage::scanLine() per pixel checks
    // for a detach each time, and the blur reads every pixel six times.
    uchar* const bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    std::vector<int> line(std::max(W, H));
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? W : H, m = horizontal ? H : W;
        for (int j = 0; j < m; ++j) {
            // Pixel i of line j. A horizontal pass uses j as the row and i as the column, a
            // vertical pass swaps them; stride is in bytes, hence the cast after the offset.
            auto at = [&](int i) -> QRgb& {
                return reinterpret_cast<QRgb*>(bits + (horizontal ? j : i) * stride)[horizontal ? i : j];
            };
            // The line is copied because the loop below overwrites pixels that the moving window
            // still has to subtract. Alpha is enough, as the shadow is pure black.
            for (int i = 0; i < n; ++i)
                line[i] = qAlpha(at(i));
            // Sum of the window around pixel 0. Positions beyond either end repeat the end pixel,
            // so the divisor is 2r + 1 everywhere.
            int sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += line[std::clamp(i, 0, n - 1)];
            for (int i = 0; i < n; ++i) {
                const int a = sum / (2 * r + 1);
                at(i) = qRgba(0, 0, 0, a);
                // Slides the window by one pixel, so the cost does not grow with the radius. With
                // r = 14 and i = 0 it adds pixel 15 and drops position -14, which is clamped to
                // pixel 0.
                sum += line[std::min(i + r + 1, n - 1)] - line[std::max(i - r, 0)];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    // Set only after drawing: a painter opened on an image with ratio 2 would scale by itself, on
    // top of p.scale() above. From here on the image measures in points.
    img.setDevicePixelRatio(scale);
    return img;
}

} // namespace

double NodeCard::height() { return metrics().height; }

QRectF NodeCard::matrixRect() { return QRectF(MatrixX, TopPadTop, MatrixSide, MatrixSide); }

// The first value that is present wins for a service: domain, then type, then the word "service".
// A value that is present but empty still counts. A database with neither type nor version gives
// an empty line.
QString NodeCard::subtitle(const CanvasNode& node)
{
    if (const ServiceItem* s = node.service()) {
        if (s->domain)
            return *s->domain;
        if (s->serviceType)
            return *s->serviceType;
        return QStringLiteral("service");
    }
    const DatabaseItem* d = node.database();
    QStringList parts;
    // The slices of the type and the version: the line shows no more, and a
    // version of megabytes is never copied whole into it.
    if (d->dbType)
        parts << Text::shownSlice(*d->dbType);
    if (d->dbVersion)
        parts << Text::shownSlice(*d->dbVersion);
    return parts.join(QLatin1Char(' '));
}

// Shifts each upper-cased letter by a fixed distance into the regional indicator block: "D" is 68,
// and 68 + 127397 = 0x1F1E9. Going through UCS-4 keeps a surrogate pair together as one code
// point; results past the end of Unicode are dropped.
QString NodeCard::flag(const QString& code)
{
    QString out;
    for (const char32_t c : code.toUpper().toUcs4()) {
        const char32_t shifted = c + 127397;
        if (shifted > 0x10FFFF)
            continue;
        out += QString::fromUcs4(&shifted, 1);
    }
    return out;
}

// The badge follows the presence of the saturation time, not the current CPU figure. Databases
// have no such field here and do not get the badge.
bool NodeCard::showsCpuMax(const CanvasNode& node)
{
    const ServiceItem* s = node.service();
    return s && s->cpuSaturatedSince.has_value();
}

QString NodeCard::stripSymbol(const CanvasNode& node)
{
    return node.isDatabase() ? QStringLiteral("cylinder") : QStringLiteral("arrow.triangle.branch");
}

// The fallback word replaces an absent value only; a branch or type that is present but empty is
// returned as it is.
QString NodeCard::stripText(const CanvasNode& node)
{
    if (const DatabaseItem* d = node.database())
        return d->dbType.value_or(QStringLiteral("database"));
    return node.service()->branch.value_or(QStringLiteral("main"));
}

std::optional<QString> NodeCard::status(const CanvasNode& node)
{
    if (const DatabaseItem* d = node.database())
        return d->status;
    return node.service()->status;
}

std::optional<QString> NodeCard::countryCode(const CanvasNode& node)
{
    if (const DatabaseItem* d = node.database())
        return d->countryCode;
    return node.service()->countryCode;
}

QString NodeCard::statusText(const CanvasNode& node) { return status(node).value_or(QStringLiteral("unknown")); }

// Uses the full texts, not the elided ones of Layout, so what is cut on the card can still be read
// out.
QString NodeCard::description(const CanvasNode& node, const ContainerStat* stat)
{
    QStringList parts;
    if (showsCpuMax(node))
        parts << QStringLiteral("CPU MAX");
    parts << subtitle(node) << stripText(node);
    if (const std::optional<QString> cc = countryCode(node))
        parts << cc->toUpper();
    parts << statusText(node) << QStringLiteral("CPU ") + cpuText(stat) << QStringLiteral("MEM ") + memoryText(stat);
    // A null QString compares equal to an empty one, so this removes every empty part, such as the
    // subtitle of a database without type and version, and no doubled comma is left.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

// A missing stat, a missing figure, infinity and not-a-number all show as "0.0%". There is no
// upper limit: 250 reads "250.0%" although its bar stops at full width.
QString NodeCard::cpuText(const ContainerStat* stat)
{
    double v = stat ? stat->cpuPercent.value_or(0) : 0;
    if (!std::isfinite(v))
        v = 0;
    return QString::asprintf("%.1f%%", v);
}

QString NodeCard::memoryText(const ContainerStat* stat)
{
    // A figure that is not a finite number within a 64-bit count shows as zero.
    const double v = stat ? stat->memoryUsage.value_or(0) : 0;
    const std::optional<qint64> bytes = Fmt::truncToInt64(v);
    return Fmt::bytes(double(bytes.value_or(0)));
}

// Not limited to 0..100; meterWidth() does that when the bar is drawn.
double NodeCard::cpuFill(const ContainerStat* stat)
{
    const double v = stat ? stat->cpuPercent.value_or(0) : 0;
    return std::isfinite(v) ? v : 0;
}

double NodeCard::memoryFill(const ContainerStat* stat)
{
    const double v = stat ? stat->memoryPercent.value_or(0) : 0;
    return std::isfinite(v) ? v : 0;
}

double NodeCard::meterWidth(double value, double width)
{
    if (!(value > 0)) // zero, negative and not-a-number leave the bar empty
        return 0;
    const double v = std::min(value, 100.0);
    // At least 2 points, so that a small load stays visible. In a bar 106 wide, 50 gives 53, 1
    // gives 1.06 and is raised to 2, and 250 is first cut to 100 and gives 106.
    return std::max(2.0, v * width / 100);
}

// Cells with the same r + c share a value, so the wave runs along the diagonals, moving towards
// the top-left cell as the tick grows and repeating after six ticks. A node that is not live gets
// an even 0.55, whatever the tick.
std::array<double, 9> NodeCard::matrixOpacities(bool live, qint64 tick)
{
    static constexpr double Wave[6] = {1.0, 0.75, 0.5, 0.3, 0.5, 0.75};
    std::array<double, 9> out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            if (!live) {
                out[r * 3 + c] = 0.55;
                continue;
            }
            // The remainder keeps the sign of a negative tick, as for times before the reference
            // date: tick -1 gives -1 for the first cell, which becomes 5 and picks 0.75.
            qint64 i = (r + c + tick) % 6;
            if (i < 0)
                i += 6;
            out[r * 3 + c] = Wave[i];
        }
    return out;
}

// 2500 ms after the reference give 2 * 6 + 500 * 6 / 1000 = 15. Six ticks a second and six steps
// in the wave mean one full cycle per second.
qint64 NodeCard::matrixTick(qint64 msSinceEpoch)
{
    constexpr qint64 ReferenceMs = 978307200000LL; // 2001-01-01 00:00:00 UTC
    const qint64 ms = msSinceEpoch - ReferenceMs;
    // Six ticks a second from the reference date: the whole seconds times six
    // plus the ticks of the started second, each truncated towards zero.
    return ms / 1000 * 6 + (ms % 1000) * 6 / 1000;
}

// Fixes everything that depends on the node or its figures. Selection, hover and the tick are left
// to the paint calls, so they can change without a new Layout; a changed node or stat needs one.
NodeCard::Layout NodeCard::layout(const CanvasNode& node, const ContainerStat* stat)
{
    const Fonts& f = fonts();
    Layout l;
    l.cpuMax = showsCpuMax(node);
    const std::optional<QString> st = status(node);
    l.statusColor = NodeStyle::color(st);
    l.live = NodeStyle::live(st);
    // Recognised by colour: a status counts as bad when NodeStyle gives it exactly the theme's bad
    // colour. Another status given that same colour would get the red border as well.
    l.bad = l.statusColor == Theme::bad();
    l.icon = NodeStyle::icon(node);
    l.stripIcon = stripSymbol(node);

    // Name line: the badge keeps its room, the name gives way.
    const QFontMetricsF nameFm(f.name);
    double room = ColumnWidth;
    if (l.cpuMax) {
        l.badge = staticText(QStringLiteral("CPU MAX"), f.badge);
        // 8 is the badge's padding of 4 on each side and 6 the gap after the name. A badge text 40
        // wide leaves 188 - 54 = 134 for the name.
        room -= l.badge.size().width() + 8 + 6;
    }
    const QString name = ShownText::elided(nameFm, node.name(), Qt::ElideRight, std::max(0.0, room));
    l.name = staticText(name, f.name);
    // Width of the name after eliding; paintBody() places the badge directly behind it.
    l.nameWidth = nameFm.horizontalAdvance(name);

    l.subtitle = staticText(ShownText::elided(QFontMetricsF(f.subtitle), subtitle(node), Qt::ElideMiddle, ColumnWidth),
                            f.subtitle);

    // Strip: symbol, text, optional "|" and flag, then the status at the end.
    const QString statusWord = statusText(node);
    const QFontMetricsF statusFm(f.status);
    // The status takes the width it needs, up to 110, before the branch or type gets what is left.
    const double statusW = std::min(statusFm.horizontalAdvance(statusWord), 110.0);
    l.status = staticText(ShownText::elided(statusFm, statusWord, Qt::ElideRight, statusW), f.status);
    // This is the reserved width, not that of the elided word. paintBody() starts the word at this
    // distance from the right padding, so a shortened one may end a little before it.
    l.statusWidth = statusW;
    const std::optional<QString> cc = countryCode(node);
    double flagRoom = 0;
    if (cc) {
        l.hasFlag = true;
        l.bar = staticText(QStringLiteral("|"), f.bar);
        const QString fl = flag(*cc);
        if (FlagMark::canDraw(f.flag)) {
            l.flag = staticText(fl, f.flag);
        } else {
            // A non-empty flagFallback is also the sign for paintBody() to draw a tag instead of a
            // flag. The extra 6 in flagRoom is space for that tag.
            l.flagFallback = cc->toUpper().left(3);
            l.flag = staticText(l.flagFallback, f.flag);
        }
        flagRoom = 6 + l.bar.size().width() + 6 + l.flag.size().width() + (l.flagFallback.isEmpty() ? 0 : 6);
    }
    // Takes off both paddings, the symbol (9) with its gap (6), the flag part and the gap before
    // the status: 231 - flagRoom - statusW. Without a flag and with a status 50 wide, 181 remain.
    // The steps of x in paintBody() mirror this sum.
    const double stripRoom = Width - 2 * Pad - 9 - 6 - flagRoom - 6 - statusW;
    const QFontMetricsF stripFm(f.stripText);
    const QString strip = ShownText::elided(stripFm, stripText(node), Qt::ElideRight, std::max(0.0, stripRoom));
    l.strip = staticText(strip, f.stripText);
    l.stripTextWidth = stripFm.horizontalAdvance(strip);

    l.cpuValue = staticText(cpuText(stat), f.meterValue);
    l.memValue = staticText(memoryText(stat), f.meterValue);
    l.cpuFill = cpuFill(stat);
    l.memFill = memoryFill(stat);
    return l;
}

// Follows the rounded corners, so a point such as (1, 1) is outside. The outline is built once,
// which works because the card size never changes.
bool NodeCard::contains(QPointF pt)
{
    static const QPainterPath outline = roundedPath(QRectF(0, 0, Width, height()), Radius);
    return outline.contains(pt);
}

QMarginsF NodeCard::shadowMargins(bool hover)
{
    // The blurred outline is drawn 8 points lower, `margin` wider on each side.
    const double margin = std::ceil((hover ? 22 : 14) * 2.0);
    return QMarginsF(margin, margin - 8, margin, margin + 8);
}

// Both images are made on the first call and kept. The outline sits `margin` inside the image, so
// drawing at (-margin, 8 - margin) puts it exactly 8 points below the card. The blur values 14 and
// 22 also appear in shadowMargins() and must match there.
void NodeCard::paintShadow(QPainter& p, bool hover)
{
    static const QImage rest = shadowImage(14, 0.35);
    static const QImage hovered = shadowImage(22, 0.5);
    const QImage& img = hover ? hovered : rest;
    const double blur = hover ? 22 : 14;
    const double margin = std::ceil(blur * 2);
    p.drawImage(QPointF(-margin, 8 - margin), img);
}

// Does not turn on antialiasing: within paint() it is still on from paintBody(), while a caller
// that uses this alone must set it. The pen and brush stay changed.
void NodeCard::paintMatrix(QPainter& p, const QColor& color, bool live, qint64 tick)
{
    const std::array<double, 9> op = matrixOpacities(live, tick);
    const QRectF m = matrixRect();
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            QColor col = color;
            col.setAlphaF(float(op[r * 3 + c]));
            p.setBrush(col);
            p.drawRoundedRect(QRectF(m.x() + c * 4.5, m.y() + r * 4.5, 3, 3), 0.5, 0.5);
        }
}

void NodeCard::paint(QPainter& p, const Layout& l, bool selected, bool hover, qint64 tick)
{
    paintBody(p, l, selected, hover);
    paintMatrix(p, l.statusColor, l.live, tick);
}

// Draws from back to front, and later parts rely on covering earlier ones. The painter is not
// saved, so its pen, brush, font and antialiasing hint stay changed for the caller.
void NodeCard::paintBody(QPainter& p, const Layout& l, bool selected, bool hover)
{
    const Fonts& f = fonts();
    const Metrics& m = metrics();
    const double H = m.height;
    const QRectF card(0, 0, Width, H);
    p.setRenderHint(QPainter::Antialiasing, true);

    // Background and border. (The status grid lies clear of everything else
    // drawn here, so it may come before or after the rest.)
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::alpha(Theme::surface(), hover || selected ? 1.0 : 0.92));
    p.drawRoundedRect(card, Radius, Radius);
    // Selection outranks the bad status, so a selected card shows the grey border even when its
    // status is bad.
    const QColor border = selected ? SelectedBorder : l.bad ? Theme::alpha(Theme::bad(), 0.45) : Theme::border();
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    // Moved in by half the pen width so that the whole stroke lies within the card; the radius
    // shrinks with it to keep the corners parallel.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), Radius - 0.5, Radius - 0.5);

    // Selection ring: 3 points outside the edge, stroked 4 wide inward.
    if (selected) {
        p.setPen(QPen(Theme::alpha(RingColor, 0.18), 4));
        p.setBrush(Qt::NoBrush);
        // The path runs 1 point outside the card, and a stroke 4 wide reaches 2 to each side of
        // it: from 3 outside to 1 inside. Radius 13 is the card's 12 plus that 1.
        p.drawRoundedRect(card.adjusted(-1, -1, 1, 1), 13, 13);
    }


    // Top band.
    p.setPen(Qt::NoPen);
    p.setBrush(TileFill);
    p.drawRoundedRect(QRectF(Pad, TopPadTop, Tile, Tile), 8, 8);
    CanvasSymbols::paint(p, l.icon, QRectF(Pad, TopPadTop, Tile, Tile), 15, TileGlyph);

    const double nameY = TopPadTop;
    drawText(p, ColumnX, nameY + m.nameDy, l.name, f.name, Theme::text());
    if (l.cpuMax) {
        const QSizeF bs = l.badge.size();
        const QRectF badge(ColumnX + l.nameWidth + 6, nameY + (m.nameH - bs.height() - 2) / 2, bs.width() + 8,
                           bs.height() + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::alpha(Theme::warn(), 0.15));
        p.drawRoundedRect(badge, 3, 3);
        drawText(p, badge.x() + 4, badge.y() + 1, l.badge, f.badge, Theme::warn());
    }
    drawText(p, ColumnX, nameY + m.nameH + 2, l.subtitle, f.subtitle, Theme::faint());

    // Strip.
    const double sy = m.topBand;
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.02));
    p.drawRect(QRectF(0, sy, Width, m.strip));
    p.setBrush(white(0.04));
    p.drawRect(QRectF(0, sy, Width, 1));
    p.drawRect(QRectF(0, sy + m.strip - 1, Width, 1));
    const double lineY = sy + StripPadV;
    // x moves along the strip past each item by the same widths and gaps that layout() subtracted,
    // which keeps the text clear of the status at the right end.
    double x = Pad;
    CanvasSymbols::paint(p, l.stripIcon, QRectF(x, lineY, 9, m.stripLineH), 9, Theme::faint());
    x += 9 + 6;
    drawText(p, x, lineY + m.stripTextDy, l.strip, f.stripText, Theme::muted());
    x += l.stripTextWidth + 6;
    if (l.hasFlag) {
        drawText(p, x, lineY + m.barDy, l.bar, f.bar, Theme::border());
        x += l.bar.size().width() + 6;
        if (l.flagFallback.isEmpty()) {
            drawText(p, x, lineY + m.flagDy, l.flag, f.flag, Theme::text());
        } else {
            // No colour-emoji font: a small tag with the country letters.
            const QSizeF fs = l.flag.size();
            FlagMark::paintTag(p, QPointF(x, lineY + (m.stripLineH - fs.height()) / 2), l.flag, f.flag);
        }
    }
    drawText(p, Width - Pad - l.statusWidth, lineY + m.statusDy, l.status, f.status,
             l.statusColor);

    // Meters.
    const double my = sy + m.strip + MetersPadTop;
    // The value pointers refer into the caller's Layout and are used only during this call.
    const struct {
        const char* title;
        const char* icon;
        const QStaticText* value;
        double fill;
        QColor color;
    } meters[2] = {{"CPU", "cpu", &l.cpuValue, l.cpuFill, CpuColor},
                   {"MEM", "memorychip", &l.memValue, l.memFill, MemColor}};
    for (int i = 0; i < 2; ++i) {
        const QRectF box(Pad + i * (MeterWidth + MeterGap), my, MeterWidth, m.meter);
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.02));
        p.drawRoundedRect(box, 5, 5);
        p.setPen(QPen(white(0.04), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);

        const double ix = box.x() + MeterPad, iy = box.y() + MeterPad, iw = box.width() - 2 * MeterPad;
        CanvasSymbols::paint(p, QString::fromLatin1(meters[i].icon), QRectF(ix, iy, 9, m.meterRowH), 9,
                             Theme::faint());
        // The titles are the same on all cards, so they are prepared once and shared.
        static const QStaticText cpuTitle = staticText(QStringLiteral("CPU"), fonts().meterTitle);
        static const QStaticText memTitle = staticText(QStringLiteral("MEM"), fonts().meterTitle);
        drawText(p, ix + 9 + MeterRowSpacing, iy + m.meterTitleDy, i == 0 ? cpuTitle : memTitle,
                 f.meterTitle, Theme::faint());
        // Values are aligned to the right edge of the meter, so the measured width is subtracted
        // from it.
        const double vw = meters[i].value->size().width();
        drawText(p, ix + iw - vw, iy + m.meterValueDy, *meters[i].value, f.meterValue,
                 MeterText);

        const QRectF track(ix, iy + m.meterRowH + 6, iw, BarHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.05));
        p.drawRoundedRect(track, BarHeight / 2, BarHeight / 2);
        const double w = meterWidth(meters[i].fill, iw);
        if (w > 0) {
            p.setBrush(Theme::alpha(meters[i].color, 0.85));
            p.drawRoundedRect(QRectF(track.x(), track.y(), w, BarHeight), BarHeight / 2, BarHeight / 2);
        }
    }
}
