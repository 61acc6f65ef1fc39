#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Which side panel the workspace switcher shows for the selected workspace
// in place of its list. The raw values equal the case names.
enum class SBPanel { rename, invite, members, transfer };

namespace SBPanels {

inline QString rawValue(SBPanel p)
{
    switch (p) {
    case SBPanel::rename: return QStringLiteral("rename");
    case SBPanel::invite: return QStringLiteral("invite");
    case SBPanel::members: return QStringLiteral("members");
    case SBPanel::transfer: return QStringLiteral("transfer");
    }
    return {};
}

// The identity of a panel is its raw value.
inline QString id(SBPanel p) { return rawValue(p); }

// The panel whose raw value is exactly `raw`; none for any other text.
inline std::optional<SBPanel> fromRaw(QStringView raw)
{
    for (SBPanel p : {SBPanel::rename, SBPanel::invite, SBPanel::members, SBPanel::transfer}) {
        if (raw == rawValue(p))
            return p;
    }
    return std::nullopt;
}

} // namespace SBPanels
