/*
 * Builds the context shared by a drawer's tabs, with the node's base path worked out once.
 */
#include "user/drawer/TabContext.h"

#include "core/paths/CanvasPaths.h"

QString TabContext::basePath(const QString& workspaceSlug, const CanvasNode& node)
{
    return CanvasPaths::node(workspaceSlug, node);
}

TabContext TabContext::make(Workspace workspace, CanvasNode node, std::function<void()> onChanged,
                            std::function<void()> close)
{
    // Has to precede the moves below, which empty workspace and node.
    QString base = basePath(workspace.slug, node);
    return {std::move(workspace), std::move(node), std::move(base), std::move(onChanged), std::move(close)};
}
