#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace lp {

struct State;

// What the database Settings routes keep beyond the database records
// (DatabaseState): the migrations under way and how the last one of each
// database ended. A migration keeps the database "migrating" for a few
// seconds, then it runs on the new node; a move to `failingNode` is called
// off at the end and the database stays where it was.
struct DatabaseSettingsState {
    struct Migration {
        QString target;    // the node id it moves to
        QString from;      // the node id it leaves
    };
    QHash<QString, Migration> running;       // by database id
    QHash<QString, QJsonObject> lastFailure; // by database id: {"message"}
    // How long a migration takes; below 0 only finish() ends one (tests).
    int migrationMs = 6000;
    // The node whose moves fail, with the server's words for it.
    QString failingNode = QStringLiteral("node-iad-2");
    QString failureText = QStringLiteral(
        "Row counts differed after the copy (orders: 18,204 at the source, 18,203 at the target); the switch was "
        "called off.");

    // Ends the migration of database `id`: on the new node, or back where it
    // was for the failing node. False when none is under way.
    static bool finish(State& state, const QString& id);
};

} // namespace lp
