/*
 * Turns a canvas node into an API address.
 */
#include "core/paths/NodeRef.h"

#include "core/API.h"
#include "core/paths/CanvasPaths.h"
#include "core/records/CanvasNode.h"

NodeRef NodeRef::of(const QString& workspaceSlug, const CanvasNode& node)
{
    // Any node that is not a service is treated as a database.
    return {node.isService() ? Kind::Service : Kind::Database, workspaceSlug, node.slug(), node.id()};
}

ApiPath NodeRef::path() const
{
    // The kind picks the collection; the slug, not the id, follows.
    return ApiPath::fromText((isService() ? CanvasPaths::services(workspace) : CanvasPaths::databases(workspace)) + QLatin1Char('/')
        + API::seg(slug));
}
