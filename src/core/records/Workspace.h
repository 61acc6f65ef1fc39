#pragma once

#include "core/Decode.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace records {
// Folds one field into a running hash; an absent optional hashes apart from
// every present value.
template <class T>
size_t hashStep(size_t seed, const T& v)
{
    return qHashMulti(seed, v);
}
template <class T>
size_t hashStep(size_t seed, const std::optional<T>& v)
{
    seed = qHashMulti(seed, v.has_value());
    return v ? hashStep(seed, *v) : seed;
}
} // namespace records

// A workspace the user owns or is a member of (the API calls it a project).
// Identity is `id`; equality and hashing cover every field, so a change of a
// count, the role or the pin makes a different value.
struct Workspace {
    struct Owner {
        std::optional<QString> id;
        std::optional<QString> name;
        std::optional<QString> email;

        static Owner read(const dec::Obj& o)
        {
            return {o.opt<QString>("id"), o.opt<QString>("name"), o.opt<QString>("email")};
        }
        bool operator==(const Owner&) const = default;
    };

    QString id;
    QString name;
    QString slug;
    std::optional<qint64> databaseCount;
    std::optional<qint64> serviceCount;
    std::optional<bool> isOwner;
    std::optional<QString> role;
    std::optional<Owner> owner;
    std::optional<bool> pinned;

    static Workspace read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),        o.req<QString>("name"),         o.req<QString>("slug"),
                o.opt<qint64>("databaseCount"), o.opt<qint64>("serviceCount"), o.opt<bool>("isOwner"),
                o.opt<QString>("role"),      o.opt<Owner>("owner"),          o.opt<bool>("pinned")};
    }
    bool operator==(const Workspace&) const = default;
};

inline size_t qHash(const Workspace::Owner& o, size_t seed = 0)
{
    seed = records::hashStep(seed, o.id);
    seed = records::hashStep(seed, o.name);
    return records::hashStep(seed, o.email);
}

inline size_t qHash(const Workspace& w, size_t seed = 0)
{
    seed = records::hashStep(seed, w.id);
    seed = records::hashStep(seed, w.name);
    seed = records::hashStep(seed, w.slug);
    seed = records::hashStep(seed, w.databaseCount);
    seed = records::hashStep(seed, w.serviceCount);
    seed = records::hashStep(seed, w.isOwner);
    seed = records::hashStep(seed, w.role);
    seed = records::hashStep(seed, w.owner);
    return records::hashStep(seed, w.pinned);
}

// Reply of GET "/projects".
struct WorkspaceList {
    QList<Workspace> projects;

    static WorkspaceList read(const dec::Obj& o) { return {o.req<QList<Workspace>>("projects")}; }
    bool operator==(const WorkspaceList&) const = default;
};
