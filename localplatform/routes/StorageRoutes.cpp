/*
 * Serves volumes, snapshots and files out of the maps in StorageState. Volume lists are keyed by
 * service, while snapshots and files are keyed by volume id alone, so the snapshot and file
 * handlers check through volumeIndex that the volume belongs to the service in the path before
 * they answer from those maps. A JSON record is copied out of its array, changed and written back;
 * a change to the copy alone is lost. At installation the state is loaded first, then services
 * without volume entries get theirs from the overview figures, and then the routes are registered.
 */
#include "RouteKit.h"
#include "Routes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

#include <memory>

#include <cmath>

// A service's Storage tab: volumes, their usage, remounting and SFTP access.
namespace lp {

namespace {

// The record the client reads: the stored volume without its bookkeeping.
QJsonObject wire(QJsonObject v)
{
    // The argument is a copy, so the stored volume keeps its usedGB for the usage route to build
    // on.
    v.remove(QStringLiteral("usedGB"));
    return v;
}

// Draws twenty characters from letters and digits without l, I, O, 0 and 1, which are easily
// misread.
QString newPassword()
{
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    // sizeof counts the terminating zero, hence the - 1; the upper end of bounded is exclusive, so
    // the index stays on the alphabet's characters.
    for (int i = 0; i < 20; ++i)
        out.append(QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))]));
    return out;
}

// Services without storage samples keep the volumes their overview figures
// were made for, in the storage record's form.
void addOverviewVolumes(State& state)
{
    StorageState& st = state.storage;
    for (auto it = state.servicecore.services.cbegin(); it != state.servicecore.services.cend(); ++it) {
        // The test is for the key, not for a filled list: a service stored with an empty volume
        // list keeps it empty.
        if (st.volumes.contains(it.key()))
            continue;
        QJsonArray list;
        for (const QJsonValue& v : it.value().value(QStringLiteral("volumes")).toArray()) {
            QJsonObject o = v.toObject();
            // The path is made from the name: a volume "logs" is mounted at "/data/logs".
            o.insert(QStringLiteral("mountPath"), QStringLiteral("/data/") + o.value(QStringLiteral("name")).toString());
            o.insert(QStringLiteral("owner"), QJsonObject{{"uid", 1000}, {"gid", 1000}});
            // The rate is the one the create route uses, so 10 GB costs 4 in both places.
            o.insert(QStringLiteral("estimatedMonthlyCost"), o.value(QStringLiteral("sizeGB")).toDouble() * 0.4);
            list.append(o);
        }
        // A service without overview volumes gets no entry at all.
        if (!list.isEmpty())
            st.volumes.insert(it.key(), list);
    }
}

// The volume a route names ("{id}", after "{ws}" and "{svc}") among the
// service's volumes, or -1 (then the reply is a 404).
qsizetype volumeIndex(const StorageState& st, const Params& p)
{
    // value() returns an empty list for an unknown key and adds nothing to the map, so a service
    // without volumes simply gives -1.
    return indexOfId(st.volumes.value(StorageState::key(p.at(0), p.at(1))), p.at(2));
}

