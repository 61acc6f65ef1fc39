/*
 * Decodes the domains of one preview: the list reads its array and each entry reads itself from
 * one JSON object, with id and domain required and the rest optional.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One domain of a preview (GET <preview>/domains).
struct SCPreviewDomain {
    QString id;
    QString domain;
    std::optional<qint64> port;
    std::optional<QString> name;
    std::optional<bool> isMain; // true for the preview's main domain

    static SCPreviewDomain read(const dec::Obj& o)
    {
        return {o.req<QString>("id"), o.req<QString>("domain"), o.opt<qint64>("port"), o.opt<QString>("name"),
                o.opt<bool>("isMain")};
    }
    bool operator==(const SCPreviewDomain&) const = default;
};

struct SCPreviewDomainList {
    // An absent list stays distinct from an empty one, so the two compare unequal.
    std::optional<QList<SCPreviewDomain>> domains;

    static SCPreviewDomainList read(const dec::Obj& o) { return {o.opt<QList<SCPreviewDomain>>("domains")}; }
    bool operator==(const SCPreviewDomainList&) const = default;
};
