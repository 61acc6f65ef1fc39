#include "user/tabs/storage/StorageTab.h"

#include "core/Fmt.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "kit/FileChooser.h"
#include "user/tabs/storage/SFFileBrowser.h"
#include "user/tabs/storage/SFFileName.h"
#include "user/tabs/storage/SFTransfer.h"

#include <QFileInfo>
#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/paths/StoragePaths.h"
#include "core/serviceconfig/SFNet.h"
#include "kit/Confirmer.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/Stat.h"
#include "kit/frames/Card.h"
#include "kit/frames/TabScroll.h"
#include "user/tabs/serviceconfig/SFControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

// ---- rules -----------------------------------------------------------------

QString StorageTab::Ask::id() const
{
    switch (kind) {
    case Kind::DeleteVolume: return QStringLiteral("dv:") + volume.id;
    case Kind::DisableAccess: return QStringLiteral("da:") + volume.id;
    case Kind::Restore: return QStringLiteral("rs:") + (snapshot ? snapshot->id : QString());
    case Kind::DeleteSnapshot: return QStringLiteral("ds:") + (snapshot ? snapshot->id : QString());
    }
    return {};
}

QString StorageTab::ownerMessage()
{
    return QStringLiteral("Owner must be \"uid\" or \"uid:gid\" (numbers), or empty.");
}

