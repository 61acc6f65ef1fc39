/*
 * Holds the database engines with their versions and looks an engine up by id. Both functions work
 * on one static table, so a pointer from find() stays valid while the program runs, and
 * CreateMenuModel keeps such a pointer as its chosen engine.
 */
#include "core/create/CMDbOption.h"

const QList<CMDbOption>& CMDbOption::all()
{
    // The order of versions matters: chooseEngine() preselects the first one. Version values are
    // not unique across engines ("8.0" is listed for MySQL and MongoDB), so one has a meaning only
    // together with its engine id.
    static const QList<CMDbOption> engines = {
        {QStringLiteral("postgresql"), QStringLiteral("PostgreSQL"), QStringLiteral("cylinder.split.1x2"),
         QColor(96, 165, 250),
         {{QStringLiteral("17"), QStringLiteral("PostgreSQL 17 (Latest)")},
          {QStringLiteral("16"), QStringLiteral("PostgreSQL 16")},
          {QStringLiteral("15"), QStringLiteral("PostgreSQL 15")},
          {QStringLiteral("14"), QStringLiteral("PostgreSQL 14")}}},
        {QStringLiteral("mysql"), QStringLiteral("MySQL"), QStringLiteral("cylinder"), QColor(251, 146, 60),
         {{QStringLiteral("9.0"), QStringLiteral("MySQL 9.0 (Latest)")},
          {QStringLiteral("8.4"), QStringLiteral("MySQL 8.4")},
          {QStringLiteral("8.0"), QStringLiteral("MySQL 8.0")}}},
        {QStringLiteral("mongodb"), QStringLiteral("MongoDB"), QStringLiteral("leaf"), QColor(74, 222, 128),
         {{QStringLiteral("8.0"), QStringLiteral("MongoDB 8.0 (Latest)")},
          {QStringLiteral("7.0"), QStringLiteral("MongoDB 7.0")},
          {QStringLiteral("6.0"), QStringLiteral("MongoDB 6.0")}}},
        {QStringLiteral("redis"), QStringLiteral("Redis"), QStringLiteral("bolt.horizontal"), QColor(248, 113, 113),
         {{QStringLiteral("7.4"), QStringLiteral("Redis 7.4 (Latest)")},
          {QStringLiteral("7.2"), QStringLiteral("Redis 7.2")},
          {QStringLiteral("7.0"), QStringLiteral("Redis 7.0")}}},
    };
    return engines;
}

const CMDbOption* CMDbOption::find(const QString& id)
{
    // The list is const, so the loop does not detach it and the address taken is that of the
    // stored element.
    for (const CMDbOption& e : all())
        if (e.id == id)
            return &e;
    return nullptr;
}
