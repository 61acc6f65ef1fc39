#pragma once

#include "core/records/mesh/MeshNetwork.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class API;
class QObject;

namespace MeshMembers {

// The members of a workspace's network (GET <workspace>/mesh/members), read
// off the main thread: the server decides how many. `then` gets them, or
// nothing when they could not be read, and runs only while `owner` lives.
void load(const API& api, const QString& slug, QObject* owner,
          std::function<void(const std::optional<QList<PGMeshMember>>&)> then);

} // namespace MeshMembers