// A service's volumes: the list, a new one, remounting, removal, usage, SFTP
// access and the snapshot settings.
void installStorageVolumeRoutes(RouteTable& t, StorageState& st)
{
    const QString base = QStringLiteral("/api/projects/{ws}/services/{svc}/volumes");

    t.service("GET", base, [&st](const Request&, const Params& p, const CanvasService&) {
        QJsonArray out;
        for (const QJsonValue& v : st.volumes.value(StorageState::key(p.at(0), p.at(1))))
            out.append(wire(v.toObject()));
        return Reply::json(QJsonObject{{"volumes", out}});
    });

    t.service("POST", base, [&st](const Request& req, const Params& p, const CanvasService&) {
        const QJsonObject b = req.json();
        const QString name = b.value(QStringLiteral("name")).toString();
        const QString mount = b.value(QStringLiteral("mountPath")).toString();
        const QJsonValue size = b.value(QStringLiteral("sizeGB"));
        // A missing or non-string field reads as an empty string and is refused here too.
        if (name.isEmpty() || !mount.startsWith(QLatin1Char('/')))
            return Reply::message(400, QStringLiteral("A name and an absolute mount path are required"));
        // Both ends are allowed: 1 and 1000 pass, 0, 1001 and 2.5 do not.
        if (!isWhole(size) || size.toDouble() < 1 || size.toDouble() > 1000)
            return Reply::message(400, QStringLiteral("Size must be between 1 and 1000 GB"));
        // The reference lets the append below reach the stored list; operator[] creates an empty
        // one for a service's first volume.
        QJsonArray& list = st.volumes[StorageState::key(p.at(0), p.at(1))];
        // Conflicts are looked for before the plan limit, so a duplicate name on a service with
        // five volumes gives 409, not 402.
        for (const QJsonValue& v : list) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("name")).toString() == name)
                return Reply::message(409, QStringLiteral("A volume with that name already exists"));
            if (o.value(QStringLiteral("mountPath")).toString() == mount)
                return Reply::message(409, QStringLiteral("Another volume is mounted there"));
        }
        if (list.size() >= 5)
            return Reply::message(402, QStringLiteral("Your plan allows at most 5 volumes per service"));
        // The id joins the shared counter and eight hex digits padded with zeros: counter 12 and
        // random value 0xab give "vol_12000000ab". Snapshots draw on the same counter.
        QJsonObject v{{"id", QStringLiteral("vol_%1%2").arg(st.nextId++).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))},
                      {"name", name},
                      {"mountPath", mount},
                      {"sizeGB", size.toDouble()},
                      {"status", "active"},
                      {"estimatedMonthlyCost", size.toDouble() * 0.4},
                      {"usedGB", 0.0},
                      {"snapshotRetention", 7}};
        // The owner is recorded when ownerUid is sent; ownerGid alone has no effect.
        if (b.contains(QStringLiteral("ownerUid")))
            v.insert(QStringLiteral("owner"), QJsonObject{{"uid", b.value(QStringLiteral("ownerUid"))},
                                                          {"gid", b.value(QStringLiteral("ownerGid"))}});
        list.append(v);
        // The reply holds just the flag, so a client learns the new volume's id from the list
        // route.
        return Reply::json(QJsonObject{{"remounted", true}}, 201);
    });

    // Changes no stored state; the empty 204 is the whole answer.
    t.service("POST", base + QStringLiteral("/remount"), [](const Request&, const Params&, const CanvasService&) {
        return Reply::empty(204);
    });

    t.del(base + QStringLiteral("/{id}"), [&st](const Request&, const Params& p) {
        QJsonArray& list = st.volumes[StorageState::key(p.at(0), p.at(1))];
        // A service without volumes has an empty list here, so the lookup gives -1 and the reply
        // is a 404.
        const qsizetype i = indexOfId(list, p.at(2));
        if (i < 0)
            return notFound(QStringLiteral("Volume not found"));
        list.removeAt(i);
        return Reply::json(QJsonObject{{"remounted", false}});
    });

    // Usage moves a little on every read so the bar looks alive.
    t.get(base + QStringLiteral("/{id}/usage"), [&st](const Request&, const Params& p) {
        QJsonArray& list = st.volumes[StorageState::key(p.at(0), p.at(1))];
        const qsizetype i = indexOfId(list, p.at(2));
        if (i < 0)
            return notFound(QStringLiteral("Volume not found"));
        QJsonObject v = list.at(i).toObject();
        // A volume that is not active answers with JSON null and status quo: its used figure does
        // not move.
        if (v.value(QStringLiteral("status")).toString() != QLatin1String("active"))
            return Reply::json(QJsonValue::Null);
        const double size = v.value(QStringLiteral("sizeGB")).toDouble();
        double used = v.value(QStringLiteral("usedGB")).toDouble();
        // The counter is shared by the volumes and raised first, so a read adds 0 to 0.06 GB. When
        // it reaches 10, 10 % 7 adds 0.03, and 2.5 GB used of 10 becomes 2.53. The cap at the
        // volume's size keeps availableGB from going negative.
        used = std::min(size, used + 0.01 * double(++st.usagePass % 7));
        v.insert(QStringLiteral("usedGB"), used);
        list[i] = v;
        // The test on size avoids a division by zero for a record without a size.
        return Reply::json(QJsonObject{{"usedGB", used},
                                       {"sizeGB", size},
                                       {"availableGB", size - used},
                                       {"pct", size > 0 ? used / size * 100 : 0}});
    });

    t.post(base + QStringLiteral("/{id}/access"), [&st](const Request& req, const Params& p) {
        QJsonArray& list = st.volumes[StorageState::key(p.at(0), p.at(1))];
        const qsizetype i = indexOfId(list, p.at(2));
        if (i < 0)
            return notFound(QStringLiteral("Volume not found"));
        const QJsonObject b = req.json();
        // A missing field or the string "true" is refused, so that a malformed request does not
        // switch access off by default.
        if (!b.value(QStringLiteral("enabled")).isBool())
            return Reply::message(400, QStringLiteral("enabled must be a boolean"));
        QJsonObject v = list.at(i).toObject();
        if (b.value(QStringLiteral("enabled")).toBool()) {
            // Turning access on needs an active volume; turning it off works in whatever state the
            // volume is.
            if (v.value(QStringLiteral("status")).toString() != QLatin1String("active"))
                return Reply::message(409, QStringLiteral("The volume is not mounted"));
            // The user name joins the service part of the path and the volume name: "web" and
            // "logs" give "web-logs". The protocol falls back to sftp when it is missing or not a
            // string.
            QJsonObject access{{"enabled", true},
                               {"protocol", b.value(QStringLiteral("protocol")).toString(QStringLiteral("sftp"))},
                               {"host", "sftp.bremlo.example"},
                               {"port", 2222},
                               {"username", p.at(1) + QLatin1Char('-') + v.value(QStringLiteral("name")).toString()}};
            v.insert(QStringLiteral("access"), access);
            // The volume is stored before the password is added to the local access object, so the
            // password appears in this reply but not in the stored record or later lists. Moving
            // this line below the insert would not change that, but storing shown would. Enabling
            // access again makes a new password.
            list[i] = v;
            QJsonObject shown = wire(v);
            access.insert(QStringLiteral("password"), newPassword());
            shown.insert(QStringLiteral("access"), access);
            return Reply::json(QJsonObject{{"volume", shown}});
        }
        // The whole object is replaced, which also drops the host, port and user name.
        v.insert(QStringLiteral("access"), QJsonObject{{"enabled", false}});
        list[i] = v;
        return Reply::json(QJsonObject{{"volume", wire(v)}});
    });

    t.patch(base + QStringLiteral("/{id}"), [&st](const Request& req, const Params& p) {
        // The index is found first, so the operator[] below meets an existing key and adds no
        // empty list for an unknown service.
        const qsizetype i = volumeIndex(st, p);
        if (i < 0)
            return notFound(QStringLiteral("Volume not found"));
        QJsonArray& list = st.volumes[StorageState::key(p.at(0), p.at(1))];
        QJsonObject v = list.at(i).toObject();
        const QJsonObject b = req.json();
        // An absent field leaves the schedule alone, while an explicit null removes it; contains()
        // is what tells the two apart.
        if (b.contains(QStringLiteral("snapshotSchedule"))) {
            const QJsonValue s = b.value(QStringLiteral("snapshotSchedule"));
            if (s.isNull())
                v.remove(QStringLiteral("snapshotSchedule"));
            else if (s.toString() == QLatin1String("daily"))
                v.insert(QStringLiteral("snapshotSchedule"), s);
            else
                return Reply::message(400, QStringLiteral("snapshotSchedule must be \"daily\" or null"));
        }
        if (b.contains(QStringLiteral("snapshotRetention"))) {
            const QJsonValue r = b.value(QStringLiteral("snapshotRetention"));
            if (!isWhole(r) || r.toDouble() < 1 || r.toDouble() > 90)
                return Reply::message(400, QStringLiteral("Retention must be between 1 and 90 days"));
            v.insert(QStringLiteral("snapshotRetention"), r);
        }
        // Both fields are checked on the copy, and this is the one place it is stored. A request
        // with a valid schedule and a retention of 91 therefore changes nothing.
        list[i] = v;
        return Reply::json(QJsonObject{{"volume", wire(v)}});
    });
}

