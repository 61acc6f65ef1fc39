#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lp {

// The data behind each sample database's Data Explorer, keyed
// "<workspace>/<database>": its tables (for MongoDB, collections) with their
// columns and rows. Queries run against it: the statements the explorer
// composes (UPDATE, DELETE, INSERT with literal values), simple SELECTs and
// the MongoDB find document change and read these rows; anything else gets a
// canned result or the engine's own kind of error. Every query is recorded.
struct ExplorerState {
    struct Table {
        QString name;
        QString type;         // "table", "view", "BASE TABLE", "collection"
        QJsonArray columns;   // column records (SQL engines; collections infer theirs)
        QList<QJsonObject> rows;
        QString viewOf;       // a view shows the rows of this table
    };
    struct Database {
        QString engine; // "postgresql", "mysql", "mongodb"
        QList<Table> tables;
    };
    struct Outcome {
        int status = 200;
        QJsonObject body;
    };

    QHash<QString, Database> databases;
    QList<QPair<QString, QString>> queries; // (key, query text) in the order received

    static QString key(const QString& ws, const QString& db) { return ws + QLatin1Char('/') + db; }

    void load();
    Database* find(const QString& key);
    static Table* table(Database& db, const QString& name);
    // The rows a table shows (a view: those of its table).
    const QList<QJsonObject>& rowsOf(const Database& db, const Table& t) const;
    // The columns a table reports: its own, or for a collection one per key
    // seen in its documents ("_id" first, as the key).
    static QJsonArray columnsOf(const Database& db, const Table& t, const QList<QJsonObject>& rows);
    // The field names of a page, in column order.
    static QStringList fieldNames(const QJsonArray& columns);

    // Runs one query of the database and records it.
    Outcome run(const QString& key, Database& db, const QString& query);

    void moveWorkspace(const QString& oldSlug, const QString& newSlug);
    void dropWorkspace(const QString& slug);
};

} // namespace lp
