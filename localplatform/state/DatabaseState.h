#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lp {

struct CanvasState;

// The managed databases in detail. A database's identity, name, slug, status,
// engine and place are its record in the canvas list (CanvasState), the one
// copy every route reads; what only the detail shows (node, settings,
// credentials, environment variables, read-only users) is kept here by the
// database's id, so a rename, a move to another workspace or a status change
// made through either shows in both. A database created after start-up gets
// its details on first use.
//
// Routes of other areas that change a database (settings, moves, deletes) go
// through the functions below.
struct DatabaseState {
    struct Extra {
        QString nodeId;
        QString nodeName;
        QString host;      // the public host
        QString user;
        QString password;
        QString database;  // the database name inside the engine
        QJsonObject settings;  // maxConnections, sharedBuffers, memoryLimitMB, cpuLimit, privateOnly
        QJsonObject extraEnv;  // variables beyond the connection ones (any JSON scalar)
        QJsonArray users;      // read-only users (records as GET .../users lists them)
        int nextUser = 1;
    };

    CanvasState* canvas = nullptr;
    QHash<QString, Extra> extras; // by database id

    // Loads data/databases.json; the canvas list must be loaded (it is read
    // live from then on).
    void load(CanvasState& canvasState);

    // The canvas record of the database `slug` in workspace `ws`; none when
    // there is no such database.
    std::optional<QJsonObject> find(const QString& ws, const QString& slug) const;
    // The lower-cased engine name ("postgresql" when the record has none).
    static QString engine(const QJsonObject& record);

    // The detail record ({"database": {...}}) as GET {db} serves it; none
    // when there is no such database.
    std::optional<QJsonObject> detail(const QString& ws, const QString& slug);

    // Changes, each false when there is no such database (or, for move, when
    // the target already has a database with that slug).
    bool rename(const QString& ws, const QString& slug, const QString& name);
    bool setStatus(const QString& ws, const QString& slug, const QString& status);
    bool setPrivateOnly(const QString& ws, const QString& slug, bool on);
    // Merges the given keys into the settings (maxConnections, memoryLimitMB...).
    bool setResources(const QString& ws, const QString& slug, const QJsonObject& settings);
    bool remove(const QString& ws, const QString& slug);
    bool move(const QString& ws, const QString& slug, const QString& toWs);

    // The details of a database by its id (made on first use from `record`).
    Extra& extra(const QJsonObject& record);

    // A read-only user made for the database (record as listed); its id and
    // user name are new.
    QJsonObject addUser(const QJsonObject& record, const QString& label);
    bool removeUser(const QJsonObject& record, const QString& userId);
};

} // namespace lp
