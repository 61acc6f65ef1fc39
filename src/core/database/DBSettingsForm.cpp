/*
 * Works out what a database's settings screen shows and allows: names, location, migration,
 * workspace move, deletion and restart texts. Most answers come from two sources in order, the
 * loaded record and then the canvas node, so the screen has something to show before the record
 * arrives. The form's own state (the typed name, the busy and polling flags, the list of
 * locations) decides which actions are open. Nothing here sends a request; the functions build
 * bodies and turn replies into messages, where an absent text means there is nothing to tell.
 */
#include "core/Text.h"
#include "core/database/DBSettingsForm.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QRandomGenerator>

namespace {

// Null when the node is not a database, so callers test it before use.
const DatabaseItem* item(const CanvasNode& node) { return node.database(); }

} // namespace

// ---- general -----------------------------------------------------------------

QString DBSettingsForm::currentName(const std::optional<DBDetail::D>& db, const CanvasNode& node)
{
    return db ? db->name : node.name();
}

QString DBSettingsForm::typeLine(const std::optional<DBDetail::D>& db, const CanvasNode& node)
{
    const DatabaseItem* it = item(node);
    // Type and version fall back separately: the type may come from the record and the version
    // from the node.
    QString type = QStringLiteral("PostgreSQL");
    if (db && db->dbType)
        type = *db->dbType;
    else if (it && it->dbType)
        type = *it->dbType;
    QString version;
    if (db && db->dbVersion)
        version = *db->dbVersion;
    else if (it && it->dbVersion)
        version = *it->dbVersion;
    return type + QLatin1Char(' ') + version;
}

bool DBSettingsForm::canRename(const std::optional<DBDetail::D>& db, const CanvasNode& node) const
{
    // Trimming serves only to refuse a blank name. The comparison takes the name as typed, so "db1
    // " counts as a change from "db1".
    return !nameBusy && !Text::trimSpaceTab(name).isEmpty() && name != currentName(db, node);
}

void DBSettingsForm::applyLoad(const std::optional<DBDetail::D>& db, const CanvasNode& node)
{
    // A later load must not overwrite what the user is typing, so only an empty field is filled.
    if (name.isEmpty())
        name = currentName(db, node);
    // Without a record or its settings the switch falls back to off.
    privateOnly = db && db->settings && db->settings->privateOnly == true;
}

QString DBSettingsForm::renamedMessage(const QString& name, const QString& slug)
{
    return QStringLiteral("The database is now ") + name + QStringLiteral(" (") + slug
        + QStringLiteral("). Open it again from the canvas.");
}

QString DBSettingsForm::privateTitle(bool current)
{
    return current ? QStringLiteral("Turn off private-only access?") : QStringLiteral("Turn on private-only access?");
}

QString DBSettingsForm::privateMessage(bool current, const QString& slug)
{
    // `current` is the state before the change, so each text describes the opposite one.
    if (current)
        return QStringLiteral("The database becomes reachable on its public host and port again.");
    return QStringLiteral("The public listener is dropped. Clients outside the project's private network lose access; "
                          "reach the database via ")
        + slug + QStringLiteral(".internal.");
}

QString DBSettingsForm::privateButton(bool current)
{
    return current ? QStringLiteral("Turn off") : QStringLiteral("Turn on");
}

// ---- location ----------------------------------------------------------------

QString DBSettingsForm::locationName(const std::optional<DBDetail::D>& db)
{
    if (db && db->nodeName)
        return *db->nodeName;
    // An id without a name is a node that cannot be named. No id at all, or no record yet, means
    // the default location below.
    if (db && db->nodeId)
        return QStringLiteral("Unknown");
    return QStringLiteral("EU-Central · Frankfurt");
}

std::optional<QString> DBSettingsForm::locationCountry(const std::optional<DBDetail::D>& db, const CanvasNode& node)
{
    if (db && db->countryCode)
        return db->countryCode;
    if (const DatabaseItem* it = item(node); it && it->countryCode)
        return it->countryCode;
    // The default country goes with the default location only. A database on a known node whose
    // country is missing gets none, rather than a wrong one.
    if (!db || !db->nodeId)
        return QStringLiteral("de");
    return std::nullopt;
}

std::optional<QString> DBSettingsForm::status(const std::optional<DBDetail::D>& db, const CanvasNode& node)
{
    if (db && db->status)
        return db->status;
    // For a database node its own status settles the matter; the service is asked only when the
    // node is no database.
    if (const DatabaseItem* it = node.database())
        return it->status;
    if (const ServiceItem* it = node.service())
        return it->status;
    return std::nullopt;
}

bool DBSettingsForm::blocksMigration(const std::optional<QString>& status)
{
    // An absent status equals none of these, so it does not block.
    return status == QStringLiteral("migrating") || status == QStringLiteral("deploying")
        || status == QStringLiteral("creating");
}

