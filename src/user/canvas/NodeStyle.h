#pragma once

#include "core/records/CanvasNode.h"

#include <QColor>
#include <QString>

#include <optional>

// The colour of a status word and the symbol of a node, shared by the node
// card and the drawer's header.
namespace NodeStyle {
// ok for running/active, warn for the busy words, bad for failures, faint
// otherwise (an absent status counts as the empty word). Case-insensitive.
QColor color(const std::optional<QString>& status);
// The symbol name of a node's icon tile.
QString icon(const CanvasNode& node);
// The status grid animates for "running", "building" and "deploying".
bool live(const std::optional<QString>& status);
} // namespace NodeStyle