std::optional<std::optional<StorageTab::OwnerIds>> StorageTab::parseOwner(const QString& text)
{
    const QString t = Text::trimHorizontal(text);
    if (t.isEmpty())
        return std::optional<OwnerIds>();
    const QStringList pieces = t.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (pieces.size() < 1 || pieces.size() > 2)
        return std::nullopt;
    for (const QString& p : pieces) {
        if (p.isEmpty())
            return std::nullopt;
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
    }
    bool ok = false;
    const qint64 uid = pieces.at(0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    qint64 gid = uid;
    if (pieces.size() == 2) {
        bool okGid = false;
        const qint64 g = pieces.at(1).toLongLong(&okGid);
        if (okGid)
            gid = g;
    }
    return std::optional<OwnerIds>(OwnerIds{uid, gid});
}

bool StorageTab::isPlainField(const QString& text)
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

std::optional<QString> StorageTab::accessCommand(const std::optional<SFVolume::Access>& access)
{
    const QString host = access ? access->host.value_or(QString()) : QString();
    const QString user = access ? access->username.value_or(QString()) : QString();
    const QString port = access && access->port ? QString::number(*access->port) : QString();
    const bool ftp = access && access->proto && *access->proto == QLatin1String("ftp");
    if (!isPlainField(host) || !access || !access->port)
        return std::nullopt;
    if (ftp)
        return QStringLiteral("ftp ") + host + QLatin1Char(' ') + port;
    if (!isPlainField(user))
        return std::nullopt;
    return QStringLiteral("sftp -P ") + port + QLatin1Char(' ') + user + QLatin1Char('@') + host;
}

QString StorageTab::askTitle(const std::optional<Ask>& ask)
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

QString StorageTab::askMessage(const Ask& ask)
{
    switch (ask.kind) {
    case Ask::Kind::DeleteVolume: return QStringLiteral("All data on it will be lost.");
    case Ask::Kind::DisableAccess:
        return QStringLiteral("The current SFTP login stops working. Enabling it again creates a new password.");
    case Ask::Kind::Restore: return QStringLiteral("It replaces the volume contents and restarts the container.");
    case Ask::Kind::DeleteSnapshot:
        return QStringLiteral("The snapshot from ") + Fmt::stamp(ask.snapshot ? ask.snapshot->createdAt : std::nullopt)
            + QStringLiteral(" is removed and cannot be restored afterwards.");
    }
    return {};
}

QString StorageTab::askButton(const Ask& ask)
{
    switch (ask.kind) {
    case Ask::Kind::DeleteVolume: return QStringLiteral("Delete volume");
    case Ask::Kind::DisableAccess: return QStringLiteral("Disable");
    case Ask::Kind::Restore: return QStringLiteral("Restore");
    case Ask::Kind::DeleteSnapshot: return QStringLiteral("Delete snapshot");
    }
    return {};
}

QString StorageTab::priceText() { return QString::asprintf("$%.2f", pricePerGB); }

// ---- state -------------------------------------------------------------------

StorageTab::StorageTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_sessionObj(session), m_loadScope(new RequestScope(this))
{
    build();
    refresh();
}

const API& StorageTab::api() const { return m_sessionObj->api(); }

ApiPath StorageTab::volumePath(const SFVolume& v) const
{
    return StoragePaths::volume(ctx.ref.path(), v.id);
}

double StorageTab::totalGB() const
{
    double sum = 0;
    for (const auto& v : m_volumes)
        sum += v.sizeGB.value_or(0);
    return sum;
}

double StorageTab::totalCost() const
{
    double sum = 0;
    for (const auto& v : m_volumes)
        sum += v.estimatedMonthlyCost.value_or(0);
    return sum;
}

bool StorageTab::anyAccess() const
{
    for (const auto& v : m_volumes)
        if (v.accessOn())
            return true;
    return false;
}

std::optional<SFVolume> StorageTab::primary() const
{
    for (const auto& v : m_volumes)
        if (v.isActive())
            return v;
    if (!m_volumes.isEmpty())
        return m_volumes.first();
    return std::nullopt;
}

void StorageTab::setNameField(const QString& v)
{
    m_name = v;
    refreshTop();
}
void StorageTab::setMountPathField(const QString& v)
{
    m_mountPath = v;
    refreshTop();
}
void StorageTab::setSizeField(qint64 v)
{
    m_sizeGB = std::clamp<qint64>(v, 1, 1000);
    refreshTop();
}
void StorageTab::setOwnerField(const QString& v)
{
    m_owner = v;
    refreshTop();
}

bool StorageTab::canCreate() const
{
    return !m_creating && !Text::trimHorizontal(m_name).isEmpty() && !Text::trimHorizontal(m_mountPath).isEmpty();
}

void StorageTab::showEvent(QShowEvent* event)
{
    TabView::showEvent(event);
    if (!m_loadStarted && !event->spontaneous()) {
        m_loadStarted = true;
        load();
    }
}

// ---- requests ----------------------------------------------------------------

void StorageTab::load(std::function<void()> then)
{
    QPointer<StorageTab> self(this);
    const ApiPath path = StoragePaths::volumes(ctx.ref.path());
    api().get<SFVolumeList>(path, this, [self, then](const Result<SFVolumeList>& r) {
        if (r.isCancelled())
            return;
        if (r.ok()) {
            self->m_volumes = r.value().volumes;
            self->m_problem.reset();
            // Usage of each mounted volume, view-bound; a failure or a null
            // reply leaves what was there.
            for (const SFVolume& v : self->m_volumes) {
                if (!v.isActive())
                    continue;
                self->reloadSnaps(v);
                const QString id = v.id;
                self->api().get<std::optional<SFVolumeUsage>>(StoragePaths::usage(self->volumePath(v)), self.data(),
                    [self, id](const Result<std::optional<SFVolumeUsage>>& u) {
                        if (u.ok() && u.value()) {
                            self->m_usage.insert(id, *u.value());
                            self->refresh();
                        }
                    }, ErrorRule::ServiceConfig);
            }
        } else {
            self->m_problem = SFNet::text(r.error(), QStringLiteral("Failed to load volumes"));
        }
        self->m_loaded = true;
        self->refresh();
        emit self->loadFinished();
        if (then)
            then();
    }, ErrorRule::ServiceConfig);
}

void StorageTab::toggleAdd()
{
    m_showAdd = !m_showAdd;
    refresh();
}

void StorageTab::closeAdd()
{
    m_showAdd = false;
    refresh();
}

void StorageTab::create()
{
    const QString name = Text::trimHorizontal(m_name);
    const QString mount = Text::trimHorizontal(m_mountPath);
    if (name.isEmpty() || mount.isEmpty() || m_creating)
        return;
    QJsonObject body{{"name", name}, {"mountPath", mount}, {"sizeGB", m_sizeGB}};
    const auto owner = parseOwner(m_owner);
    if (!owner) {
        m_problem = ownerMessage();
        refresh();
        emit actionFinished(QStringLiteral("create"));
        return;
    }
    if (*owner) {
        body.insert(QStringLiteral("ownerUid"), (*owner)->uid);
        body.insert(QStringLiteral("ownerGid"), (*owner)->gid);
    }
    m_creating = true;
    m_problem.reset();
    m_notice.reset();
    refresh();
    const ApiPath path = StoragePaths::volumes(ctx.ref.path());
    QPointer<StorageTab> self(this);
    api().call<HttpReply>(path, QStringLiteral("POST"), body, m_sessionObj, [self, path](const HttpResult& r) {
        if (!self)
            return;
        Result<SFRemounted> d = r.ok() ? API::decodeBody<SFRemounted>(path, r.value().body, true)
                                       : Result<SFRemounted>(r.error());
        if (!d.ok()) {
            self->m_problem = SFNet::text(d.error(), QStringLiteral("Failed to create volume"));
            self->m_creating = false;
            self->refresh();
            emit self->actionFinished(QStringLiteral("create"));
            return;
        }
        self->m_notice = d.value().remounted.value_or(false)
            ? QStringLiteral("Volume created and mounted into the running service.")
            : QStringLiteral("Volume created. Click \"Remount\" or redeploy to mount it.");
        self->m_showAdd = false;
        self->m_name.clear();
        self->m_owner.clear();
        self->m_mountPath = QStringLiteral("/data");
        self->m_sizeGB = 1;
        self->refresh();
        self->load([self] {
            self->m_creating = false;
            self->refresh();
            emit self->actionFinished(QStringLiteral("create"));
        });
    }, ErrorRule::ServiceConfig);
}

void StorageTab::deleteVolume(const SFVolume& v)
{
    m_busyId = v.id;
    m_problem.reset();
    m_notice.reset();
    refresh();
    const ApiPath path = volumePath(v);
    const QString id = v.id;
    QPointer<StorageTab> self(this);
    api().call<HttpReply>(path, QStringLiteral("DELETE"), std::nullopt, m_sessionObj, [self, path, id](const HttpResult& r) {
        if (!self)
            return;
        Result<SFRemounted> d = r.ok() ? API::decodeBody<SFRemounted>(path, r.value().body, true)
                                       : Result<SFRemounted>(r.error());
        if (!d.ok()) {
            self->m_problem = SFNet::text(d.error(), QStringLiteral("Failed to delete volume"));
            self->m_busyId.reset();
            self->refresh();
            emit self->actionFinished(QStringLiteral("delete"));
            return;
        }
        self->m_notice = d.value().remounted.value_or(false)
            ? QStringLiteral("Volume deleted and unmounted.")
            : QStringLiteral("Volume deleted. It unmounts on the next deploy.");
        self->m_passwords.remove(id);
        self->m_revealed.remove(id);
        self->refresh();
        self->load([self] {
            self->m_busyId.reset();
            self->refresh();
            emit self->actionFinished(QStringLiteral("delete"));
        });
    }, ErrorRule::ServiceConfig);
}

void StorageTab::remount()
{
    if (m_remounting)
        return;
    m_remounting = true;
    m_problem.reset();
    m_notice.reset();
    refresh();
    QPointer<StorageTab> self(this);
    api().call<HttpReply>(StoragePaths::remount(ctx.ref.path()), QStringLiteral("POST"), std::nullopt, m_sessionObj,
                [self](const HttpResult& r) {
                    if (!self)
                        return;
                    if (!r.ok()) {
                        self->m_problem = SFNet::text(r.error(), QStringLiteral("Failed to remount"));
                        self->m_remounting = false;
                        self->refresh();
                        emit self->actionFinished(QStringLiteral("remount"));
                        return;
                    }
                    self->m_notice = QStringLiteral("Volumes remounted into the running service.");
                    self->refresh();
                    self->load([self] {
                        self->m_remounting = false;
                        self->refresh();
                        emit self->actionFinished(QStringLiteral("remount"));
                    });
                }, ErrorRule::ServiceConfig);
}

void StorageTab::toggleAccess(const SFVolume& v, bool enabled)
{
    m_busyId = v.id;
    m_problem.reset();
    refresh();
    QString proto = QStringLiteral("sftp");
    if (!enabled && v.access && v.access->proto)
        proto = *v.access->proto;
    const QJsonObject body{{"enabled", enabled}, {"protocol", proto}};
    const ApiPath path = StoragePaths::access(volumePath(v));
    const QString id = v.id;
    QPointer<StorageTab> self(this);
    api().call<HttpReply>(path, QStringLiteral("POST"), body, m_sessionObj, [self, path, id, enabled](const HttpResult& r) {
        if (!self)
            return;
        Result<SFAccessReply> d = r.ok() ? API::decodeBody<SFAccessReply>(path, r.value().body, true)
                                         : Result<SFAccessReply>(r.error());
        if (!d.ok()) {
            self->m_problem = SFNet::text(d.error(), QStringLiteral("Failed to update access"));
            self->m_busyId.reset();
            self->refresh();
            emit self->actionFinished(QStringLiteral("access"));
            return;
        }
        std::optional<QString> password;
        if (enabled && d.value().volume && d.value().volume->access)
            password = d.value().volume->access->password;
        self->m_revealed.remove(id);
        if (password && !password->isEmpty())
            self->m_passwords.insert(id, *password);
        else
            self->m_passwords.remove(id);
        self->load([self] {
            self->m_busyId.reset();
            self->refresh();
            emit self->actionFinished(QStringLiteral("access"));
        });
    }, ErrorRule::ServiceConfig);
}

void StorageTab::ask(const Ask& a)
{
    QPointer<StorageTab> self(this);
    Confirmer::confirm(this, {askTitle(a), askMessage(a), askButton(a), true}, this, [self, a] {
        if (self)
            self->confirmed(a);
    });
}

void StorageTab::confirmed(const Ask& a)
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

void StorageTab::browse(const SFVolume& v)
{
    if (m_browser)
        return;
    m_browsing = v;
    m_browser = new SFFileBrowser(api(), volumePath(v), v, m_sessionObj, this);
    m_browser->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_browser, &QDialog::finished, this, [this] { m_browsing.reset(); });
    m_browser->open();
}

