/*
 * Holds the strategy chosen for each column of a clone and turns the choices into the request
 * body. The rules start empty or from suggested(), change through set(), and are read back by
 * strategy(), picked() and body(). They share m_rules, where a column without an entry is one that
 * is kept. offered() and shown() are static helpers for the form and touch no rule.
 */
#include "core/Text.h"
#include "core/database/DBCloneRules.h"

#include <QJsonArray>

#include <algorithm>

QList<DBCloneRules::Strategy> DBCloneRules::offered(const DBAnonColumn& c)
{
    QList<Strategy> out{{QString(), QStringLiteral("Keep")}};
    if (c.isGenerated())
        return out;
    if (c.isTextLike()) {
        out << Strategy{QStringLiteral("email"), QStringLiteral("Fake email")}
            << Strategy{QStringLiteral("name"), QStringLiteral("Fake name")}
            << Strategy{QStringLiteral("phone"), QStringLiteral("Fake phone")}
            << Strategy{QStringLiteral("hash"), QStringLiteral("Hash")}
            << Strategy{QStringLiteral("redact"), QStringLiteral("[redacted]")};
    }
    out << Strategy{QStringLiteral("null"), QStringLiteral("Empty (NULL)")};
    return out;
}

DBCloneRules DBCloneRules::suggested(const QList<DBAnonColumn>& columns)
{
    DBCloneRules r;
    for (const DBAnonColumn& c : columns) {
        const Column k{c.table, c.column};
        // insert() would overwrite an earlier entry, so the contains() check is what lets the
        // first suggestion stand when a column is listed twice.
        if (c.suggested && !c.suggested->isEmpty() && !r.m_rules.contains(k))
            r.m_rules.insert(k, *c.suggested);
    }
    return r;
}

QString DBCloneRules::strategy(const QString& table, const QString& column) const
{
    // A column without a rule gives an empty text, which is the value of "Keep" in offered().
    return m_rules.value(Column{table, column});
}

void DBCloneRules::set(const QString& table, const QString& column, const QString& strategy)
{
    if (strategy.isEmpty())
        m_rules.remove(Column{table, column});
    else
        m_rules.insert(Column{table, column}, strategy);
}

QList<DBCloneRules::Pick> DBCloneRules::picked() const
{
    QList<Pick> out;
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it)
        if (!it.value().isEmpty())
            out.append({it.key().first, it.key().second, it.value()});
    std::sort(out.begin(), out.end(), [](const Pick& a, const Pick& b) {
        const QString ka = a.table + QLatin1Char('.') + a.column;
        const QString kb = b.table + QLatin1Char('.') + b.column;
        // ("a", "b.c") and ("a.b", "c") both join to "a.b.c". std::sort is not stable, so without
        // the second comparison their order would be unspecified; with it, table "a" comes first.
        if (ka != kb)
            return ka < kb;
        return a.table != b.table ? a.table < b.table : a.column < b.column;
    });
    return out;
}

QJsonObject DBCloneRules::body(const QString& name, bool anonymise) const
{
    QJsonObject o{{QStringLiteral("name"), Text::trimSpaceTab(name)}};
    if (anonymise) {
        // With no picks the key is still sent, holding an empty array.
        QJsonArray list;
        for (const Pick& p : picked())
            list.append(QJsonObject{{QStringLiteral("table"), p.table},
                                    {QStringLiteral("column"), p.column},
                                    {QStringLiteral("strategy"), p.strategy}});
        o.insert(QStringLiteral("anonymize"), list);
    }
    return o;
}

QList<DBAnonColumn> DBCloneRules::shown(const QList<DBAnonColumn>& columns, const QString& query)
{
    if (query.isEmpty())
        return columns;
    const QString q = query.toLower();
    QList<DBAnonColumn> out;
    for (const DBAnonColumn& c : columns)
        if (c.key().contains(q, Qt::CaseInsensitive))
            out.append(c);
    return out;
}
