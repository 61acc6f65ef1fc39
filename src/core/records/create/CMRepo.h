#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One of the user's GitHub repositories as the platform lists it; identity is `id`.
struct CMRepo {
    qint64 id = 0;
    QString name;
    std::optional<QString> fullName;
    std::optional<bool> isPrivate; // JSON key "private"
    QString cloneUrl;
    std::optional<QString> defaultBranch;
    std::optional<QString> description;
    std::optional<QString> language;
    std::optional<QString> owner;

    static CMRepo read(const dec::Obj& o)
    {
        return {o.req<qint64>("id"),          o.req<QString>("name"),          o.opt<QString>("fullName"),
                o.opt<bool>("private"),       o.req<QString>("cloneUrl"),      o.opt<QString>("defaultBranch"),
                o.opt<QString>("description"), o.opt<QString>("language"),     o.opt<QString>("owner")};
    }

    // The account the repository belongs to: `owner` when present (even when
    // empty), else the text of `fullName` before its first "/", else empty.
    QString ownerName() const
    {
        if (owner)
            return *owner;
        if (fullName)
            return fullName->section(QLatin1Char('/'), 0, 0);
        return {};
    }
};

// Reply of GET "/github/repos?page=1[&search=...]": one page of repositories.
struct CMRepoList {
    QList<CMRepo> repos;

    static CMRepoList read(const dec::Obj& o) { return {o.req<QList<CMRepo>>("repos")}; }
};