// ---- snapshots ---------------------------------------------------------------

QString StorageTab::nextSnapshotLabel(const SFVolume& v, const QDateTime& now)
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

QString StorageTab::snapshotFileName(const SFVolume& v, const SFSnapshot& s)
{
    QString name;
    if (s.filename) {
        const QString f = *s.filename;
        name = f.mid(f.lastIndexOf(QLatin1Char('/')) + 1);
    }
    if (name.isEmpty())
        name = v.name + QStringLiteral("-snapshot.tar.gz");
    return SFFileName::safe(name);
}

void StorageTab::report(const QString& key, const std::optional<QString>& problem)
{
    if (problem)
        m_problem = *problem;
    refresh();
    emit actionFinished(key);
}

void StorageTab::reloadSnaps(const SFVolume& v, std::function<void()> then)
{
    const QString id = v.id;
    api().get<std::optional<SFSnapshotList>>(StoragePaths::snapshots(volumePath(v)), this,
                                              [this, id, then](const Result<std::optional<SFSnapshotList>>& r) {
                                                  if (r.isCancelled())
                                                      return;
                                                  if (!r.ok()) {
                                                      if (then)
                                                          then();
                                                      return;
                                                  }
                                                  const auto& list = r.value();
                                                  m_snaps.insert(id, list ? list->snapshots.value_or(QList<SFSnapshot>())
                                                                          : QList<SFSnapshot>());
                                                  refresh();
                                                  emit actionFinished(QStringLiteral("snaps"));
                                                  if (then)
                                                      then();
                                              }, ErrorRule::ServiceConfig);
}

