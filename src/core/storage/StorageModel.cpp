/*
 * Keeps the state behind a service's storage volumes: the list read from the API, the form for a
 * new volume, and usage, snapshots and access passwords filed by volume id. load() replaces the
 * list, and detailsFor() then adds usage and snapshots for an active volume, once until the next
 * successful load. An action sends its request and settles in the reply, where a failure fills
 * m_problem and leaves the stored data alone. Several actions reload the list after success and
 * hold their busy mark until that reload ends. actionFinished carries a key naming the action that
 * ended. An Ask describes an action awaiting confirmation: the static functions word it and run()
 * carries it out.
 */
#include "core/storage/StorageModel.h"

#include "core/API.h"
#include "core/Fmt.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/paths/StoragePaths.h"
#include "core/serviceconfig/SFNet.h"

#include <cmath>

// ---- rules -----------------------------------------------------------------

QString StorageModel::Ask::id() const
{
    // The prefix keeps two questions about the same object apart: for a volume with id 7, deleting
    // gives "dv:7" and disabling access gives "da:7". A snapshot question without a snapshot
    // yields the bare prefix.
    switch (kind) {
    case Kind::DeleteVolume: return QStringLiteral("dv:") + volume.id;
    case Kind::DisableAccess: return QStringLiteral("da:") + volume.id;
    case Kind::Restore: return QStringLiteral("rs:") + (snapshot ? snapshot->id : QString());
    case Kind::DeleteSnapshot: return QStringLiteral("ds:") + (snapshot ? snapshot->id : QString());
    }
    return {};
}

QString StorageModel::ownerMessage()
{
    return QStringLiteral("Owner must be \"uid\" or \"uid:gid\" (numbers), or empty.");
}

// There are two layers of optional. An empty outer one means the text is invalid; a filled outer
// one with an empty inner one means no owner was given, which is valid. So "1000" gives uid and
// gid 1000, "1000:50" gives 1000 and 50, "" gives no owner, and "1000:" is invalid.
std::optional<std::optional<StorageModel::OwnerIds>> StorageModel::parseOwner(const QString& text)
{
    const QString t = Text::trimHorizontal(text);
    if (t.isEmpty())
        return std::optional<OwnerIds>();
    // Empty parts are kept so that a missing number on either side of the colon shows up as an
    // empty piece and is refused, rather than vanishing and making ":50" look like "50".
    const QStringList pieces = t.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (pieces.size() < 1 || pieces.size() > 2)
        return std::nullopt;
    for (const QString& p : pieces) {
        if (p.isEmpty())
            return std::nullopt;
        // Checking for ASCII digits first rules out signs and inner spaces, which the number
        // conversion alone could accept: "+5" and "-1" both stop here.
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
    }
    bool ok = false;
    // All digits is not enough: a uid too large for a signed 64-bit number fails the conversion
    // and makes the whole text invalid.
    const qint64 uid = pieces.at(0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // With no second piece the group takes the user's number.
    qint64 gid = uid;
    if (pieces.size() == 2) {
        bool okGid = false;
        const qint64 g = pieces.at(1).toLongLong(&okGid);
        if (okGid)
            gid = g;
    }
    // Wrapping the ids in the inner optional type fills both layers, so the caller can tell this
    // from the "no owner" result above.
    return std::optional<OwnerIds>(OwnerIds{uid, gid});
}

// Accepts text that can go into a shell command without quoting: ASCII letters, digits, dot,
// hyphen and underscore. Spaces, quotes, semicolons and letters outside ASCII fail, and so does
// empty text.
bool StorageModel::isPlainField(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-')
            || c == QLatin1Char('_');
        if (!plain)
            return false;
    }
    // A leading "-" would read as an option of the command.
    return !text.startsWith(QLatin1Char('-'));
}

