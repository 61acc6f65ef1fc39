#pragma once

#include "core/Decode.h"
#include "core/records/database/DBLoose.h"

#include <QList>
#include <QString>

#include <optional>

// One column of a table as GET ".../tables/<table>" describes it.
struct DBColumn {
    QString name;
    std::optional<QString> type;
    std::optional<bool> nullable;
    std::optional<DBLoose> defaultValue; // "default"
    std::optional<qint64> maxLength;
    std::optional<bool> isPrimaryKey;

    static DBColumn read(const dec::Obj& o)
    {
        return {o.req<QString>("name"),       o.opt<QString>("type"),   o.opt<bool>("nullable"),
                o.opt<DBLoose>("default"),    o.opt<qint64>("maxLength"), o.opt<bool>("isPrimaryKey")};
    }
    bool primaryKey() const { return isPrimaryKey.value_or(false); }
};

// The reply of GET ".../tables/<table>": the columns and the row count.
struct DBColumnList {
    std::optional<QString> table;
    std::optional<qint64> rowCount;
    QList<DBColumn> columns;

    static DBColumnList read(const dec::Obj& o)
    {
        return {o.opt<QString>("table"), o.opt<qint64>("rowCount"), o.req<QList<DBColumn>>("columns")};
    }
};
