#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One column the clone form offers for anonymisation. A table name may hold
// dots, so a column is named by the (table, column) pair, never by a joined
// text split apart again.
struct DBAnonColumn {
    QString table;
    QString column;
    std::optional<QString> type;
    std::optional<qint64> maxLen;
    std::optional<bool> generated;
    std::optional<bool> textLike;
    std::optional<QString> suggested;

    static DBAnonColumn read(const dec::Obj& o)
    {
        return {o.req<QString>("table"),     o.req<QString>("column"),  o.opt<QString>("type"),
                o.opt<qint64>("maxLen"),     o.opt<bool>("generated"),  o.opt<bool>("textLike"),
                o.opt<QString>("suggested")};
    }
    bool operator==(const DBAnonColumn&) const = default;

    // "table.column": what the list shows and filters on.
    QString key() const { return table + QLatin1Char('.') + column; }
    bool isGenerated() const { return generated.value_or(false); }
    bool isTextLike() const { return textLike.value_or(false); }
};

// Reply of GET "<database>/columns".
struct DBAnonColumns {
    QList<DBAnonColumn> columns;

    static DBAnonColumns read(const dec::Obj& o) { return {o.req<QList<DBAnonColumn>>("columns")}; }
    bool operator==(const DBAnonColumns&) const = default;
};
