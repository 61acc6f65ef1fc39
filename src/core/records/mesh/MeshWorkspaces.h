#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The reply of GET "/mesh/workspaces": the workspaces in which Mesh is
// available. The server names each by id and by slug; the sidebar matches
// ids, a node's drawer matches slugs, and each treats a list in which one
// element lacks its key as a reply it cannot read (ids() / slugs() give none).
struct MeshWorkspaces {
    struct W {
        std::optional<QString> id;
        std::optional<QString> slug;
        static W read(const dec::Obj& o) { return {o.opt<QString>("id"), o.opt<QString>("slug")}; }
    };
    QList<W> workspaces;
    static MeshWorkspaces read(const dec::Obj& o) { return {o.req<QList<W>>("workspaces")}; }

    // Every element's id; none when an element has no id.
    std::optional<QStringList> ids() const { return collect(&W::id); }
    // Every element's slug; none when an element has no slug.
    std::optional<QStringList> slugs() const { return collect(&W::slug); }

private:
    std::optional<QStringList> collect(std::optional<QString> W::*key) const
    {
        QStringList out;
        out.reserve(workspaces.size());
        for (const W& w : workspaces) {
            if (!(w.*key))
                return std::nullopt;
            out.append(*(w.*key));
        }
        return out;
    }
};

// What the sidebar reads of a workspace's Mesh status (GET
// "/projects/<slug>/mesh"; the reply carries more).
struct MeshStatus {
    std::optional<bool> enabled;
    std::optional<qint64> pending;
    static MeshStatus read(const dec::Obj& o) { return {o.opt<bool>("enabled"), o.opt<qint64>("pending")}; }
};
