#pragma once

#include "core/records/people/SBPerson.h"

#include <QList>

// The reply of GET "/projects/{slug}/invites": the invitations the workspace
// has sent. Only those whose status is exactly "pending" are shown.
struct SBSentInvites {
    struct I {
        QString id;
        std::optional<QString> status;
        std::optional<QString> role;
        std::optional<SBPerson> invitee;

        static I read(const dec::Obj& o)
        {
            return {o.req<QString>("id"), o.opt<QString>("status"), o.opt<QString>("role"), o.opt<SBPerson>("invitee")};
        }
        bool isPending() const { return status && *status == QLatin1String("pending"); }
        bool operator==(const I&) const = default;
    };

    QList<I> invites;

    static SBSentInvites read(const dec::Obj& o) { return {o.req<QList<I>>("invites")}; }
    bool operator==(const SBSentInvites&) const = default;
};

// The reply of POST "/projects/{slug}/invites"; every key may be absent.
struct SBInviteSent {
    struct I {
        std::optional<SBPerson> invitee;
        static I read(const dec::Obj& o) { return {o.opt<SBPerson>("invitee")}; }
        bool operator==(const I&) const = default;
    };
    std::optional<I> invite;

    static SBInviteSent read(const dec::Obj& o) { return {o.opt<I>("invite")}; }
    bool operator==(const SBInviteSent&) const = default;
};
