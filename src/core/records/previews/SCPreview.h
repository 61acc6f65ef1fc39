#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The records of a service's PR Previews tab: the previews and the branch
// list of the branch picker.

// One preview deployment, of a pull request or of a branch. It is addressed
// by its PR number in every request, never by its id.
struct SCPreview {
    QString id;
    qint64 prNumber = 0;
    std::optional<QString> prTitle;
    std::optional<QString> prBranch;
    std::optional<QString> baseBranch;
    std::optional<QString> prUrl; // absent for a branch preview without a pull request
    std::optional<QString> domain;
    std::optional<QString> status;
    std::optional<QString> commitHash;
    std::optional<QString> createdAt;
    std::optional<QString> expiresAt;

    static SCPreview read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),           o.req<qint64>("prNumber"),    o.opt<QString>("prTitle"),
                o.opt<QString>("prBranch"),     o.opt<QString>("baseBranch"), o.opt<QString>("prUrl"),
                o.opt<QString>("domain"),       o.opt<QString>("status"),     o.opt<QString>("commitHash"),
                o.opt<QString>("createdAt"),    o.opt<QString>("expiresAt")};
    }
    bool operator==(const SCPreview&) const = default;
};

// Reply of GET <service>/previews; no list counts as an empty one.
struct SCPreviewList {
    std::optional<QList<SCPreview>> previews;

    static SCPreviewList read(const dec::Obj& o) { return {o.opt<QList<SCPreview>>("previews")}; }
    bool operator==(const SCPreviewList&) const = default;
};

// Reply of GET <service>/branches.
struct SCBranchList {
    struct B {
        QString name;

        static B read(const dec::Obj& o) { return {o.req<QString>("name")}; }
        bool operator==(const B&) const = default;
    };
    std::optional<QList<B>> branches;

    static SCBranchList read(const dec::Obj& o) { return {o.opt<QList<B>>("branches")}; }
    bool operator==(const SCBranchList&) const = default;
};