// Builds the command line shown for a volume's login, or nothing when a part is missing or not
// plain. With host box1, port 2222 and user u it gives "sftp -P 2222 u@box1"; with protocol "ftp"
// and port 21 it gives "ftp box1 21".
std::optional<QString> StorageModel::accessCommand(const std::optional<SFVolume::Access>& access)
{
    const QString host = access ? access->host.value_or(QString()) : QString();
    const QString user = access ? access->username.value_or(QString()) : QString();
    const QString port = access && access->port ? QString::number(*access->port) : QString();
    const bool ftp = access && access->proto && *access->proto == QLatin1String("ftp");
    // A missing access record or host has become an empty string by now, which isPlainField
    // refuses. The port comes from a number, so being present is all it has to prove.
    if (!isPlainField(host) || !access || !access->port)
        return std::nullopt;
    // The ftp form carries no user name, so it returns before the user is checked. A protocol that
    // is absent or is anything but exactly "ftp" falls through to sftp.
    if (ftp)
        return QStringLiteral("ftp ") + host + QLatin1Char(' ') + port;
    if (!isPlainField(user))
        return std::nullopt;
    return QStringLiteral("sftp -P ") + port + QLatin1Char(' ') + user + QLatin1Char('@') + host;
}

QString StorageModel::askTitle(const std::optional<Ask>& ask)
{
    if (!ask)
        return {};
    switch (ask->kind) {
    case Ask::Kind::DeleteVolume: return QStringLiteral("Delete volume \"") + ask->volume.name + QStringLiteral("\"?");
    case Ask::Kind::DisableAccess:
        return QStringLiteral("Disable SFTP access to \"") + ask->volume.name + QStringLiteral("\"?");
    case Ask::Kind::Restore: return QStringLiteral("Restore this snapshot?");
    case Ask::Kind::DeleteSnapshot: return QStringLiteral("Delete this snapshot?");
    }
    return {};
}

QString StorageModel::askMessage(const Ask& ask)
{
    switch (ask.kind) {
    case Ask::Kind::DeleteVolume: return QStringLiteral("All data on it will be lost.");
    case Ask::Kind::DisableAccess:
        return QStringLiteral("The current SFTP login stops working. Enabling it again creates a new password.");
    case Ask::Kind::Restore: return QStringLiteral("It replaces the volume contents and restarts the container.");
    case Ask::Kind::DeleteSnapshot:
        // The date is what tells one snapshot from another in this question; an Ask without a
        // snapshot passes an empty date on to the formatter.
        return QStringLiteral("The snapshot from ") + Fmt::stamp(ask.snapshot ? ask.snapshot->createdAt : std::nullopt)
            + QStringLiteral(" is removed and cannot be restored afterwards.");
    }
    return {};
}

QString StorageModel::askButton(const Ask& ask)
{
    switch (ask.kind) {
    case Ask::Kind::DeleteVolume: return QStringLiteral("Delete volume");
    case Ask::Kind::DisableAccess: return QStringLiteral("Disable");
    case Ask::Kind::Restore: return QStringLiteral("Restore");
    case Ask::Kind::DeleteSnapshot: return QStringLiteral("Delete snapshot");
    }
    return {};
}

QString StorageModel::priceText() { return QString::asprintf("$%.2f", pricePerGB); }

// ---- state -------------------------------------------------------------------

