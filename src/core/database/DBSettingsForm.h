#pragma once

#include "core/APIError.h"
#include "core/records/CanvasNode.h"
#include "core/records/Workspace.h"
#include "core/records/database/DBDetail.h"
#include "core/records/database/DBLocation.h"
#include "core/records/database/DBSettingsReplies.h"

#include <QList>
#include <QString>

#include <optional>

class QRandomGenerator;

// The state of a database's Settings tab (everything but the detail record,
// which its loader holds, and the one pending question or acknowledgement),
// with the values the tab derives from it. It starts empty each time the tab
// is built; nothing of it is kept.
struct DBSettingsForm {
    // General settings.
    QString name; // the name field
    bool nameBusy = false;
    bool privateBusy = false;
    std::optional<bool> privateOnly; // absent until the first load has ended
    std::optional<QString> generalError;
    std::optional<QString> generalDone;
    // Location and migration.
    bool migrateOpen = false;
    QList<DBLocation> locations;
    std::optional<QString> migrateTarget; // a location key
    bool migrating = false;
    std::optional<QString> polling; // the target key of a migration being watched
    std::optional<QString> locationError;
    // Moving to another workspace.
    bool transferOpen = false;
    QList<Workspace> transferOptions;
    QString transferTarget; // a workspace slug; empty: none chosen
    bool transferBusy = false;
    std::optional<QString> transferError;
    // Danger zone.
    bool restartBusy = false;
    std::optional<QString> dangerError;
    std::optional<QString> dangerDone;
    bool deleteOpen = false;
    QString deleteCode;
    QString deleteInput;
    bool deleteBusy = false;

    // ---- general ----
    // The database's name: the loaded record's, else the canvas node's.
    static QString currentName(const std::optional<DBDetail::D>& db, const CanvasNode& node);
    // "postgresql 16": the type as received (the record's, the node's, else
    // "PostgreSQL"), one space, the version (or nothing).
    static QString typeLine(const std::optional<DBDetail::D>& db, const CanvasNode& node);
    // Save is usable: not busy, a name that is not blank, and one that differs
    // (as typed) from the current name.
    bool canRename(const std::optional<DBDetail::D>& db, const CanvasNode& node) const;
    // After the first load: the name field takes the record's (or the
    // node's) name unless the user has typed one; the switch shows the
    // record's setting, off in every other case.
    void applyLoad(const std::optional<DBDetail::D>& db, const CanvasNode& node);

    // The "Renamed" acknowledgement's text for a rename that changed the slug.
    static QString renamedMessage(const QString& name, const QString& slug);
    // The private-only confirmation for the switch now showing `current`.
    static QString privateTitle(bool current);
    static QString privateMessage(bool current, const QString& slug);
    static QString privateButton(bool current);

    // ---- location ----
    // Where the database runs: its node's name, "Unknown" for a node without
    // one, else the platform's default location.
    static QString locationName(const std::optional<DBDetail::D>& db);
    // The country of that place (a code, not checked here).
    static std::optional<QString> locationCountry(const std::optional<DBDetail::D>& db, const CanvasNode& node);
    // The status word the section acts on: the record's, else the node's.
    static std::optional<QString> status(const std::optional<DBDetail::D>& db, const CanvasNode& node);
    // The words that keep a new migration from starting.
    static bool blocksMigration(const std::optional<QString>& status);
    QString migrateLabel(const std::optional<DBDetail::D>& db, const CanvasNode& node) const;
    bool canMigrate(const std::optional<DBDetail::D>& db, const CanvasNode& node) const;
    // The locations the sheet offers: every one whose key is not the
    // database's current key, in server order.
    QList<DBLocation> offered(const std::optional<DBDetail::D>& db) const;
    // A location row's second line: "Your server" for an own server, else
    // its domain suffix.
    static QString rowDetail(const DBLocation& location);
    // The body of POST ".../migrate" for a location key ("local": null).
    static QJsonObject migrateBody(const QString& key);
    // The "Migration started" text; none when the reply has no warnings.
    static std::optional<QString> migrationStarted(const DBMigrateReply& reply);
    // The "Database not moved" text when the migration's outcome says the
    // database stayed away from `target`; none otherwise.
    static std::optional<QString> notMoved(const DBMigration& outcome, const QString& target);

    // ---- workspace ----
    // The reply's workspaces without the one on screen, in server order.
    static QList<Workspace> moveTargets(const WorkspaceList& list, const QString& currentSlug);
    // The "Moved." acknowledgement's text.
    static QString movedMessage(const DBTransferReply& reply);

    // ---- danger zone ----
    static constexpr int deleteCodeLength = 6;
    // A fresh code: 6 characters from "a"-"z" and "0"-"9", each drawn
    // independently and evenly from `random` (the system's generator unless
    // given).
    static QString drawDeleteCode(QRandomGenerator* random = nullptr);
    // The typed code matches exactly (same case, nothing trimmed).
    bool deleteMatches() const { return !deleteCode.isEmpty() && deleteInput == deleteCode; }
    // The text of a refused restart: a 402 without words of its own gets the
    // balance wording.
    static QString restartFailure(const APIError& error, const QString& nodeName);
};
