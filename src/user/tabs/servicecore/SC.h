#pragma once

#include "core/API.h"
#include "core/Call.h"
#include "core/Result.h"
#include "core/Tone.h"
#include "core/servicecore/SCRules.h"
#include "kit/ThemeTone.h"
#include "user/drawer/DrawerTab.h"
#include "user/drawer/TabContext.h"

#include <QColor>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// The shared constants and functions of a service drawer's core tabs
// (Overview, Usage, Deployments, PR Previews, Domains): SCRules (statuses,
// the address rule, the formatters) with the accent colours, tab switching
// and copying. Stateless.
class SC : public SCRules {
public:
    SC() = delete;

    // Accent colours.
    static QColor violet() { return Theme::color(Tone::Violet); }
    static QColor cyan() { return Theme::color(Tone::Cyan); }
    static QColor sky() { return Theme::color(Tone::Sky); }
    static QColor blue() { return Theme::color(Tone::Blue); }
    static QColor orange() { return Theme::color(Tone::Orange); }
    static QColor fuchsia() { return Theme::color(Tone::Fuchsia); }
    static QColor indigo() { return Theme::color(Tone::Indigo); }
    // The green of the usage dashboard's vCPU figures.
    static QColor emerald() { return Theme::color(Tone::Emerald); }

    // Asks the node's drawer to switch to `tab` (the open-drawer-tab event).
    static void open(const TabContext& ctx, DrawerTab tab);
    // Whether the node's tab list (Mesh counted as on) holds `tab`.
    static bool has(const TabContext& ctx, DrawerTab tab);

    // Copies text to the clipboard as plain text.
    static void copy(const QString& text);
};