// A volume's snapshots: the list, a new one, a restore, removal and the
// archive.
void installStorageSnapshotRoutes(RouteTable& t, StorageState& st)
{
    const QString base = QStringLiteral("/api/projects/{ws}/services/{svc}/volumes");

    // The snapshot a route names ("{snap}") among the volume's, or -1.
    auto snapIndex = [&st](const Params& p) {
        // Works on a copy of the list, so looking up an unknown volume adds no entry. The index
        // stays usable on the stored list as long as that list is not changed in between.
        const QJsonArray snaps = st.snapshots.value(p.at(2));
        for (qsizetype i = 0; i < snaps.size(); ++i)
            if (snaps.at(i).toObject().value(QStringLiteral("id")).toString() == p.at(3))
                return i;
        // The cast gives both returns the same type, which a lambda without a declared return type
        // requires.
        return qsizetype(-1);
    };

    // A new snapshot shows as running for two list reads, then completes.
    t.get(base + QStringLiteral("/{id}/snapshots"), [&st](const Request&, const Params& p) {
        if (volumeIndex(st, p) < 0)
            return notFound(QStringLiteral("Volume not found"));
        QJsonArray& snaps = st.snapshots[p.at(2)];
        for (qsizetype i = 0; i < snaps.size(); ++i) {
            QJsonObject s = snaps.at(i).toObject();
            const QString id = s.value(QStringLiteral("id")).toString();
            // A new snapshot starts with a count of 2: the first list read lowers it to 1, the
            // second to 0, and that second reply already shows it as completed. The contains test
            // has to come first, since operator[] would create a zero count for older snapshots
            // and rewrite their size.
            if (st.pendingReads.contains(id) && --st.pendingReads[id] <= 0) {
                st.pendingReads.remove(id);
                s.insert(QStringLiteral("status"), "completed");
                // The size falls between 1200000 and 1999999 bytes; until completion the record
                // has no sizeBytes.
                s.insert(QStringLiteral("sizeBytes"), 1200000.0 + QRandomGenerator::global()->bounded(800000));
                snaps[i] = s;
            }
        }
        return Reply::json(QJsonObject{{"snapshots", snaps}});
    });

    t.post(base + QStringLiteral("/{id}/snapshots"), [&st](const Request&, const Params& p) {
        const qsizetype i = volumeIndex(st, p);
        if (i < 0)
            return notFound(QStringLiteral("Volume not found"));
        QJsonArray& list = st.volumes[StorageState::key(p.at(0), p.at(1))];
        QJsonObject v = list.at(i).toObject();
        if (v.value(QStringLiteral("status")).toString() != QLatin1String("active"))
            return Reply::message(409, QStringLiteral("The volume is not mounted"));
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        const QString id = QStringLiteral("snap_n%1").arg(st.nextId++);
        // New snapshots go to the front, so the list runs from newest to oldest among those made
        // here. A volume "logs" and counter 7 give the file name "logs/snap_n7.tar.gz".
        st.snapshots[p.at(2)].prepend(QJsonObject{
            {"id", id},
            {"filename", v.value(QStringLiteral("name")).toString() + QStringLiteral("/") + id + QStringLiteral(".tar.gz")},
            {"status", "running"},
            {"trigger", "manual"},
            {"createdAt", now}});
        // This count is what lets the list route complete the snapshot; without it the status
        // would stay at running.
        st.pendingReads.insert(id, 2);
        // The volume carries the same time as the snapshot's createdAt, and has to be written back
        // because v is a copy.
        v.insert(QStringLiteral("lastSnapshotAt"), now);
        list[i] = v;
        return Reply::json(QJsonObject{{"snapshot", QJsonObject{{"id", id}}}}, 201);
    });

    t.post(base + QStringLiteral("/{id}/snapshots/{snap}/restore"), [&st, snapIndex](const Request&, const Params& p) {
        if (volumeIndex(st, p) < 0 || snapIndex(p) < 0)
            return notFound(QStringLiteral("Snapshot not found"));
        // The index is known to be valid here, as the test above has returned for -1. A snapshot
        // still running gives 409.
        if (st.snapshots.value(p.at(2)).at(snapIndex(p)).toObject().value(QStringLiteral("status")).toString()
            != QLatin1String("completed"))
            return Reply::message(409, QStringLiteral("Only a completed snapshot can be restored"));
        // The 202 is the whole effect: neither the files nor the snapshot change.
        return Reply::json(QJsonObject{{"restoring", true}}, 202);
    });

    t.del(base + QStringLiteral("/{id}/snapshots/{snap}"), [&st, snapIndex](const Request&, const Params& p) {
        const qsizetype i = snapIndex(p);
        // The volume test matters even when the snapshot was found: snapshots are keyed by volume
        // id alone, and this ties the volume to the service in the path.
        if (volumeIndex(st, p) < 0 || i < 0)
            return notFound(QStringLiteral("Snapshot not found"));
        st.snapshots[p.at(2)].removeAt(i);
        return Reply::empty(204);
    });

    // The archive: generated bytes (a gzip header and a deterministic body),
    // nothing stored in the repository.
    t.get(base + QStringLiteral("/{id}/snapshots/{snap}/download"), [&st, snapIndex](const Request&, const Params& p) {
        const qsizetype i = snapIndex(p);
        if (volumeIndex(st, p) < 0 || i < 0)
            return notFound(QStringLiteral("Snapshot not found"));
        // The length is given because the last byte is zero; without it the constructor would stop
        // at that byte and the header would be one byte short.
        QByteArray body("\x1f\x8b\x08\x00", 4);
        body.reserve(256 * 1024);
        quint32 x = qHash(p.at(3));
        // The sequence starts from the snapshot's id, so repeated downloads of one snapshot match.
        // The loop fills up to exactly 262144 bytes, the four header bytes included.
        while (body.size() < 256 * 1024) {
            x = x * 1664525u + 1013904223u;
            // The top byte is taken because the high bits of such a sequence vary better than the
            // low ones.
            body.append(char(x >> 24));
        }
        Reply r = Reply::raw(200, body, "application/gzip");
        return r;
    });
}

