#pragma once

#include "core/Decode.h"
#include "core/records/servicecore/SCDeployment.h"

#include <QJsonArray>
#include <QList>

#include <optional>

// The reply of GET <service path>/deployments?limit=8 as the Overview reads
// it: the list of SCDeploymentList, of which only the first `Kept` are held.
// The Overview shows the first five rows and reads the first deployment's
// status; a server that ignores the limit may send thousands, and those are
// read (one bad element fails the reply as it fails SCDeploymentList) but
// not kept. Read off the GUI thread (getAside), so neither their decoding
// nor their freeing reaches it.
struct SCRecentDeployments {
    static constexpr int Kept = 5;

    std::optional<QList<SCDeployment>> deployments;

    static SCRecentDeployments read(const dec::Obj& o)
    {
        o.opt<QString>("activeId"); // read as SCDeploymentList reads it: a wrong type fails the reply
        const QJsonValue v = o.raw("deployments");
        if (v.isUndefined() || v.isNull())
            return {};
        const QString where = o.where() + QStringLiteral(".deployments");
        if (!v.isArray())
            throw dec::Failure{where};
        const QJsonArray a = v.toArray();
        QList<SCDeployment> kept;
        kept.reserve(std::min<qsizetype>(a.size(), Kept));
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QString w = where + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
            const QJsonValue e = a.at(i);
            if (e.isNull() || e.isUndefined())
                throw dec::Failure{w};
            SCDeployment d = dec::Codec<SCDeployment>::read(e, w);
            if (i < Kept)
                kept.append(std::move(d));
        }
        return {std::move(kept)};
    }
    bool operator==(const SCRecentDeployments&) const = default;
};
