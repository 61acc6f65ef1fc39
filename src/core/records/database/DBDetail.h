/*
 * Decodes a database's detail reply into nested value records that can be compared as a whole.
 * `DBDetail::read` takes the "database" object, and `D::read` takes its fields, with `Settings`
 * and `Connection` as optional parts of their own. The environment variables are the exception:
 * their names are not known beforehand, so they are taken as a raw JSON object and turned into a
 * map entry by entry.
 */
#pragma once

#include "core/Decode.h"
#include "core/records/database/DBLoose.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

// The reply of GET on a database's path: one managed database with its
// place, resource settings, connection details and environment variables.
struct DBDetail {
    struct Settings {
        std::optional<qint64> maxConnections;
        std::optional<DBLoose> sharedBuffers; // whatever scalar the server sends, as text
        std::optional<double> memoryLimitMB;
        std::optional<double> cpuLimit;
        std::optional<bool> privateOnly; // the public listener is off

        static Settings read(const dec::Obj& o)
        {
            // Filled by position: `memoryLimitMB` and `cpuLimit` are both doubles, so swapping
            // them would still compile and silently mix up the two limits.
            return {o.opt<qint64>("maxConnections"), o.opt<DBLoose>("sharedBuffers"), o.opt<double>("memoryLimitMB"),
                    o.opt<double>("cpuLimit"), o.opt<bool>("privateOnly")};
        }
        bool operator==(const Settings&) const = default;
    };

    struct Connection {
        std::optional<QString> host;
        std::optional<qint64> port;
        std::optional<QString> user;
        std::optional<QString> password;
        std::optional<QString> database;
        std::optional<QString> connectionString;

        static Connection read(const dec::Obj& o)
        {
            return {o.opt<QString>("host"),     o.opt<qint64>("port"),     o.opt<QString>("user"),
                    o.opt<QString>("password"), o.opt<QString>("database"), o.opt<QString>("connectionString")};
        }
        bool operator==(const Connection&) const = default;
    };

    struct D {
        QString id;
        QString name;
        QString slug;
        std::optional<QString> status;
        std::optional<qint64> port;
        std::optional<QString> dbType;
        std::optional<QString> dbVersion;
        std::optional<QString> countryCode;
        std::optional<QString> nodeId;
        std::optional<QString> nodeName;
        std::optional<Settings> settings;
        std::optional<Connection> connection;
        // Variable name -> its value as text. A null value is "" (an entry
        // kept); an object or an array is "" as well.
        std::optional<QMap<QString, DBLoose>> environmentVariables;
        std::optional<QString> createdAt;

        static D read(const dec::Obj& o)
        {
            // The two closing `nullopt` values hold the places of `environmentVariables` and
            // `createdAt`, the last members of `D`, which are set below. A member added in between
            // needs its value at the same position here.
            D d{o.req<QString>("id"),
                o.req<QString>("name"),
                o.req<QString>("slug"),
                o.opt<QString>("status"),
                o.opt<qint64>("port"),
                o.opt<QString>("dbType"),
                o.opt<QString>("dbVersion"),
                o.opt<QString>("countryCode"),
                o.opt<QString>("nodeId"),
                o.opt<QString>("nodeName"),
                o.opt<Settings>("settings"),
                o.opt<Connection>("connection"),
                std::nullopt,
                std::nullopt};
            // Without the object the member stays unset, while an empty object gives a map that is
            // present but empty; `operator==` tells the two apart.
            if (const auto env = o.opt<QJsonObject>("environmentVariables")) {
                QMap<QString, DBLoose> vars;
                // Each value goes through `DBLoose::from`, so {"PORT": 5432, "DEBUG": true}
                // becomes "PORT" -> "5432" and "DEBUG" -> "true".
                for (auto it = env->begin(); it != env->end(); ++it)
                    vars.insert(it.key(), DBLoose::from(it.value()));
                d.environmentVariables = std::move(vars);
            }
            d.createdAt = o.opt<QString>("createdAt");
            return d;
        }
        // Variables compare by their text, so a number 1 and a string "1" count as equal.
        bool operator==(const D&) const = default;
    };

    D database;

    static DBDetail read(const dec::Obj& o) { return {o.req<D>("database")}; }
    bool operator==(const DBDetail&) const = default;
};
