#pragma once

#include <QColor>
#include <QList>
#include <QString>

// One database engine the menu offers, with its versions (the first is the
// default). Identity is `id`, which is sent as "dbType".
struct CMDbOption {
    struct Version {
        QString value; // sent as "dbVersion"
        QString label;
    };
    QString id;
    QString name;
    QString icon; // symbol name
    QColor tint;
    QList<Version> versions;

    // PostgreSQL, MySQL, MongoDB and Redis, in that order.
    static const QList<CMDbOption>& all();
    // The engine with that id; nullptr when there is none.
    static const CMDbOption* find(const QString& id);
};
