/*
 * Joins the canvas's database records with what the canvas does not keep: node, credentials,
 * settings and read-only users. Name, slug, status and port stay in CanvasState and are reached by
 * workspace and slug, while the details sit in extras under the database id, so a rename or move
 * leaves them alone. load() sets the canvas pointer and has to run before the rest. Functions that
 * need both sides take a record as JSON, from find() or from the caller, and pass it to extra(),
 * which makes up details the first time a database without any is asked for.
 */
#include "DatabaseState.h"

#include "CanvasState.h"
#include "SampleData.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QUrl>

namespace lp {

namespace {

// Expects the lower-case name that engine() gives. Any engine not listed, "postgresql" included,
// gets PostgreSQL's port.
int defaultPort(const QString& engine)
{
    if (engine == QLatin1String("mysql"))
        return 3306;
    if (engine == QLatin1String("mongodb"))
        return 27017;
    if (engine == QLatin1String("redis"))
        return 6379;
    return 5432;
}

// Has to list the same engines as defaultPort(), or an engine would get one kind's port with
// another kind's scheme.
QString scheme(const QString& engine)
{
    if (engine == QLatin1String("mysql"))
        return QStringLiteral("mysql");
    if (engine == QLatin1String("mongodb"))
        return QStringLiteral("mongodb");
    if (engine == QLatin1String("redis"))
        return QStringLiteral("redis");
    return QStringLiteral("postgresql");
}

// A stable password-like text for a database made after start-up.
QString madePassword(const QString& id)
{
    // The first 24 of the digest's 64 hex digits. It depends on the id alone, so the same database
    // gets the same text after a restart.
    return QString::fromLatin1(
        QCryptographicHash::hash(("pw:" + id).toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

QString connectionString(const QString& engine, const QString& user, const QString& password, const QString& host,
                         int port, const QString& database)
{
    const QString auth = QString::fromUtf8(QUrl::toPercentEncoding(user)) + QLatin1Char(':')
        + QString::fromUtf8(QUrl::toPercentEncoding(password));
    const QString at = QStringLiteral("%1://%2@%3:%4").arg(scheme(engine), auth, host).arg(port);
    // Redis gets no database name in its URL, and detail() leaves it out of the connection for the
    // same engine.
    if (engine == QLatin1String("redis"))
        return at;
    // authSource tells MongoDB to check the user against the admin database instead of the one in
    // the path.
    if (engine == QLatin1String("mongodb"))
        return at + QLatin1Char('/') + database + QStringLiteral("?authSource=admin");
    if (engine == QLatin1String("mysql"))
        return at + QLatin1Char('/') + database;
    // The fallback for PostgreSQL and unlisted engines; sslmode=require makes the client refuse an
    // unencrypted connection.
    return at + QLatin1Char('/') + database + QStringLiteral("?sslmode=require");
}

} // namespace

void DatabaseState::load(CanvasState& canvasState)
{
    // Only the address is kept, so canvasState must outlive this object.
    canvas = &canvasState;
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/databases.json")).value(QStringLiteral("databases")).toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        Extra e;
        e.nodeId = o.value(QStringLiteral("nodeId")).toString();
        e.nodeName = o.value(QStringLiteral("nodeName")).toString();
        e.host = o.value(QStringLiteral("host")).toString();
        e.user = o.value(QStringLiteral("user")).toString();
        e.password = o.value(QStringLiteral("password")).toString();
        e.database = o.value(QStringLiteral("database")).toString();
        e.settings = o.value(QStringLiteral("settings")).toObject();
        e.extraEnv = o.value(QStringLiteral("env")).toObject();
        e.users = o.value(QStringLiteral("users")).toArray();
        // New users are numbered after the loaded ones: with two loaded, the next is number 3.
        e.nextUser = int(e.users.size()) + 1;
        // The keys of the resource have to be database ids, because extra() searches by the
        // record's id.
        extras.insert(it.key(), e);
    }
}

// Lower-cased so that "MySQL" matches the comparisons here; a record without a dbType counts as
// PostgreSQL.
QString DatabaseState::engine(const QJsonObject& record)
{
    const QString t = record.value(QStringLiteral("dbType")).toString().toLower();
    return t.isEmpty() ? QStringLiteral("postgresql") : t;
}

std::optional<QJsonObject> DatabaseState::find(const QString& ws, const QString& slug) const
{
    const CanvasDatabase* d = canvas ? canvas->database(ws, slug) : nullptr;
    if (!d)
        return std::nullopt;
    // A snapshot: changing the returned object does not change the canvas. Use rename() or
    // setStatus() for that.
    return d->toJson();
}

// Returns the stored details, so changes through the reference last. The reference points into the
// hash, so do not hold it across a call that may add or remove another database's details.
DatabaseState::Extra& DatabaseState::extra(const QJsonObject& record)
{
    const QString id = record.value(QStringLiteral("id")).toString();
    auto it = extras.find(id);
    if (it != extras.end())
        return *it;
    // A database made after start-up: details from its record.
    const QString slug = record.value(QStringLiteral("slug")).toString();
    const QString eng = engine(record);
    Extra e;
    e.nodeId = QStringLiteral("node-") + id;
    e.nodeName = QStringLiteral("db-node-") + slug;
    e.host = slug + QStringLiteral(".db.bremlo.example");
    // Cut first, then dashes become underscores, since an unquoted SQL name cannot hold a dash:
    // "orders-db-production" gives the user "orders_db_produc" and, with the longer limit below,
    // the database "orders_db_production". Redis calls its built-in user "default".
    e.user = eng == QLatin1String("redis") ? QStringLiteral("default") : slug.left(16).replace(QLatin1Char('-'), QLatin1Char('_'));
    e.password = madePassword(id);
    e.database = slug.left(32).replace(QLatin1Char('-'), QLatin1Char('_'));
    e.settings = QJsonObject{{"maxConnections", 100}, {"memoryLimitMB", 512}, {"cpuLimit", 0.5}, {"privateOnly", false}};
    // The reference is to the copy in the hash, not to the local e. The details are built just
    // once, so a later change of slug leaves host, user and database name as they are.
    return *extras.insert(id, e);
}

std::optional<QJsonObject> DatabaseState::detail(const QString& ws, const QString& slug)
{
    const std::optional<QJsonObject> found = find(ws, slug);
    if (!found)
        return std::nullopt;
    const QJsonObject& r = *found;
    // May create the details, which is why detail() is not const. Nothing further down touches
    // extras, so the reference holds to the end.
    const Extra& e = extra(r);
    const QString eng = engine(r);
    // The record's own port wins over the engine's default. The URL, the connection and the
    // variables all use this one value, so they agree.
    const int port = r.contains(QStringLiteral("port")) ? r.value(QStringLiteral("port")).toInt() : defaultPort(eng);
    const QString url = connectionString(eng, e.user, e.password, e.host, port, e.database);

    QJsonObject connection{{"host", e.host}, {"port", port}, {"user", e.user}, {"password", e.password},
                           {"connectionString", url}};
    if (eng != QLatin1String("redis"))
        connection.insert(QStringLiteral("database"), e.database);

    // The variables services use to reach the database, then its own ones.
    QJsonObject env;
    // Environment variables are text, so the port goes in as a string here but stays a number in
    // the connection.
    const QString p = QString::number(port);
    if (eng == QLatin1String("mysql")) {
        env = {{"MYSQL_URL", url},           {"MYSQL_HOST", e.host},      {"MYSQL_PORT", p},
               {"MYSQL_USER", e.user},       {"MYSQL_PASSWORD", e.password}, {"MYSQL_DATABASE", e.database}};
    } else if (eng == QLatin1String("mongodb")) {
        env = {{"MONGO_URL", url}, {"MONGO_HOST", e.host}, {"MONGO_PORT", p}, {"MONGO_INITDB_ROOT_USERNAME", e.user},
               {"MONGO_INITDB_ROOT_PASSWORD", e.password}};
    } else if (eng == QLatin1String("redis")) {
        env = {{"REDIS_URL", url}, {"REDIS_HOST", e.host}, {"REDIS_PORT", p}, {"REDIS_PASSWORD", e.password}};
    } else {
        env = {{"DATABASE_URL", url}, {"PGHOST", e.host},       {"PGPORT", p},
               {"PGUSER", e.user},    {"PGPASSWORD", e.password}, {"PGDATABASE", e.database}};
    }
    // Added last, so one of the database's own variables replaces a built one of the same name.
    for (auto it = e.extraEnv.begin(); it != e.extraEnv.end(); ++it)
        env.insert(it.key(), it.value());

    QJsonObject d{{"id", r.value(QStringLiteral("id"))},
                  {"name", r.value(QStringLiteral("name"))},
                  {"slug", r.value(QStringLiteral("slug"))},
                  {"port", port},
                  {"nodeId", e.nodeId},
                  {"nodeName", e.nodeName},
                  {"settings", e.settings},
                  {"connection", connection},
                  {"environmentVariables", env}};
    // Optional members are copied only when they have a value, so the answer leaves the key out
    // instead of sending null.
    for (const char* key : {"status", "dbType", "dbVersion", "countryCode", "createdAt"}) {
        const QJsonValue v = r.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull())
            d.insert(QLatin1String(key), v);
    }
    return QJsonObject{{"database", d}};
}

// Changes the name alone. The slug stays, so the database is still found under the old one.
bool DatabaseState::rename(const QString& ws, const QString& slug, const QString& name)
{
    return canvas && canvas->updateDatabase(ws, slug, [&](CanvasDatabase& d) { d.name = name; });
}

// The text also decides the live figures: CanvasState::stats() skips a database set to
// "migrating", for instance, until it is "running" again.
bool DatabaseState::setStatus(const QString& ws, const QString& slug, const QString& status)
{
    return canvas && canvas->updateDatabase(ws, slug, [&](CanvasDatabase& d) { d.status = status; });
}

bool DatabaseState::setPrivateOnly(const QString& ws, const QString& slug, bool on)
{
    const std::optional<QJsonObject> r = find(ws, slug);
    if (!r)
        return false;
    extra(*r).settings.insert(QStringLiteral("privateOnly"), on);
    return true;
}

bool DatabaseState::setResources(const QString& ws, const QString& slug, const QJsonObject& settings)
{
    const std::optional<QJsonObject> r = find(ws, slug);
    if (!r)
        return false;
    // A reference, so the inserts reach the stored settings. Keys that are not given keep their
    // value: passing just cpuLimit leaves memoryLimitMB alone.
    QJsonObject& s = extra(*r).settings;
    for (auto it = settings.begin(); it != settings.end(); ++it)
        s.insert(it.key(), it.value());
    return true;
}

bool DatabaseState::remove(const QString& ws, const QString& slug)
{
    const std::optional<QJsonObject> r = find(ws, slug);
    if (!r)
        return false;
    // find() succeeded, so canvas is not null. r is a copy and still has the id once the canvas
    // record is gone; the details go too, or they would stay behind with no database.
    canvas->removeDatabase(ws, slug);
    extras.remove(r->value(QStringLiteral("id")).toString());
    return true;
}

bool DatabaseState::move(const QString& ws, const QString& slug, const QString& toWs)
{
    // The id stays, and with it the details.
    return canvas && canvas->moveDatabase(ws, slug, toWs);
}

QJsonObject DatabaseState::addUser(const QJsonObject& record, const QString& label)
{
    Extra& e = extra(record);
    const QString eng = engine(record);
    // The number is used up for good, so removing a user does not hand its number to the next one.
    const int n = e.nextUser++;
    const QString slug = record.value(QStringLiteral("slug")).toString();
    // For the slug "orders-db" and number 3 this is "ro_orders_db_3". replace() works in place,
    // hence the copy of slug.
    const QString username = QStringLiteral("ro_%1_%2").arg(QString(slug).replace(QLatin1Char('-'), QLatin1Char('_'))).arg(n);
    // Hashing the database's password with the number gives each user a different text; 20 hex
    // digits are kept.
    const QString password = QString::fromLatin1(
        QCryptographicHash::hash((e.password + QString::number(n)).toUtf8(), QCryptographicHash::Sha256).toHex().left(20));
    const int port = record.contains(QStringLiteral("port")) ? record.value(QStringLiteral("port")).toInt() : defaultPort(eng);
    // The id, such as "ru-<database id>-3", is what removeUser() looks for. Host, port and URL are
    // stored as they are now and do not follow later changes.
    QJsonObject u{{"id", QStringLiteral("ru-%1-%2").arg(record.value(QStringLiteral("id")).toString()).arg(n)},
                  {"username", username},
                  {"readOnly", true},
                  {"createdAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                  {"host", e.host},
                  {"port", port},
                  {"database", e.database},
                  {"connectionString", connectionString(eng, username, password, e.host, port, e.database)}};
    if (!label.isEmpty())
        u.insert(QStringLiteral("label"), label);
    e.users.append(u);
    // The password is in the entry just as part of connectionString, with no field of its own.
    return u;
}

bool DatabaseState::removeUser(const QJsonObject& record, const QString& userId)
{
    Extra& e = extra(record);
    for (qsizetype i = 0; i < e.users.size(); ++i) {
        if (e.users.at(i).toObject().value(QStringLiteral("id")).toString() == userId) {
            // Returning right after the removal matters, since the later entries have moved down
            // by one and i no longer fits.
            e.users.removeAt(i);
            return true;
        }
    }
    return false;
}

} // namespace lp
