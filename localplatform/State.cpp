/*
 * Passes a workspace's rename or deletion on to the five areas told of it, so that each updates
 * its own data.
 */
#include "State.h"

namespace lp {

void State::workspaceRenamed(const QString& oldSlug, const QString& newSlug)
{
    // With equal slugs there is nothing to move.
    if (oldSlug == newSlug)
        return;
    canvas.moveWorkspace(oldSlug, newSlug);
    explorer.moveWorkspace(oldSlug, newSlug);
    backups.moveWorkspace(oldSlug, newSlug);
    mesh.moveWorkspace(oldSlug, newSlug);
    meshDevices.moveWorkspace(oldSlug, newSlug);
}

void State::workspaceDeleted(const QString& slug)
{
    canvas.dropWorkspace(slug);
    explorer.dropWorkspace(slug);
    backups.dropWorkspace(slug);
    mesh.dropWorkspace(slug);
    meshDevices.dropWorkspace(slug);
}

} // namespace lp
