/*
 * Builds a tab's context, deriving the node's reference before the workspace and node are moved
 * into it.
 */
#include "core/TabContext.h"

TabContext TabContext::make(Workspace workspace, CanvasNode node, std::function<void()> onChanged,
                            std::function<void()> close)
{
    NodeRef ref = NodeRef::of(workspace.slug, node);
    return {std::move(workspace), std::move(node), std::move(ref), std::move(onChanged), std::move(close)};
}