void StorageTab::setDaily(const SFVolume& v, bool on)
{
    QJsonObject body;
    body.insert(QStringLiteral("snapshotSchedule"), on ? QJsonValue(QStringLiteral("daily")) : QJsonValue(QJsonValue::Null));
    QPointer<StorageTab> self(this);
    api().call<HttpReply>(volumePath(v), QStringLiteral("PATCH"), body, m_sessionObj, [self](const HttpResult& r) {
        if (!self)
            return;
        if (!r.ok())
            return self->report(QStringLiteral("schedule"), SFNet::text(r.error(), QStringLiteral("failed")));
        self->load([self] { self->report(QStringLiteral("schedule"), std::nullopt); });
    }, ErrorRule::ServiceConfig);
}

void StorageTab::snapshotNow(const SFVolume& v)
{
    m_snapBusy = v.id;
    refresh();
    QPointer<StorageTab> self(this);
    api().call<HttpReply>(StoragePaths::snapshots(volumePath(v)), QStringLiteral("POST"), std::nullopt, m_sessionObj,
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

void StorageTab::restore(const SFVolume& v, const SFSnapshot& s)
{
    m_snapBusy = v.id;
    refresh();
    QPointer<StorageTab> self(this);
    api().call<HttpReply>(StoragePaths::snapshotRestore(volumePath(v), s.id),
                QStringLiteral("POST"), std::nullopt, m_sessionObj, [self](const HttpResult& r) {
                    if (!self)
                        return;
                    self->m_snapBusy.reset();
                    if (!r.ok())
                        return self->report(QStringLiteral("restore"), SFNet::text(r.error(), QStringLiteral("restore failed")));
                    self->m_notice = QStringLiteral("Snapshot restore started \u2014 the container will restart.");
                    self->report(QStringLiteral("restore"), std::nullopt);
                }, ErrorRule::ServiceConfig);
}

void StorageTab::deleteSnapshot(const SFVolume& v, const SFSnapshot& s)
{
    QPointer<StorageTab> self(this);
    const QString vid = v.id;
    const QString sid = s.id;
    api().call<HttpReply>(StoragePaths::snapshot(volumePath(v), s.id), QStringLiteral("DELETE"),
                std::nullopt, m_sessionObj, [self, vid, sid](const HttpResult& r) {
                    if (!self)
                        return;
                    if (!r.ok())
                        return self->report(QStringLiteral("deleteSnapshot"),
                                            SFNet::text(r.error(), QStringLiteral("Could not delete the snapshot.")));
                    if (self->m_snaps.contains(vid)) {
                        QList<SFSnapshot>& list = self->m_snaps[vid];
                        list.removeIf([&](const SFSnapshot& x) { return x.id == sid; });
                    }
                    self->report(QStringLiteral("deleteSnapshot"), std::nullopt);
                }, ErrorRule::ServiceConfig);
}

void StorageTab::downloadSnapshot(const SFVolume& v, const SFSnapshot& s)
{
    const ApiPath path = StoragePaths::snapshotDownload(volumePath(v), s.id);
    const QString vid = v.id;
    const QString proposed = snapshotFileName(v, s);
    QPointer<StorageTab> self(this);
    FileChooser::current()->chooseSave({proposed, {}}, this, [self, path, vid](const QString& file) {
        if (!self || file.isEmpty())
            return;
        // The volume's "Snapshot now" spinner is the sign of the download.
        self->m_snapBusy = vid;
        self->refresh();
        // The download belongs to the session: it completes even when the
        // tab goes away, and the file is committed only when whole.
        auto* t = SFTransfer::download(self->api(), path, file, self->m_sessionObj);
        QObject::connect(t, &SFTransfer::finished, self.data(), [self, file](const std::optional<APIError>& e) {
            self->m_snapBusy.reset();
            if (e)
                return self->report(QStringLiteral("download"), SFNet::text(*e, QStringLiteral("Download failed")));
            self->m_notice = QStringLiteral("Snapshot saved to ") + QFileInfo(file).fileName() + QStringLiteral(".");
            self->report(QStringLiteral("download"), std::nullopt);
        });
    });
}

void StorageTab::saveRetention(const SFVolume& v, qint64 days)
{
    days = std::clamp<qint64>(days, 1, 90);
    QPointer<StorageTab> self(this);
    api().call<HttpReply>(volumePath(v), QStringLiteral("PATCH"), QJsonObject{{"snapshotRetention", days}}, m_sessionObj,
                [self](const HttpResult& r) {
                    if (!self)
                        return;
                    if (!r.ok())
                        return self->report(QStringLiteral("retention"), SFNet::text(r.error(), QStringLiteral("failed")));
                    self->m_retentionEdit.reset();
                    self->refresh();
                    self->load([self] { self->report(QStringLiteral("retention"), std::nullopt); });
                }, ErrorRule::ServiceConfig);
}

void StorageTab::setRetentionEdit(std::optional<qint64> days)
{
    m_retentionEdit = days ? std::optional<qint64>(std::clamp<qint64>(*days, 1, 90)) : std::nullopt;
    refresh();
}

void StorageTab::toggleAllSnaps(const QString& volumeId)
{
    if (!m_allSnaps.remove(volumeId))
        m_allSnaps.insert(volumeId);
    refresh();
}
