#pragma once

#include "core/paths/NodeRef.h"
#include "core/records/CanvasNode.h"
#include "core/records/Workspace.h"

#include <QString>

#include <functional>

// What every tab of a node's drawer receives: the workspace, the node, the
// node's reference (whose path() every API path under the node starts from;
// see core/paths) and the drawer's two actions. Fixed when built.
struct TabContext {
    Workspace workspace;
    CanvasNode node;
    NodeRef ref;
    std::function<void()> onChanged; // after a change succeeded: the canvas reloads its lists
    std::function<void()> close;     // closes the drawer

    static TabContext make(Workspace workspace, CanvasNode node, std::function<void()> onChanged,
                           std::function<void()> close);
};
