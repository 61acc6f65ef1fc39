#pragma once

#include "core/records/people/SBPerson.h"

#include <QList>

// The reply of GET "/projects/{slug}/members": the owner, the two-factor
// requirement and the other members in the server's order.
struct SBMembers {
    // One membership; the role and removal requests name it by `id`.
    struct M {
        QString id;
        SBPerson user;
        std::optional<QString> role; // absent reads as "developer"

        static M read(const dec::Obj& o) { return {o.req<QString>("id"), o.req<SBPerson>("user"), o.opt<QString>("role")}; }
        bool operator==(const M&) const = default;
    };

    std::optional<SBPerson> owner;
    std::optional<bool> require2fa; // absent reads as false
    QList<M> members;

    static SBMembers read(const dec::Obj& o)
    {
        return {o.opt<SBPerson>("owner"), o.opt<bool>("require2fa"), o.req<QList<M>>("members")};
    }
    bool operator==(const SBMembers&) const = default;
};

// The reply of the role change: the member's role as the server now has it.
struct SBRoleChanged {
    struct M {
        std::optional<QString> role;
        static M read(const dec::Obj& o) { return {o.opt<QString>("role")}; }
        bool operator==(const M&) const = default;
    };
    std::optional<M> member;

    static SBRoleChanged read(const dec::Obj& o) { return {o.opt<M>("member")}; }
    bool operator==(const SBRoleChanged&) const = default;
};
