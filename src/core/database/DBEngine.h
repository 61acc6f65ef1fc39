#pragma once

#include "core/records/CanvasNode.h"

#include <QString>

// The engine of a drawer node as the database tabs compare it: the
// database's type lower-cased, "postgresql" when it has none (and for a
// service node). "mongodb", "mysql", "postgresql" and "redis" are the words
// the tabs act on.
namespace DBEngine {
QString of(const CanvasNode& node);
inline bool isRedis(const CanvasNode& node) { return of(node) == QLatin1String("redis"); }
} // namespace DBEngine
