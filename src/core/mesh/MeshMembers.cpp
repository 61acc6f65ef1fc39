/*
 * Reads the members of a mesh network in one request and hands them to a callback, with a failed
 * read and a good reply without a record both arriving as none.
 */
#include "core/mesh/MeshMembers.h"

#include "core/API.h"
#include "core/paths/MeshPaths.h"

void MeshMembers::load(const API& api, const QString& slug, QObject* owner,
                       std::function<void(const std::optional<QList<PGMeshMember>>&)> then)
{
    api.getAside<std::optional<PGMeshMembers>>(
        MeshPaths::members(slug), owner,
        [then = std::move(then)](const Result<std::optional<PGMeshMembers>>& m) {
            if (m.ok() && m.value())
                then(m.value()->members);
            else
                then(std::nullopt);
        },
        ErrorRule::Pages);
}
