#pragma once

#include "core/records/CanvasNode.h"

#include <QList>
#include <QString>

#include <optional>

// The tabs a node's drawer can show. The display name is the tab's label and
// its name on the wire between parts of the app (the open-drawer-tab event).
class DrawerTab {
public:
    enum Value {
        ssh,
        terminal,
        rdp,
        connect,
        setup,
        overview,
        deployments,
        previews,
        domains,
        variables,
        volumes,
        mesh,
        security,
        visitors,
        usage,
        logs,
        cron,
        settings,
        explorer,
        backups,
    };
    static constexpr int Count = 20;

    constexpr DrawerTab(Value v = overview) : m_v(v) {}
    constexpr Value value() const { return m_v; }
    constexpr operator Value() const { return m_v; }

    // The display name ("SSH", "PR Previews", "Storage"...).
    QString rawValue() const;
    // The tab whose display name is exactly `text` (letter case included).
    static std::optional<DrawerTab> fromRawValue(const QString& text);
    static QList<DrawerTab> all();

    // The ordered tabs of a node; never empty. `meshOn` only matters for
    // ordinary services.
    static QList<DrawerTab> tabs(const CanvasNode& node, bool meshOn);

    friend constexpr bool operator==(DrawerTab a, DrawerTab b) { return a.m_v == b.m_v; }

private:
    Value m_v;
};

inline size_t qHash(DrawerTab t, size_t seed = 0) { return qHash(t.rawValue(), seed); }
