#pragma once

#include "core/records/CanvasNode.h"
#include "core/records/Workspace.h"

#include <QString>

#include <functional>

// What every tab of a node's drawer receives: the workspace, the node, the
// node's API path and the drawer's two actions. Fixed when built.
struct TabContext {
    Workspace workspace;
    CanvasNode node;
    QString base;                   // "/projects/<ws>/services/<slug>" or ".../databases/<slug>", escaped
    std::function<void()> onChanged; // after a change succeeded: the canvas reloads its lists
    std::function<void()> close;     // closes the drawer

    static TabContext make(Workspace workspace, CanvasNode node, std::function<void()> onChanged,
                           std::function<void()> close);

    // The node's API path for a workspace slug and a node.
    static QString basePath(const QString& workspaceSlug, const CanvasNode& node);
};
