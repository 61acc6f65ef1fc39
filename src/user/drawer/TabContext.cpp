#include "user/drawer/TabContext.h"

#include "core/API.h"

QString TabContext::basePath(const QString& workspaceSlug, const CanvasNode& node)
{
    return QStringLiteral("/projects/") + API::seg(workspaceSlug)
        + (node.isService() ? QStringLiteral("/services/") : QStringLiteral("/databases/")) + API::seg(node.slug());
}

TabContext TabContext::make(Workspace workspace, CanvasNode node, std::function<void()> onChanged,
                            std::function<void()> close)
{
    QString base = basePath(workspace.slug, node);
    return {std::move(workspace), std::move(node), std::move(base), std::move(onChanged), std::move(close)};
}
