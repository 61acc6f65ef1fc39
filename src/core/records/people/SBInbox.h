#pragma once

#include "core/records/people/SBPerson.h"
#include "core/records/people/SBRef.h"

#include <QList>

// What the inbox bell reads: invitations and ownership transfers waiting for
// the user, the unread count and the latest alerts.

// GET "/invites/pending".
struct SBPendingInvites {
    struct I {
        QString id;
        std::optional<SBRef> project;
        std::optional<SBPerson> inviter;

        static I read(const dec::Obj& o) { return {o.req<QString>("id"), o.opt<SBRef>("project"), o.opt<SBPerson>("inviter")}; }
        bool operator==(const I&) const = default;
    };
    QList<I> invites;

    static SBPendingInvites read(const dec::Obj& o) { return {o.req<QList<I>>("invites")}; }
};

// GET "/transfers/pending".
struct SBPendingTransfers {
    struct T {
        QString id;
        std::optional<SBRef> project;
        std::optional<SBPerson> from;

        static T read(const dec::Obj& o) { return {o.req<QString>("id"), o.opt<SBRef>("project"), o.opt<SBPerson>("from")}; }
        bool operator==(const T&) const = default;
    };
    QList<T> transfers;

    static SBPendingTransfers read(const dec::Obj& o) { return {o.req<QList<T>>("transfers")}; }
};

// GET "/inbox/count".
struct SBInboxCount {
    qint64 unread = 0;
    static SBInboxCount read(const dec::Obj& o) { return {o.req<qint64>("unread")}; }
};

// One alert. Timestamps stay text; only the presence of readAt and
// resolvedAt matters, and createdAt is parsed for display.
struct SBInboxItem {
    QString id;
    std::optional<QString> projectId;
    std::optional<QString> kind;
    QString title;
    std::optional<QString> body;
    std::optional<QString> link;
    std::optional<QString> readAt;
    std::optional<QString> resolvedAt;
    std::optional<QString> createdAt;

    bool isUnread() const { return !readAt.has_value(); }
    bool isResolved() const { return resolvedAt.has_value(); }

    static SBInboxItem read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),       o.opt<QString>("projectId"), o.opt<QString>("kind"),
                o.req<QString>("title"),    o.opt<QString>("body"),      o.opt<QString>("link"),
                o.opt<QString>("readAt"),   o.opt<QString>("resolvedAt"), o.opt<QString>("createdAt")};
    }
    bool operator==(const SBInboxItem&) const = default;
};

// GET "/inbox?limit=20".
struct SBInbox {
    QList<SBInboxItem> items;
    static SBInbox read(const dec::Obj& o) { return {o.req<QList<SBInboxItem>>("items")}; }
};