StorageModel::StorageModel(const TabContext& ctx, Session* session, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_session(session)
{
}

// The session is dereferenced without a null test, so the model needs a live session before its
// first request. The constructor itself sends nothing; load() has to be called.
const API& StorageModel::api() const { return m_session->api(); }

ApiPath StorageModel::volumePath(const SFVolume& v) const
{
    return StoragePaths::volume(m_ctx.ref.path(), v.id);
}

// A volume with no known size counts as zero, so sizes of 10, unknown and 5 give 15. totalCost
// treats an unknown cost the same way.
double StorageModel::totalGB() const
{
    double sum = 0;
    for (const auto& v : m_volumes)
        sum += v.sizeGB.value_or(0);
    return sum;
}

double StorageModel::totalCost() const
{
    double sum = 0;
    for (const auto& v : m_volumes)
        sum += v.estimatedMonthlyCost.value_or(0);
    return sum;
}

bool StorageModel::anyAccess() const
{
    for (const auto& v : m_volumes)
        if (v.accessOn())
            return true;
    return false;
}

// The first active volume in list order wins, even when inactive ones stand before it. With none
// active the first volume is used, and the result is empty just when the list is. It is a copy, so
// a later load does not change it.
std::optional<SFVolume> StorageModel::primary() const
{
    for (const auto& v : m_volumes)
        if (v.isActive())
            return v;
    if (!m_volumes.isEmpty())
        return m_volumes.first();
    return std::nullopt;
}

// The form keeps the text as typed, and canCreate and create trim it when they read it. The form
// setters emit topChanged instead of calling notify().
void StorageModel::setNameField(const QString& v)
{
    m_name = v;
    emit topChanged();
}
void StorageModel::setMountPathField(const QString& v)
{
    m_mountPath = v;
    emit topChanged();
}
void StorageModel::setSizeField(qint64 v)
{
    // create() sends this value without checking it again, so the range is kept here: 0 becomes 1
    // and 5000 becomes 1000.
    m_sizeGB = std::clamp<qint64>(v, 1, 1000);
    emit topChanged();
}
void StorageModel::setOwnerField(const QString& v)
{
    m_owner = v;
    emit topChanged();
}

// The same conditions that create() tests again before sending. The owner text is not part of
// them; a bad owner is reported by create() itself.
bool StorageModel::canCreate() const
{
    return !m_creating && !Text::trimHorizontal(m_name).isEmpty() && !Text::trimHorizontal(m_mountPath).isEmpty();
}

// ---- requests ----------------------------------------------------------------

void StorageModel::load(std::function<void()> then)
{
    QPointer<StorageModel> self(this);
    const ApiPath path = StoragePaths::volumes(m_ctx.ref.path());
    api().getAside<SFVolumeList>(path, this, [self, then](const Result<SFVolumeList>& r) {
        // A cancelled read leaves the list, the problem text and the loaded mark as they were;
        // loadFinished is not emitted and the continuation does not run.
        if (r.isCancelled())
            return;
        // Success clears m_problem but not m_notice, so the message an action set just before its
        // reload stays. Failure keeps the old volumes beside the error text.
        if (r.ok()) {
            self->m_volumes = r.value().volumes;
            self->m_problem.reset();
            // Usage and snapshots are read per volume as it comes into view
            // (detailsFor), once per load.
            self->m_detailsAsked.clear();
        } else {
            self->m_problem = SFNet::text(r.error(), QStringLiteral("Failed to load volumes"));
        }
        // Set on failure too: it records that an answer came, not that there is data.
        self->m_loaded = true;
        self->notify();
        emit self->loadFinished();
        // The continuation also runs after a failed read. The actions rely on that to drop their
        // busy marks, and it comes last so that it sees the new state.
        if (then)
            then();
    }, ErrorRule::ServiceConfig);
}

void StorageModel::detailsFor(const SFVolume& v)
{
    if (!v.isActive() || m_detailsAsked.contains(v.id))
        return;
    // The id is noted before the requests go out, so calls made while they are pending, for
    // instance on the redraws that notify() sets off, send nothing more. A failed read is
    // therefore not repeated until a successful load clears the set.
    m_detailsAsked.insert(v.id);
    reloadSnaps(v);
    // A failure or a null reply leaves what was there.
    QPointer<StorageModel> self(this);
    const QString id = v.id;
    api().get<std::optional<SFVolumeUsage>>(StoragePaths::usage(volumePath(v)), this,
        [self, id](const Result<std::optional<SFVolumeUsage>>& u) {
            if (u.ok() && u.value()) {
                self->m_usage.insert(id, *u.value());
                self->notify();
            }
        }, ErrorRule::ServiceConfig);
}

void StorageModel::toggleAdd()
{
    m_showAdd = !m_showAdd;
    notify();
}

void StorageModel::closeAdd()
{
    m_showAdd = false;
    notify();
}

void StorageModel::create()
{
    const QString name = Text::trimHorizontal(m_name);
    const QString mount = Text::trimHorizontal(m_mountPath);
    if (name.isEmpty() || mount.isEmpty() || m_creating)
        return;
    QJsonObject body{{"name", name}, {"mountPath", mount}, {"sizeGB", m_sizeGB}};
    // The owner is parsed before the busy mark is set, so bad input can end here with a message
    // and actionFinished, with no request sent and no mark to undo.
    const auto owner = parseOwner(m_owner);
    if (!owner) {
        m_problem = ownerMessage();
        notify();
        emit actionFinished(QStringLiteral("create"));
        return;
    }
    // The outer optional is known to be filled here; this tests the inner one. With no owner
    // given, both keys stay out of the body.
    if (*owner) {
        body.insert(QStringLiteral("ownerUid"), (*owner)->uid);
        body.insert(QStringLiteral("ownerGid"), (*owner)->gid);
    }
    m_creating = true;
    m_problem.reset();
    m_notice.reset();
    notify();
    const ApiPath path = StoragePaths::volumes(m_ctx.ref.path());
    QPointer<StorageModel> self(this);
    // The session, not this model, is passed along with the request, so the reply may find the
    // model gone. The QPointer then reads null and the handler must leave before touching a
    // member. The other changing requests follow the same pattern.
    api().call<HttpReply>(path, QStringLiteral("POST"), body, m_session, [self, path](const HttpResult& r) {
        if (!self)
            return;
        // A transport error is carried over into the decoded type, so a failed request and a
        // successful reply with an unusable body share the one failure branch below.
        Result<SFRemounted> d = r.ok() ? API::decodeBody<SFRemounted>(path, r.value().body, true)
                                       : Result<SFRemounted>(r.error());
        if (!d.ok()) {
            self->m_problem = SFNet::text(d.error(), QStringLiteral("Failed to create volume"));
            self->m_creating = false;
            self->notify();
            emit self->actionFinished(QStringLiteral("create"));
            return;
        }
        // A reply that does not say whether it remounted counts as not remounted, so the user is
        // told to do it.
        self->m_notice = d.value().remounted.value_or(false)
            ? QStringLiteral("Volume created and mounted into the running service.")
            : QStringLiteral("Volume created. Click \"Remount\" or redeploy to mount it.");
        // The form is closed and reset on success alone; after a failure the entries are still
        // there for another try.
        self->m_showAdd = false;
        self->m_name.clear();
        self->m_owner.clear();
        self->m_mountPath = QStringLiteral("/data");
        self->m_sizeGB = 1;
        self->notify();
        // m_creating stays set through the reload, which keeps canCreate() false until the list
        // has been read again.
        self->load([self] {
            self->m_creating = false;
            self->notify();
            emit self->actionFinished(QStringLiteral("create"));
        });
    }, ErrorRule::ServiceConfig);
}

// The path and id are copied before sending because the volume passed in may sit in a list that a
// load replaces before the reply arrives.
void StorageModel::deleteVolume(const SFVolume& v)
{
    m_busyId = v.id;
    m_problem.reset();
    m_notice.reset();
    notify();
    const ApiPath path = volumePath(v);
    const QString id = v.id;
    QPointer<StorageModel> self(this);
    api().call<HttpReply>(path, QStringLiteral("DELETE"), std::nullopt, m_session, [self, path, id](const HttpResult& r) {
        if (!self)
            return;
        Result<SFRemounted> d = r.ok() ? API::decodeBody<SFRemounted>(path, r.value().body, true)
                                       : Result<SFRemounted>(r.error());
        if (!d.ok()) {
            self->m_problem = SFNet::text(d.error(), QStringLiteral("Failed to delete volume"));
            self->m_busyId.reset();
            self->notify();
            emit self->actionFinished(QStringLiteral("delete"));
            return;
        }
        self->m_notice = d.value().remounted.value_or(false)
            ? QStringLiteral("Volume deleted and unmounted.")
            : QStringLiteral("Volume deleted. It unmounts on the next deploy.");
        // A password and its revealed mark are filed by volume id, so they are dropped along with
        // the volume.
        self->m_passwords.remove(id);
        self->m_revealed.remove(id);
        self->notify();
        self->load([self] {
            self->m_busyId.reset();
            self->notify();
            emit self->actionFinished(QStringLiteral("delete"));
        });
    }, ErrorRule::ServiceConfig);
}

void StorageModel::remount()
{
    // A second call while one is running does nothing, not even clear the messages. The mark
    // covers both the request and the reload after it.
    if (m_remounting)
        return;
    m_remounting = true;
    m_problem.reset();
    m_notice.reset();
    notify();
    QPointer<StorageModel> self(this);
    api().call<HttpReply>(StoragePaths::remount(m_ctx.ref.path()), QStringLiteral("POST"), std::nullopt, m_session,
                [self](const HttpResult& r) {
                    if (!self)
                        return;
                    if (!r.ok()) {
                        self->m_problem = SFNet::text(r.error(), QStringLiteral("Failed to remount"));
                        self->m_remounting = false;
                        self->notify();
                        emit self->actionFinished(QStringLiteral("remount"));
                        return;
                    }
                    self->m_notice = QStringLiteral("Volumes remounted into the running service.");
                    self->notify();
                    self->load([self] {
                        self->m_remounting = false;
                        self->notify();
                        emit self->actionFinished(QStringLiteral("remount"));
                    });
                }, ErrorRule::ServiceConfig);
}

void StorageModel::toggleAccess(const SFVolume& v, bool enabled)
{
    m_busyId = v.id;
    m_problem.reset();
    notify();
    // Enabling asks for sftp whatever was used before. Disabling names the protocol the volume has
    // now, so an ftp login is switched off as ftp.
    QString proto = QStringLiteral("sftp");
    if (!enabled && v.access && v.access->proto)
        proto = *v.access->proto;
    const QJsonObject body{{"enabled", enabled}, {"protocol", proto}};
    const ApiPath path = StoragePaths::access(volumePath(v));
    const QString id = v.id;
    QPointer<StorageModel> self(this);
    api().call<HttpReply>(path, QStringLiteral("POST"), body, m_session, [self, path, id, enabled](const HttpResult& r) {
        if (!self)
            return;
        Result<SFAccessReply> d = r.ok() ? API::decodeBody<SFAccessReply>(path, r.value().body, true)
                                         : Result<SFAccessReply>(r.error());
        if (!d.ok()) {
            self->m_problem = SFNet::text(d.error(), QStringLiteral("Failed to update access"));
            self->m_busyId.reset();
            self->notify();
            emit self->actionFinished(QStringLiteral("access"));
            return;
        }
        // The password is taken from the reply to this request and kept in m_passwords, because
        // the reload below replaces the volume list. It is looked for when enabling; disabling
        // leaves this empty.
        std::optional<QString> password;
        if (enabled && d.value().volume && d.value().volume->access)
            password = d.value().volume->access->password;
        // Clearing the revealed mark first means a new password does not inherit the shown state
        // of the old one. Without a password in the reply the stored one is removed, as it may no
        // longer match the login.
        self->m_revealed.remove(id);
        if (password && !password->isEmpty())
            self->m_passwords.insert(id, *password);
        else
            self->m_passwords.remove(id);
        self->load([self] {
            self->m_busyId.reset();
            self->notify();
            emit self->actionFinished(QStringLiteral("access"));
        });
    }, ErrorRule::ServiceConfig);
}

// Carries out a confirmed question. The two snapshot actions need the snapshot in the Ask and do
// nothing without it.
void StorageModel::run(const Ask& a)
{
    switch (a.kind) {
    case Ask::Kind::DeleteVolume: deleteVolume(a.volume); break;
    case Ask::Kind::DisableAccess: toggleAccess(a.volume, false); break;
    case Ask::Kind::Restore:
        if (a.snapshot)
            restore(a.volume, *a.snapshot);
        break;
    case Ask::Kind::DeleteSnapshot:
        if (a.snapshot)
            deleteSnapshot(a.volume, *a.snapshot);
        break;
    }
}

// ---- snapshots ---------------------------------------------------------------

QString StorageModel::nextSnapshotLabel(const SFVolume& v, const QDateTime& now)
{
    if (!v.isDaily())
        return QStringLiteral("\u2014");
    const auto last = Fmt::date(v.lastSnapshotAt);
    if (!last)
        return QStringLiteral("after first run");
    const qint64 remaining = now.secsTo(last->addSecs(86400));
    if (remaining <= 0)
        return QStringLiteral("due now");
    return QStringLiteral("in %1h %2m").arg(remaining / 3600).arg((remaining % 3600) / 60);
}

// The common ending of the snapshot, schedule, retention and download actions. Without a problem
// it leaves m_problem alone instead of clearing it, so an error from the reload just before stays
// visible.
void StorageModel::report(const QString& key, const std::optional<QString>& problem)
{
    if (problem)
        m_problem = *problem;
    notify();
    emit actionFinished(key);
}

void StorageModel::reloadSnaps(const SFVolume& v, std::function<void()> then)
{
    const QString id = v.id;
    api().getAside<std::optional<SFSnapshotList>>(StoragePaths::snapshots(volumePath(v)), this,
                                              [this, id, then](const Result<std::optional<SFSnapshotList>>& r) {
                                                  if (r.isCancelled())
                                                      return;
                                                  // The old list is kept on failure, but the
                                                  // continuation still runs: snapshotNow() clears its
                                                  // busy mark there.
                                                  if (!r.ok()) {
                                                      if (then)
                                                          then();
                                                      return;
                                                  }
                                                  const auto& list = r.value();
                                                  // Unlike usage, a null reply counts as an answer
                                                  // here and stores an empty list in place of the old
                                                  // one.
                                                  m_snaps.insert(id, list ? list->snapshots.value_or(QList<SFSnapshot>())
                                                                          : QList<SFSnapshot>());
                                                  notify();
                                                  emit actionFinished(QStringLiteral("snaps"));
                                                  if (then)
                                                      then();
                                              }, ErrorRule::ServiceConfig);
}

void StorageModel::setDaily(const SFVolume& v, bool on)
{
    QJsonObject body;
    // Turning the schedule off sends an explicit JSON null, so the body names the field in both
    // cases instead of being empty.
    body.insert(QStringLiteral("snapshotSchedule"), on ? QJsonValue(QStringLiteral("daily")) : QJsonValue(QJsonValue::Null));
    QPointer<StorageModel> self(this);
    api().call<HttpReply>(volumePath(v), QStringLiteral("PATCH"), body, m_session, [self](const HttpResult& r) {
        if (!self)
            return;
        if (!r.ok())
            return self->report(QStringLiteral("schedule"), SFNet::text(r.error(), QStringLiteral("failed")));
        self->load([self] { self->report(QStringLiteral("schedule"), std::nullopt); });
    }, ErrorRule::ServiceConfig);
}

void StorageModel::snapshotNow(const SFVolume& v)
{
    // One id is held for snapshot creation, restore and download alike, so the latest of them to
    // start decides which volume is marked.
    m_snapBusy = v.id;
    notify();
    QPointer<StorageModel> self(this);
    api().call<HttpReply>(StoragePaths::snapshots(volumePath(v)), QStringLiteral("POST"), std::nullopt, m_session,
                [self, v](const HttpResult& r) {
                    if (!self)
                        return;
                    if (!r.ok()) {
                        self->m_snapBusy.reset();
                        return self->report(QStringLiteral("snapshot"), SFNet::text(r.error(), QStringLiteral("snapshot failed")));
                    }
                    // The platform takes a moment to list the new snapshot.
                    Timers::current()->after(snapshotReloadMs, self.data(), [self, v] {
                        self->reloadSnaps(v, [self] {
                            self->m_snapBusy.reset();
                            self->report(QStringLiteral("snapshot"), std::nullopt);
                        });
                    });
                }, ErrorRule::ServiceConfig);
}

void StorageModel::restore(const SFVolume& v, const SFSnapshot& s)
{
    m_snapBusy = v.id;
    notify();
    QPointer<StorageModel> self(this);
    api().call<HttpReply>(StoragePaths::snapshotRestore(volumePath(v), s.id),
                QStringLiteral("POST"), std::nullopt, m_session, [self](const HttpResult& r) {
                    if (!self)
                        return;
                    // The mark is dropped for either outcome as soon as the request is answered.
                    // The notice says "started" because the reply is not followed by any check
                    // that the restore has ended.
                    self->m_snapBusy.reset();
                    if (!r.ok())
                        return self->report(QStringLiteral("restore"), SFNet::text(r.error(), QStringLiteral("restore failed")));
                    self->m_notice = QStringLiteral("Snapshot restore started \u2014 the container will restart.");
                    self->report(QStringLiteral("restore"), std::nullopt);
                }, ErrorRule::ServiceConfig);
}

void StorageModel::deleteSnapshot(const SFVolume& v, const SFSnapshot& s)
{
    QPointer<StorageModel> self(this);
    const QString vid = v.id;
    const QString sid = s.id;
    api().call<HttpReply>(StoragePaths::snapshot(volumePath(v), s.id), QStringLiteral("DELETE"),
                std::nullopt, m_session, [self, vid, sid](const HttpResult& r) {
                    if (!self)
                        return;
                    if (!r.ok())
                        return self->report(QStringLiteral("deleteSnapshot"),
                                            SFNet::text(r.error(), QStringLiteral("Could not delete the snapshot.")));
                    // The snapshot is taken out of the list already held, with no new read.
                    // Testing for the volume first keeps the index operator from creating an empty
                    // entry for one whose snapshots were not read.
                    if (self->m_snaps.contains(vid)) {
                        QList<SFSnapshot>& list = self->m_snaps[vid];
                        list.removeIf([&](const SFSnapshot& x) { return x.id == sid; });
                    }
                    self->report(QStringLiteral("deleteSnapshot"), std::nullopt);
                }, ErrorRule::ServiceConfig);
}

void StorageModel::saveRetention(const SFVolume& v, qint64 days)
{
    // Clamped here as well as in the edit functions, so a value passed in directly is also held to
    // 1 to 90 days.
    days = std::clamp<qint64>(days, 1, 90);
    QPointer<StorageModel> self(this);
    api().call<HttpReply>(volumePath(v), QStringLiteral("PATCH"), QJsonObject{{"snapshotRetention", days}}, m_session,
                [self](const HttpResult& r) {
                    if (!self)
                        return;
                    if (!r.ok())
                        return self->report(QStringLiteral("retention"), SFNet::text(r.error(), QStringLiteral("failed")));
                    // The edit closes once the server has accepted the value, before the reload.
                    // After a failure it stays open with the number entered.
                    self->m_retentionEdit.reset();
                    self->notify();
                    self->load([self] { self->report(QStringLiteral("retention"), std::nullopt); });
                }, ErrorRule::ServiceConfig);
}

// Opens the retention edit with a starting value, or closes it when given none. The value is held
// to 1 to 90, so 400 becomes 90.
void StorageModel::setRetentionEdit(std::optional<qint64> days)
{
    m_retentionEdit = days ? std::optional<qint64>(std::clamp<qint64>(*days, 1, 90)) : std::nullopt;
    notify();
}

void StorageModel::editRetention(qint64 days)
{
    // Changes the value of an edit already open; a late call after it was closed must not open it
    // again.
    if (m_retentionEdit)
        m_retentionEdit = std::clamp<qint64>(days, 1, 90);
}

void StorageModel::setRevealed(const QString& volumeId, bool shown)
{
    if (shown)
        m_revealed.insert(volumeId);
    else
        m_revealed.remove(volumeId);
}

void StorageModel::downloadStarted(const QString& volumeId)
{
    // The volume's "Snapshot now" spinner is the sign of the download.
    m_snapBusy = volumeId;
    notify();
}

void StorageModel::downloadEnded(const QString& fileName, const std::optional<QString>& problem)
{
    // The mark goes first so that both outcomes release it. On failure the notice is left
    // unchanged and report() shows the problem.
    m_snapBusy.reset();
    if (problem)
        return report(QStringLiteral("download"), problem);
    m_notice = QStringLiteral("Snapshot saved to ") + fileName + QStringLiteral(".");
    report(QStringLiteral("download"), std::nullopt);
}

void StorageModel::toggleAllSnaps(const QString& volumeId)
{
    // remove() tells whether the id was there, so one call both tests and clears it, and the
    // insert happens just when it was absent.
    if (!m_allSnaps.remove(volumeId))
        m_allSnaps.insert(volumeId);
    notify();
}
