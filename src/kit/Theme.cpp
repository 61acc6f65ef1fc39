/*
 * Sets the application's style, palette and scroll bar look, draws rounded shapes, recolours
 * single widgets and maps tones to colours. apply() gives the defaults that widgets inherit; the
 * setters then override roles on one widget by copying its palette, changing all three groups and
 * setting it back. drawTinted() goes through drawRounded(), and setBackground() through setRole().
 * color() consults the status word lists only for Tone::Status.
 */
#include "kit/Theme.h"

#include "kit/ClickToggle.h"
#include "kit/ThemeTone.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStringList>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>

void Theme::apply(QApplication& app)
{
    ClickToggle::install();
    // Fusion takes its colours from the palette on every platform, which native styles need not
    // do. The application takes ownership of the style.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    p.setColor(QPalette::Window, canvas());
    p.setColor(QPalette::WindowText, text());
    p.setColor(QPalette::Base, surface());
    p.setColor(QPalette::AlternateBase, raised());
    p.setColor(QPalette::ToolTipBase, raised());
    p.setColor(QPalette::ToolTipText, text());
    p.setColor(QPalette::PlaceholderText, faint());
    p.setColor(QPalette::Text, text());
    p.setColor(QPalette::Button, raised());
    p.setColor(QPalette::ButtonText, text());
    p.setColor(QPalette::BrightText, bad());
    p.setColor(QPalette::Light, borderStrong());
    p.setColor(QPalette::Midlight, border());
    p.setColor(QPalette::Mid, border());
    p.setColor(QPalette::Dark, canvas());
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // At 35% the dark base shows through the bright brand colour, so the light HighlightedText
    // stays readable on it.
    p.setColor(QPalette::Highlight, alpha(brand(), 0.35));
    p.setColor(QPalette::HighlightedText, text());
    p.setColor(QPalette::Link, info());
    p.setColor(QPalette::LinkVisited, info());
    // setColor() without a group writes all groups, so the disabled colours must come after the
    // lines above or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, faint());
    app.setPalette(p);

    // Slim scroll bars without arrow buttons, drawn over the content's own
    // background; everything else keeps the Fusion look.
    const QString handle = borderStrong().name();
    const QString hover = faint().name();
    // A 10 px bar less the 2 px margin on both sides leaves a 6 px handle, whose 3 px radius
    // rounds its ends fully.
    app.setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }"
        "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }"
        "QScrollBar::handle:vertical { background: %1; min-height: 24px; border-radius: 3px; margin: 2px; }"
        "QScrollBar::handle:horizontal { background: %1; min-width: 24px; border-radius: 3px; margin: 2px; }"
        "QScrollBar::handle:hover { background: %2; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
        "QAbstractScrollArea::corner { background: transparent; }").arg(handle, hover));
}

void Theme::drawRounded(QPainter& p, const QRectF& rect, qreal radius, const QColor& fill, const QColor& stroke)
{
    // The pen, brush and antialiasing set below are undone by restore(), so the caller's painter
    // state survives.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (fill.isValid() && fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(rect, radius, radius);
    }
    if (stroke.isValid() && stroke.alpha() > 0) {
        // A 1 px pen centred half a pixel inside the edge stays within the shape.
        const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        // The radius shrinks with the inset to keep the stroke parallel to the edge: 6 becomes
        // 5.5, and a square corner stays at 0 instead of going negative.
        const qreal r = std::max<qreal>(0, radius - 0.5);
        p.setPen(QPen(stroke, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(inner, r, r);
    }
    p.restore();
}

void Theme::drawTinted(QPainter& p, const QRectF& rect, qreal radius, const QColor& tone, double fillOpacity,
                       double strokeOpacity)
{
    drawRounded(p, rect, radius, alpha(tone, fillOpacity), alpha(tone, strokeOpacity));
}

void Theme::setTextColor(QWidget* w, const QColor& c)
{
    if (!w)
        return;
    // Starting from the widget's current palette keeps the roles that earlier setter calls
    // changed.
    QPalette pal = w->palette();
    // Labels draw with WindowText, text fields with Text and buttons with ButtonText, so all three
    // are set. The disabled group gets the same colour, which means the widget no longer turns
    // faint when disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::WindowText, c);
        pal.setColor(group, QPalette::Text, c);
        pal.setColor(group, QPalette::ButtonText, c);
    }
    w->setPalette(pal);
}

void Theme::setRole(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    if (!w)
        return;
    QPalette pal = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, role, c);
    w->setPalette(pal);
}

void Theme::setBackground(QWidget* w, const QColor& c)
{
    if (!w)
        return;
    // A child widget does not fill its own background by default; without this flag the Window
    // colour set below would not show.
    w->setAutoFillBackground(true);
    setRole(w, QPalette::Window, c);
}

namespace {

// The colour of a status word: running, failed, pending...; muted for the rest.
QColor statusColor(const QString& status)
{
    static const QStringList ok = {"running",  "online",    "success", "ok",       "active",
                                   "resolved", "completed", "healthy", "reviewed", "dismissed"};
    static const QStringList warn = {"building", "deploying",  "pending",    "degraded",      "warning", "warn",
                                     "medium",   "monitoring", "identified", "investigating", "open",    "past_due"};
    static const QStringList bad = {"error", "failed",  "offline", "critical", "high",     "errored",
                                    "blocked", "major", "outage",  "stopped",  "suspended"};
    // The lists hold lower-case words and are compared whole: "Failed" is found, while "failed
    // twice" ends up muted. No word stands in two lists, so the order of the checks does not
    // matter.
    const QString word = status.toLower();
    if (ok.contains(word))
        return Theme::ok();
    if (warn.contains(word))
        return Theme::warn();
    if (bad.contains(word))
        return Theme::bad();
    return Theme::muted();
}

} // namespace

QColor Theme::color(Tone tone, const QString& statusWord)
{
    switch (tone) {
    case Tone::Text: return text();
    case Tone::Muted: return muted();
    case Tone::Faint: return faint();
    case Tone::Ok: return ok();
    case Tone::Warn: return warn();
    case Tone::Bad: return bad();
    case Tone::Brand: return brand();
    case Tone::Info: return info();
    case Tone::Status: return statusColor(statusWord);
    case Tone::Violet: return QColor(167, 139, 250);
    case Tone::Cyan: return QColor(34, 211, 238);
    case Tone::Sky: return QColor(56, 189, 248);
    case Tone::Blue: return QColor(59, 130, 246);
    case Tone::Orange: return QColor(251, 146, 60);
    case Tone::Fuchsia: return QColor(232, 121, 249);
    case Tone::Indigo: return QColor(129, 140, 248);
    case Tone::Emerald: return QColor(52, 211, 153);
    }
    // Reached only by a value outside the enum's cases above. The switch has no default, so a
    // compiler can warn about a tone without a case.
    return muted();
}
