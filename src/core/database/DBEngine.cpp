/*
 * Derives the lower-case engine name from a node's optional database record.
 */
#include "core/database/DBEngine.h"

QString DBEngine::of(const CanvasNode& node)
{
    const DatabaseItem* db = node.database();
    if (!db || !db->dbType)
        return QStringLiteral("postgresql");
    return db->dbType->toLower();
}