QString DBSettingsForm::migrateLabel(const std::optional<DBDetail::D>& db, const CanvasNode& node) const
{
    // The conditional binds last: either a "migrating" status or `polling` alone gives the first
    // label.
    return status(db, node) == QStringLiteral("migrating") || polling ? QStringLiteral("Migrating...")
                                                                     : QStringLiteral("Migrate");
}

bool DBSettingsForm::canMigrate(const std::optional<DBDetail::D>& db, const CanvasNode& node) const
{
    // `polling` blocks by itself, whatever the status says, and without a loaded record there is
    // no migration at all.
    return db && !polling && !blocksMigration(status(db, node));
}

QList<DBLocation> DBSettingsForm::offered(const std::optional<DBDetail::D>& db) const
{
    // Both sides are compared as keys, so a missing node id can match a location too. With no
    // record loaded, the location whose key equals that of a missing id is left out.
    const QString current = DBLocationKey::of(db ? db->nodeId : std::nullopt);
    QList<DBLocation> out;
    for (const DBLocation& l : locations)
        if (DBLocationKey::of(l) != current)
            out.append(l);
    return out;
}

QString DBSettingsForm::rowDetail(const DBLocation& location)
{
    if (location.countryCode == QStringLiteral("own"))
        return QStringLiteral("Your server");
    return location.domainSuffix.value_or(QString());
}

QJsonObject DBSettingsForm::migrateBody(const QString& key)
{
    // The local location has a key for use within the client, but the request names it with a JSON
    // null; any other key is sent as it is.
    return {{"targetNodeId", key == DBLocationKey::local() ? QJsonValue(QJsonValue::Null) : QJsonValue(key)}};
}

std::optional<QString> DBSettingsForm::migrationStarted(const DBMigrateReply& reply)
{
    // A start without warnings needs no message. With target X and warnings a and b the text is
    // "Migration to X started.", a blank line, then one bullet line for each.
    if (!reply.warnings || reply.warnings->isEmpty())
        return std::nullopt;
    QString text = QStringLiteral("Migration to ") + reply.targetNode.value_or(QStringLiteral("the new location"))
        + QStringLiteral(" started.\n");
    for (const QString& w : *reply.warnings)
        text += QStringLiteral("\n• ") + w;
    return text;
}

std::optional<QString> DBSettingsForm::notMoved(const DBMigration& outcome, const QString& target)
{
    // A recorded failure counts only while the database is somewhere other than `target`, which
    // must be a location key and not a raw node id. If it has reached the target, the failure is
    // not reported.
    if (!outcome.lastFailure || DBLocationKey::of(outcome.nodeId) == target)
        return std::nullopt;
    return QStringLiteral("The database was not moved and is still running where it was.\n\n")
        + outcome.lastFailure->message.value_or(QString())
        + QStringLiteral("\n\nA pre-migration backup was kept under Backups if the copy got that far.");
}

// ---- workspace ---------------------------------------------------------------

QList<Workspace> DBSettingsForm::moveTargets(const WorkspaceList& list, const QString& currentSlug)
{
    QList<Workspace> out;
    // Slugs identify workspaces here; the list is empty when the current one is the only one.
    for (const Workspace& w : list.projects)
        if (w.slug != currentSlug)
            out.append(w);
    return out;
}

QString DBSettingsForm::movedMessage(const DBTransferReply& reply)
{
    // Notes from the server replace the standard sentence instead of following it.
    if (!reply.notes || reply.notes->isEmpty())
        return QStringLiteral("The database is in the other workspace now.");
    QStringList lines;
    for (const QString& n : *reply.notes)
        lines.append(QStringLiteral("· ") + n);
    return lines.join(QLatin1Char('\n'));
}

// ---- danger zone -------------------------------------------------------------

QString DBSettingsForm::drawDeleteCode(QRandomGenerator* random)
{
    static const QLatin1StringView alphabet("abcdefghijklmnopqrstuvwxyz0123456789");
    // Passing a seeded generator makes the code repeatable; the system generator cannot be seeded.
    QRandomGenerator* gen = random ? random : QRandomGenerator::system();
    QString code;
    code.reserve(deleteCodeLength);
    // The upper bound is exclusive: with 36 characters the draw is 0 to 35, so the index stays
    // inside the alphabet.
    for (int i = 0; i < deleteCodeLength; ++i)
        code.append(alphabet.at(qsizetype(gen->bounded(quint32(alphabet.size())))));
    return code;
}

QString DBSettingsForm::restartFailure(const APIError& error, const QString& nodeName)
{
    // A 402 that carries the server's own text falls through and shows that text; the wallet hint
    // only fills an empty one.
    if (error.isHttp(402) && error.message().isEmpty())
        return QStringLiteral("Insufficient balance to restart ") + nodeName + QStringLiteral(". Top up your wallet first.");
    return error.text();
}
