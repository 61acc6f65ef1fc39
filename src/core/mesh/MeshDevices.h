#pragma once

#include "core/Result.h"
#include "core/records/mesh/MeshNetwork.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Poller;
class Session;

// The rules and texts of the Devices tab that need no widget.
namespace MeshDeviceText {

enum class Filter { All, Waiting, Offline };

// The devices that pass the filter and the search, in the server's order.
// The search text loses spaces and tabs at both ends and is lower-cased; it
// is looked for in the name, host name, network user, addresses and tags.
QList<PGMeshNode> shown(const QList<PGMeshNode>& nodes, Filter filter, const QString& q, const QDateTime& now);
// The same as positions in `nodes` (what a table over the whole list shows).
QList<int> shownRows(const QList<PGMeshNode>& nodes, Filter filter, const QString& q, const QDateTime& now);
bool passes(const PGMeshNode& node, Filter filter, const QString& needle, const QDateTime& now);
QString needle(const QString& q);

// The display name of a device's network user: the first member with that
// mesh user (name, else e-mail, else the user itself), else the user.
std::optional<QString> memberName(const QList<PGMeshMember>& members, const std::optional<QString>& user);

// "Key never expires", "Signed out" or "Key expires in 3d".
QString expiryText(const PGMeshNode& node, const QDateTime& now);
// "Key", "Sign-in link", "Single sign-on"; another word unchanged; none "—".
QString methodLabel(const std::optional<QString>& method);
// "Calls itself <host>" when the host name is given and differs from the name
// (a long host name by its first and last characters: a shown text).
std::optional<QString> callsItself(const PGMeshNode& node);

QString waitingSubtitle(int waiting);
QString devicesSubtitle(const QList<PGMeshNode>& nodes);
QString waitingSegment(int waiting);
// The isolation banner's text, or none when the policy keeps waiting devices cut off.
std::optional<QString> isolationText(const std::optional<PGIsolation>& isolation);
QString isolationTitle();

// The rename sheet: spaces and tabs trimmed at both ends, lower-cased.
QString cleanName(const QString& typed);
// 1 to 63 lower-case letters, digits and dashes, not starting or ending with a dash.
bool validName(const QString& clean);
// Type-to-confirm: exact, but canonically equivalent texts are equal.
bool confirms(const QString& typed, const QString& want);
// The tags sheet: the device's tags without the pending tag; the offered tags
// are the options followed by chosen tags the options lack.
QStringList startTags(const PGMeshNode& node, const QString& pendingTag);
QStringList offeredTags(const QStringList& options, const QStringList& chosen);
// The tag picker's toggle: on removes every copy, off appends.
QStringList toggled(const QStringList& value, const QString& tag);

} // namespace MeshDeviceText

// One device action: the request and the toast it gives when it succeeds.
struct MeshDeviceAction {
    QString method;
    QString action;                  // the path's last segment: "tags", "expiry", ...
    std::optional<QJsonObject> body; // none: the request layer sends "{}"
    QString successText;

    static MeshDeviceAction saveTags(const PGMeshNode& node, const QStringList& tags);
    static MeshDeviceAction expiryOff(const PGMeshNode& node);
    static MeshDeviceAction signOut(const PGMeshNode& node);
    static MeshDeviceAction rename(const PGMeshNode& node, const QString& name);
    static MeshDeviceAction quarantine(const PGMeshNode& node);
    static MeshDeviceAction remove(const PGMeshNode& node, const QString& typed);
    static MeshDeviceAction approve(const PGMeshNode& node, const QStringList& tags, bool disableExpiry);
};

// The state of the Devices tab: the members (once, for those who may act),
// the devices then the policy's tags every 30 s, on the Mesh-changed signal
// and on demand, and the device actions with their one busy flag. Actions
// belong to the session and end even when the tab has gone: their toast and
// the Mesh-changed signal still happen.
class MeshDevicesModel : public QObject {
    Q_OBJECT
public:
    static constexpr int PollMs = 30000;

    MeshDevicesModel(Session* session, QString slug, bool canAct, QObject* parent = nullptr);

    QString slug() const { return m_slug; }
    bool canAct() const { return m_canAct; }
    const std::optional<QList<PGMeshNode>>& nodes() const { return m_nodes; }
    QString pendingTag() const { return m_pendingTag; }
    const std::optional<PGIsolation>& isolation() const { return m_isolation; }
    QStringList tagOptions() const { return m_tagOptions; }
    const QList<PGMeshMember>& members() const { return m_members; }
    const std::optional<QString>& error() const { return m_error; }
    bool busy() const { return m_busy; }
    QList<PGMeshNode> waiting() const;

    // The open sheet or question, by device (cleared together after every
    // successful action).
    enum class Open { None, Tags, Rename, Remove, SignOut, Quarantine };
    Open open() const { return m_open; }
    const std::optional<PGMeshNode>& openFor() const { return m_openFor; }
    void setOpen(Open open, const std::optional<PGMeshNode>& node);
    void close() { setOpen(Open::None, std::nullopt); }

    // The decision being made for a waiting device: the tags chosen (in the
    // order chosen), "Key expiry off" (ticked at first) and whether its
    // approval runs. Kept per device while it waits, so choosing another
    // waiting device and coming back finds it as it was left.
    struct Decision {
        QStringList tags;
        bool noExpiry = true;
        bool busy = false;
        bool operator==(const Decision&) const = default;
    };
    Decision decision(const QString& nodeId) const { return m_decisions.value(nodeId); }
    // Changes the tags and the box (not while its approval runs).
    void setDecision(const QString& nodeId, const QStringList& tags, bool noExpiry);
    // Approves `node` with its decision (needs a tag; once at a time per
    // device); the decision is busy until the action has ended.
    void approve(const PGMeshNode& node);

    // Members (for those who may act), then the poll. Once.
    void start();
    // One load: the devices, then (after a good reply) the policy's tags.
    void load(std::function<void()> done = {});
    // Runs an action for `node`; `finished` runs when it has ended (after the
    // reload when it succeeded).
    void act(const PGMeshNode& node, const MeshDeviceAction& action, std::function<void()> finished = {});

    Poller* poller() const { return m_poller; }

signals:
    void changed();
    void openChanged();
    void decisionChanged(const QString& nodeId);

private:
    void dropLeftDecisions();
    void applyNodes(const Result<PGMeshNodes>& nodes, quint64 seq, const std::function<void()>& done);

    QPointer<Session> m_session;
    QString m_slug;
    bool m_canAct;
    quint64 m_loadsSent = 0;
    quint64 m_loadShown = 0;
    bool m_started = false;
    Poller* m_poller;
    std::optional<QList<PGMeshNode>> m_nodes;
    QString m_pendingTag;
    std::optional<PGIsolation> m_isolation;
    QStringList m_tagOptions;
    QList<PGMeshMember> m_members;
    std::optional<QString> m_error;
    bool m_busy = false;
    Open m_open = Open::None;
    std::optional<PGMeshNode> m_openFor;
    QHash<QString, Decision> m_decisions; // by device id, waiting devices only
};
