#pragma once

#include "core/records/database/DBAnonColumn.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// The anonymisation choices of the clone form: one strategy per column,
// keyed by the column's (table, column) pair as the server named it. Two
// columns whose joined "table.column" texts happen to match (table "a" with
// column "b.c", and table "a.b" with column "c") stay two columns.
class DBCloneRules {
public:
    using Column = QPair<QString, QString>; // (table, column)

    struct Pick {
        QString table;
        QString column;
        QString strategy;
        bool operator==(const Pick&) const = default;
    };

    struct Strategy {
        QString value;
        QString label;
    };
    // "Keep" (the empty value), then the strategies a column is offered, in
    // their fixed order: the five text ones for a text-like column, and
    // "Empty (NULL)" for every column that is not generated.
    static QList<Strategy> offered(const DBAnonColumn& c);

    // The server's suggestions: the first suggestion of each column wins.
    static DBCloneRules suggested(const QList<DBAnonColumn>& columns);

    QString strategy(const QString& table, const QString& column) const;
    // Sets a column's strategy; the empty value clears it.
    void set(const QString& table, const QString& column, const QString& strategy);

    // The non-empty choices, sorted by the joined "table.column" text (ties
    // by table, then column).
    QList<Pick> picked() const;

    // The body of POST "<database>/clone": "name" trimmed of spaces and tabs,
    // and, when `anonymise`, "anonymize" with one {"table","column",
    // "strategy"} per pick in order.
    QJsonObject body(const QString& name, bool anonymise) const;

    // The columns whose "table.column", lower-cased, holds `query` lower-cased
    // (the query is not trimmed); all of them for an empty query.
    static QList<DBAnonColumn> shown(const QList<DBAnonColumn>& columns, const QString& query);

private:
    QMap<Column, QString> m_rules;
};
