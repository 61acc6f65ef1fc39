#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

class CanvasNode;

// A node of a workspace's canvas as the API addresses it: a service or a
// database, by workspace slug and node slug (the id rides along for the
// screens that key by it). The drawer's tabs receive one; every path under
// the node starts from path().
struct NodeRef {
    enum class Kind { Service, Database };

    Kind kind = Kind::Service;
    QString workspace; // the workspace's slug
    QString slug;      // the node's slug
    QString id;        // the node's id

    static NodeRef of(const QString& workspaceSlug, const CanvasNode& node);

    bool isService() const { return kind == Kind::Service; }
    // "/projects/<ws>/services/<slug>" or "/projects/<ws>/databases/<slug>", escaped.
    ApiPath path() const;

    bool operator==(const NodeRef&) const = default;
};
