#pragma once

#include "core/Decode.h"
#include "core/records/Workspace.h"

#include <QString>

// The reply of creating a workspace (POST "/projects") and of renaming one:
// {"project": {"id", "name", "slug"}}, all required.
struct SBProjectReply {
    struct P {
        QString id;
        QString name;
        QString slug;

        static P read(const dec::Obj& o) { return {o.req<QString>("id"), o.req<QString>("name"), o.req<QString>("slug")}; }
    };

    P project;

    static SBProjectReply read(const dec::Obj& o) { return {o.req<P>("project")}; }

    // The workspace the client selects right after creating one: the reply's
    // id, name and slug, no databases or services yet, owned by the user,
    // without role or owner record, not pinned. The next reload of the list
    // replaces it with the server's copy.
    Workspace createdWorkspace() const
    {
        Workspace w;
        w.id = project.id;
        w.name = project.name;
        w.slug = project.slug;
        w.databaseCount = 0;
        w.serviceCount = 0;
        w.isOwner = true;
        w.pinned = false;
        return w;
    }
};