// The files on a volume: the listing, a new folder, upload, rename, removal
// and the content.
void installStorageFileRoutes(RouteTable& t, StorageState& st)
{
    const QString base = QStringLiteral("/api/projects/{ws}/services/{svc}/volumes");

    // A relative path: no leading "/", no empty, "." or ".." piece.
    auto validPath = [](const QString& p) {
        if (p.isEmpty() || p.startsWith(QLatin1Char('/')))
            return false;
        // "a/b" passes; "a//b", "a/" and "../b" do not, since splitting them leaves an empty or
        // ".." piece.
        for (const QString& piece : p.split(QLatin1Char('/')))
            if (piece.isEmpty() || piece == QLatin1String(".") || piece == QLatin1String(".."))
                return false;
        return true;
    };
    // "a/b/c" gives "a/b"; a path without a slash gives an empty string, which stands for the
    // volume's root.
    auto parentOf = [](const QString& p) {
        const qsizetype cut = p.lastIndexOf(QLatin1Char('/'));
        return cut < 0 ? QString() : p.left(cut);
    };
    auto now = [] { return QDateTime::currentSecsSinceEpoch(); };

    t.get(base + QStringLiteral("/{id}/files"), [&st, validPath, parentOf](const Request& req, const Params& p) {
        if (volumeIndex(st, p) < 0)
            return notFound(QStringLiteral("Volume not found"));
        const QString folder = req.queryItem(QStringLiteral("path")).isNull() ? QString() : req.queryItem(QStringLiteral("path"));
        // A volume's files are one flat map from full path to node, with folders as nodes of their
        // own. operator[] gives a volume without files an empty map.
        const auto& fs = st.files[p.at(2)];
        if (!folder.isEmpty() && (!validPath(folder) || !fs.contains(folder) || !fs.value(folder).dir))
            return notFound(QStringLiteral("No such folder"));
        QJsonArray entries;
        for (auto it = fs.begin(); it != fs.end(); ++it) {
            // Keeps direct children and skips deeper paths. For the root, the null string from
            // parentOf equals an empty folder, because Qt compares the two as equal.
            if (parentOf(it.key()) != folder)
                continue;
            // The folder and its slash are cut off: "docs/a.txt" listed under "docs" loses five
            // characters and becomes "a.txt".
            QJsonObject e{{"name", it.key().mid(folder.isEmpty() ? 0 : folder.size() + 1)},
                          {"type", it->dir ? "dir" : "file"},
                          {"mtime", double(it->mtime)}};
            if (!it->dir)
                e.insert(QStringLiteral("size"), double(it->size()));
            entries.append(e);
            // A listing stops at 5000 entries, taken in the map's key order.
            if (entries.size() >= 5000)
                break;
        }
        return Reply::json(QJsonObject{{"path", folder}, {"entries", entries}});
    });

    t.post(base + QStringLiteral("/{id}/files/mkdir"), [&st, validPath, parentOf, now](const Request& req, const Params& p) {
        if (volumeIndex(st, p) < 0)
            return notFound(QStringLiteral("Volume not found"));
        const QString path = req.json().value(QStringLiteral("path")).toString();
        auto& fs = st.files[p.at(2)];
        if (!validPath(path))
            return Reply::message(400, QStringLiteral("Invalid folder name"));
        // The test covers files as well as folders, as both share the one map.
        if (fs.contains(path))
            return Reply::message(409, QStringLiteral("Something with that name already exists"));
        const QString parent = parentOf(path);
        // Missing parents are not created: "a/b" needs a folder "a" first, and a file "a" does not
        // count.
        if (!parent.isEmpty() && (!fs.contains(parent) || !fs.value(parent).dir))
            return notFound(QStringLiteral("No such folder"));
        fs.insert(path, StorageState::FileNode::folder(now()));
        return Reply::json(QJsonObject{{"ok", true}});
    });

    // The body is taken in as it arrives: a small file is kept byte for
    // byte; of a large one only its size and checksum, unless it is the
    // generated bytes (then it can be read back, as a generated file).
    t.intake("POST", base + QStringLiteral("/{id}/files/upload"), [&st, validPath, now](const Request& req, const Params& p) {
        if (volumeIndex(st, p) < 0)
            return Intake::refuse(notFound(QStringLiteral("Volume not found")));
        // The comparison is exact, so a header with a parameter after the type is refused as well.
        if (req.header("Content-Type") != "application/x-bremlo-upload")
            return Intake::refuse(Reply::message(415, QStringLiteral("Unsupported content type")));
        const QString folder = req.queryItem(QStringLiteral("path")).isNull() ? QString() : req.queryItem(QStringLiteral("path"));
        const QString name = req.queryItem(QStringLiteral("name"));
        const QString path = folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
        // The callbacks below run after this handler has returned, so they capture copies of the
        // id, path and parameters instead of references to them.
        const QString vid = p.at(2);
        // Where the file goes; a refusal when it cannot go there (also
        // checked again at the end: the folder may have gone meanwhile).
        auto target = [&st, vid, folder, name, path, validPath]() -> std::optional<Reply> {
            const auto& fs = st.files[vid];
            if (!folder.isEmpty() && (!fs.contains(folder) || !fs.value(folder).dir))
                return notFound(QStringLiteral("No such folder"));
            // The name has to be a single piece; a slash in it would point into a folder that the
            // test above has not checked. An empty name fails in validPath.
            if (name.contains(QLatin1Char('/')) || !validPath(path))
                return Reply::message(400, QStringLiteral("Invalid file name"));
            // Just a folder blocks the upload; an existing file at this path is replaced at the
            // end.
            if (fs.contains(path) && fs.value(path).dir)
                return Reply::message(409, QStringLiteral("A folder with that name exists"));
            return std::nullopt;
        };
        // Refusing here answers before the body is taken in.
        if (const auto refusal = target())
            return Intake::refuse(*refusal);
        struct Upload {
            QByteArray kept;
            qint64 size = 0;
            bool generated = true; // every byte so far matches generatedBytes
            QCryptographicHash hash{QCryptographicHash::Sha256};
        };
        // Both callbacks share this one object, which lives as long as either of them does.
        auto up = std::make_shared<Upload>();
        Intake in;
        in.take = [up](QByteArrayView piece) {
            // The expected bytes are computed for the offset reached so far, which is why size
            // grows after this test. Once a piece differs, the comparison is not made again.
            if (up->generated && generatedBytes(up->size, piece.size()).compare(piece) != 0)
                up->generated = false;
            // Beyond kKeepBytes the buffer is dropped, and since the size does not shrink it stays
            // empty. This bounds the memory a large upload holds, while the hash still covers the
            // whole body.
            if (up->size + piece.size() <= StorageState::kKeepBytes)
                up->kept.append(piece);
            else
                up->kept = QByteArray();
            up->size += piece.size();
            up->hash.addData(piece);
        };
        in.end = [&st, up, vid, path, target, p, now]() {
            // The volume may have been deleted while the body was arriving; storing without this
            // test would leave files under an id that no longer has a volume.
            if (volumeIndex(st, p) < 0)
                return notFound(QStringLiteral("Volume not found"));
            if (const auto refusal = target())
                return *refusal;
            StorageState::FileNode node;
            node.mtime = now();
            node.sha256 = up->hash.result().toHex();
            // The limit is inclusive, as in take; the two tests must agree, or a file of exactly
            // kKeepBytes would be stored with an empty buffer. A larger file records its length in
            // generated if it can be made again, otherwise in keptSize.
            if (up->size <= StorageState::kKeepBytes)
                node.content = up->kept;
            else if (up->generated)
                node.generated = up->size;
            else
                node.keptSize = up->size;
            st.files[vid].insert(path, node);
            return Reply::json(QJsonObject{{"ok", true},
                                           {"size", double(up->size)},
                                           {"sha256", QString::fromLatin1(node.sha256)}});
        };
        return in;
    });

    t.post(base + QStringLiteral("/{id}/files/rename"), [&st, validPath, parentOf](const Request& req, const Params& p) {
        if (volumeIndex(st, p) < 0)
            return notFound(QStringLiteral("Volume not found"));
        const QString from = req.json().value(QStringLiteral("from")).toString();
        const QString to = req.json().value(QStringLiteral("to")).toString();
        auto& fs = st.files[p.at(2)];
        if (!validPath(from) || !validPath(to))
            return Reply::message(400, QStringLiteral("Invalid name"));
        if (!fs.contains(from))
            return notFound(QStringLiteral("No such file"));
        // Renaming something to its own name also ends here, as the target exists.
        if (fs.contains(to))
            return Reply::message(409, QStringLiteral("Something with that name already exists"));
        const QString parent = parentOf(to);
        if (!parent.isEmpty() && (!fs.contains(parent) || !fs.value(parent).dir))
            return notFound(QStringLiteral("No such folder"));
        // Moved nodes are collected apart, so the loop does not meet keys it has just added.
        QMap<QString, StorageState::FileNode> moved;
        for (auto it = fs.begin(); it != fs.end();) {
            // A folder takes along what lies beneath it. The slash in the prefix keeps "docs2" in
            // place when "docs" is renamed.
            if (it.key() == from || it.key().startsWith(from + QLatin1Char('/'))) {
                // The part after the old path is kept: renaming "docs" to "old" turns "docs/a.txt"
                // into "old/a.txt". The node is copied whole, so its mtime does not change.
                moved.insert(to + it.key().mid(from.size()), *it);
                it = fs.erase(it);
            } else {
                ++it;
            }
        }
        fs.insert(moved);
        return Reply::json(QJsonObject{{"ok", true}});
    });

    t.del(base + QStringLiteral("/{id}/files"), [&st, validPath](const Request& req, const Params& p) {
        if (volumeIndex(st, p) < 0)
            return notFound(QStringLiteral("Volume not found"));
        const QString path = req.queryItem(QStringLiteral("path"));
        auto& fs = st.files[p.at(2)];
        if (!validPath(path))
            return Reply::message(400, QStringLiteral("Invalid path"));
        if (!fs.contains(path))
            return notFound(QStringLiteral("No such file"));
        // A folder goes with what lies beneath it and need not be empty. erase returns the next
        // position, so the iterator advances by hand only when nothing was removed.
        for (auto it = fs.begin(); it != fs.end();) {
            if (it.key() == path || it.key().startsWith(path + QLatin1Char('/')))
                it = fs.erase(it);
            else
                ++it;
        }
        return Reply::json(QJsonObject{{"ok", true}});
    });

    t.get(base + QStringLiteral("/{id}/files/content"), [&st, validPath](const Request& req, const Params& p) {
        if (volumeIndex(st, p) < 0)
            return notFound(QStringLiteral("Volume not found"));
        const QString path = req.queryItem(QStringLiteral("path"));
        const auto& fs = st.files[p.at(2)];
        // An invalid path and a folder get the same 404 as a missing file.
        if (!validPath(path) || !fs.contains(path) || fs.value(path).dir)
            return notFound(QStringLiteral("No such file"));
        const StorageState::FileNode node = fs.value(path);
        // The ending is compared with case, so "a.PNG" goes out as application/octet-stream.
        const QByteArray type = path.endsWith(QLatin1String(".png")) ? "image/png" : "application/octet-stream";
        // Generated bytes go out as the client reads them.
        if (node.generated >= 0)
            return Reply::streamed(Stream::generated(node.generated, type));
        // This test follows the one for generated bytes, which are made on request and need no
        // stored content.
        if (!node.hasContent())
            return Reply::message(410, QStringLiteral("The content of this upload was not kept"));
        const QByteArray body = node.content;
        return Reply::raw(200, body, type);
    });
}

} // namespace

void installStorageRoutes(Server& server, State& state)
{
    state.storage.load();
    // Has to follow load(), whose volumes decide which services are skipped. It also reads the
    // service core's services, so those must be filled by then; with none it adds nothing.
    addOverviewVolumes(state);
    RouteTable t(server, state);
    installStorageVolumeRoutes(t, state.storage);
    installStorageSnapshotRoutes(t, state.storage);
    installStorageFileRoutes(t, state.storage);
}

} // namespace lp
