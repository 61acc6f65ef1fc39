#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// A table (for a document database, a collection) as GET ".../tables" lists it.
struct DBTable {
    QString name;
    std::optional<QString> type;
    std::optional<qint64> columnCount;
    std::optional<qint64> documentCount;

    static DBTable read(const dec::Obj& o)
    {
        return {o.req<QString>("name"), o.opt<QString>("type"), o.opt<qint64>("columnCount"),
                o.opt<qint64>("documentCount")};
    }
    bool operator==(const DBTable&) const = default;
};

// The reply of GET ".../tables".
struct DBTableList {
    QList<DBTable> tables;

    static DBTableList read(const dec::Obj& o) { return {o.req<QList<DBTable>>("tables")}; }
};
