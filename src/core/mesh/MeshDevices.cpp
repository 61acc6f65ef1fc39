/*
 * Keeps a network's device list current by polling and carries out actions on single devices. The
 * text helpers filter and word nodes without model state, and the action builders turn a choice
 * into a method, an endpoint, a body and a success notice. In the model, load() fetches the nodes
 * and then the policy, and applyNodes() publishes both together under the load's sequence number.
 * act() sends an action and, when it succeeds, reloads the list before it reports itself finished.
 * Polling begins with start().
 */
#include "core/mesh/MeshDevices.h"

#include "core/mesh/MeshMembers.h"
#include "core/API.h"
#include "core/PG.h"
#include "core/Poller.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/mesh/PGMesh.h"
#include "core/records/mesh/MeshPolicy.h"
#include "core/paths/MeshPaths.h"

#include <QJsonArray>
#include <QSet>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace MeshDeviceText {

// passes() expects text already in this form; shownRows() prepares it once for the whole list.
QString needle(const QString& q) { return Text::trimSpaceTab(q).toLower(); }

bool passes(const PGMeshNode& n, Filter filter, const QString& needle, const QDateTime& now)
{
    if (filter == Filter::Waiting && n.pending != true)
        return false;
    if (filter == Filter::Offline) {
        // An unknown online state is treated like offline here, so the last-seen time decides.
        if (n.online == true)
            return false;
        const std::optional<QDateTime> seen = PG::when(n.lastSeen);
        // 604800 seconds are seven days: a device seen six days ago (518400) is left out, one seen
        // exactly seven days ago is shown. Without a last-seen time the device passes this filter.
        if (seen && seen->secsTo(now) < 604800)
            return false;
    }
    if (needle.isEmpty())
        return true;
    // Absent fields are searched as empty strings; the tags are tried after these.
    const QString texts[] = {n.name, n.hostname.value_or(QString()), n.user.value_or(QString()),
                             n.ipv4.value_or(QString()), n.ipv6.value_or(QString())};
    for (const QString& t : texts)
        if (Text::shownContains(t, needle))
            return true;
    for (const QString& t : n.tags.value_or(QList<QString>{}))
        if (Text::shownContains(t, needle))
            return true;
    return false;
}

// The results are ascending indexes into nodes, so they hold just for that list and not for a
// reloaded one.
QList<int> shownRows(const QList<PGMeshNode>& nodes, Filter filter, const QString& q, const QDateTime& now)
{
    const QString n = needle(q);
    QList<int> out;
    for (int i = 0; i < nodes.size(); ++i)
        if (passes(nodes.at(i), filter, n, now))
            out.append(i);
    return out;
}

QList<PGMeshNode> shown(const QList<PGMeshNode>& nodes, Filter filter, const QString& q, const QDateTime& now)
{
    QList<PGMeshNode> out;
    for (int i : shownRows(nodes, filter, q, now))
        out.append(nodes.at(i));
    return out;
}

std::optional<QString> memberName(const QList<PGMeshMember>& members, const std::optional<QString>& user)
{
    if (!user)
        return std::nullopt;
    // The first member with this mesh user decides: name, then email, then the raw user. The same
    // raw user is returned when no member matches, so nothing is returned just for a node without
    // a user.
    for (const PGMeshMember& m : members)
        if (m.meshUser == *user)
            return m.name ? *m.name : m.email ? *m.email : *user;
    return *user;
}

QString expiryText(const PGMeshNode& node, const QDateTime& now)
{
    const std::optional<QDateTime> at = PG::when(node.expiry);
    if (!at)
        return QStringLiteral("Key never expires");
    // The comparison is strict: a key expiring exactly now is still worded as expiring.
    if (*at < now)
        return QStringLiteral("Signed out");
    return QStringLiteral("Key expires ") + PG::rel(node.expiry);
}

QString methodLabel(const std::optional<QString>& method)
{
    if (!method)
        return QStringLiteral("—");
    if (*method == QLatin1String("authkey"))
        return QStringLiteral("Key");
    if (*method == QLatin1String("cli"))
        return QStringLiteral("Sign-in link");
    if (*method == QLatin1String("oidc"))
        return QStringLiteral("Single sign-on");
    // A method not listed above is shown as the server sent it.
    return *method;
}

std::optional<QString> callsItself(const PGMeshNode& node)
{
    if (!node.hostname || node.hostname->isEmpty() || *node.hostname == node.name)
        return std::nullopt;
    return QStringLiteral("Calls itself ") + Text::shownSlice(*node.hostname, Qt::ElideMiddle);
}

QString waitingSubtitle(int waiting)
{
    if (waiting == 0)
        return QStringLiteral("Nothing waiting");
    return QString::number(waiting) + (waiting == 1 ? QStringLiteral(" device") : QStringLiteral(" devices"))
           + QStringLiteral(" can't reach anything until approved");
}

QString devicesSubtitle(const QList<PGMeshNode>& nodes)
{
    qsizetype online = 0;
    // A node whose online state is unknown is not counted.
    for (const PGMeshNode& n : nodes)
        if (n.online == true)
            ++online;
    return QString::number(nodes.size()) + QStringLiteral(" in the network · ") + QString::number(online)
           + QStringLiteral(" online");
}

QString waitingSegment(int waiting)
{
    return waiting >= 1 ? QStringLiteral("Waiting ") + QString::number(waiting) : QStringLiteral("Waiting");
}

QString isolationTitle() { return QStringLiteral("Devices waiting for approval may be able to reach others"); }

std::optional<QString> isolationText(const std::optional<PGIsolation>& isolation)
{
    // No report and a good report both give no text. When there are several problems, the first
    // one is quoted.
    if (!isolation || isolation->ok)
        return std::nullopt;
    QString first;
    if (isolation->problems && !isolation->problems->isEmpty())
        first = isolation->problems->first().message;
    return QStringLiteral("The live policy was changed outside Bremlo: ") + first
           + QStringLiteral(" Fix it on the Policy tab. Cutting a device off still works, because it signs the device "
                            "out.");
}

QString cleanName(const QString& typed) { return Text::trimSpaceTab(typed).toLower(); }

bool validName(const QString& clean)
{
    // One character, then optionally up to 61 more and a closing one, so 1 to 63 in total. "a" and
    // "a-1" pass, "-a" and "a-" do not. Capitals are refused, so the input should come from
    // cleanName().
    static const QRegularExpression rule(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?")));
    return rule.match(clean).hasMatch();
}

bool confirms(const QString& typed, const QString& want)
{
    // Composed and decomposed forms of a letter compare equal: "é" as one code point matches "e"
    // plus a combining accent. Case and spaces still count.
    return typed.normalized(QString::NormalizationForm_C) == want.normalized(QString::NormalizationForm_C);
}

QStringList startTags(const PGMeshNode& node, const QString& pendingTag)
{
    QStringList out;
    // The pending tag marks the waiting state, so it is not carried over into the starting choice.
    for (const QString& t : node.tags.value_or(QList<QString>{}))
        if (t != pendingTag)
            out.append(t);
    return out;
}

QStringList offeredTags(const QStringList& options, const QStringList& chosen)
{
    // Known options keep their order, and chosen tags outside them follow once each: options a, b
    // with chosen c, a, c give a, b, c.
    QStringList out = options;
    for (const QString& t : chosen)
        if (!options.contains(t) && !out.contains(t))
            out.append(t);
    return out;
}

QStringList toggled(const QStringList& value, const QString& tag)
{
    if (value.contains(tag)) {
        QStringList out = value;
        // Removes repeated copies too, so the tag is really off after one toggle.
        out.removeAll(tag);
        return out;
    }
    return value + QStringList{tag};
}

} // namespace MeshDeviceText

namespace {
} // namespace

MeshDeviceAction MeshDeviceAction::saveTags(const PGMeshNode& node, const QStringList& tags)
{
    // The body carries the whole list of tags, not the difference from the node's current ones.
    return {QStringLiteral("PUT"), QStringLiteral("tags"), QJsonObject{{"tags", QJsonArray::fromStringList(tags)}},
            node.name + QStringLiteral(": tags saved")};
}
MeshDeviceAction MeshDeviceAction::expiryOff(const PGMeshNode& node)
{
    // Shares the expiry endpoint with signOut(); the mode alone tells them apart.
    return {QStringLiteral("POST"), QStringLiteral("expiry"), QJsonObject{{"mode", "off"}},
            node.name + QStringLiteral(": key expiry off")};
}
MeshDeviceAction MeshDeviceAction::signOut(const PGMeshNode& node)
{
    return {QStringLiteral("POST"), QStringLiteral("expiry"), QJsonObject{{"mode", "now"}},
            node.name + QStringLiteral(" signed out")};
}
MeshDeviceAction MeshDeviceAction::rename(const PGMeshNode&, const QString& name)
{
    // The name is sent as given, so cleaning and checking it must come before this call.
    return {QStringLiteral("POST"), QStringLiteral("rename"), QJsonObject{{"name", name}},
            QStringLiteral("Renamed to ") + name};
}
MeshDeviceAction MeshDeviceAction::quarantine(const PGMeshNode& node)
{
    return {QStringLiteral("POST"), QStringLiteral("quarantine"), std::nullopt, node.name + QStringLiteral(" cut off")};
}
MeshDeviceAction MeshDeviceAction::remove(const PGMeshNode& node, const QString& typed)
{
    // Sends what was typed, not node.name, as the confirmation.
    return {QStringLiteral("POST"), QStringLiteral("remove"), QJsonObject{{"confirmName", typed}},
            node.name + QStringLiteral(" removed")};
}
MeshDeviceAction MeshDeviceAction::approve(const PGMeshNode& node, const QStringList& tags, bool disableExpiry)
{
    return {QStringLiteral("POST"), QStringLiteral("approve"),
            QJsonObject{{"tags", QJsonArray::fromStringList(tags)}, {"disableExpiry", disableExpiry}},
            node.name + (node.quarantinedAt ? QStringLiteral(" approved and let back") : QStringLiteral(" approved"))};
}

MeshDevicesModel::MeshDevicesModel(Session* session, QString slug, bool canAct, QObject* parent)
    : QObject(parent), m_session(session), m_slug(std::move(slug)), m_canAct(canAct),
      m_poller(new Poller(PollMs, this))
{
    // Queued because act() emits meshChanged() itself in the middle of its reply handler; the
    // reload then runs from the event loop and not inside that emit.
    if (session)
        connect(session, &Session::meshChanged, this, [this] { load(); }, Qt::QueuedConnection);
    // Connected in the constructor, so it runs ahead of slots that are connected to changed()
    // later, and those see the decisions already pruned.
    connect(this, &MeshDevicesModel::changed, this, &MeshDevicesModel::dropLeftDecisions);
}

void MeshDevicesModel::dropLeftDecisions()
{
    if (m_decisions.isEmpty())
        return;
    QSet<QString> waitingIds;
    for (const PGMeshNode& n : m_nodes.value_or(QList<PGMeshNode>{}))
        if (n.pending == true)
            waitingIds.insert(n.id);
    for (auto it = m_decisions.begin(); it != m_decisions.end();) {
        // A busy entry stays even if its node has left the waiting list, because approve() still
        // has to find it and clear the flag.
        if (!waitingIds.contains(it.key()) && !it->busy)
            it = m_decisions.erase(it);
        else
            ++it;
    }
}

void MeshDevicesModel::setDecision(const QString& nodeId, const QStringList& tags, bool noExpiry)
{
    // Creates an entry with default values on first use. While an approval is running the choice
    // is locked, and an unchanged choice sends no signal.
    Decision& d = m_decisions[nodeId];
    if (d.busy || (d.tags == tags && d.noExpiry == noExpiry))
        return;
    d.tags = tags;
    d.noExpiry = noExpiry;
    emit decisionChanged(nodeId);
}

void MeshDevicesModel::approve(const PGMeshNode& node)
{
    Decision& d = m_decisions[node.id];
    // An approval needs at least one tag, and a second one for the same node is refused while the
    // first is running.
    if (d.busy || d.tags.isEmpty())
        return;
    // Must be set before act(), which emits changed(); the pruning that follows could otherwise
    // drop this entry.
    d.busy = true;
    emit decisionChanged(node.id);
    QPointer<MeshDevicesModel> self(this);
    const QString id = node.id;
    act(node, MeshDeviceAction::approve(node, d.tags, d.noExpiry), [self, id] {
        if (!self)
            return;
        // Looked up again by id, since the reference taken above may not be relied on after the
        // hash has changed.
        auto it = self->m_decisions.find(id);
        if (it == self->m_decisions.end())
            return;
        it->busy = false; // the choice stays for another try
        // The reload's changed() came while the entry was still busy, so pruning skipped it; a
        // node that is now approved loses its entry here.
        self->dropLeftDecisions();
        emit self->decisionChanged(id);
    });
}

QList<PGMeshNode> MeshDevicesModel::waiting() const
{
    if (!m_nodes)
        return {};
    // Counted first: a list of thousands is copied once, not at each growth.
    const auto isWaiting = [](const PGMeshNode& n) { return n.pending == true; };
    QList<PGMeshNode> out;
    out.reserve(std::count_if(m_nodes->cbegin(), m_nodes->cend(), isWaiting));
    for (const PGMeshNode& n : *m_nodes)
        if (isWaiting(n))
            out.append(n);
    return out;
}

void MeshDevicesModel::setOpen(Open open, const std::optional<PGMeshNode>& node)
{
    // Keeps the two members in step: m_openFor has a node exactly when m_open is not None. Asking
    // for a dialog without a node closes the current one.
    m_open = node ? open : Open::None;
    m_openFor = m_open == Open::None ? std::nullopt : node;
    emit openChanged();
}

void MeshDevicesModel::start()
{
    if (m_started || !m_session)
        return;
    // Set before the member request, so a second start() during the wait cannot begin another
    // loop.
    m_started = true;
    auto loop = [this] { m_poller->start([this](const Poller::Done& done) { load(done); }); };
    // The member list is fetched just for users who can act; others go straight to polling.
    if (!m_canAct) {
        loop();
        return;
    }
    // Polling starts whether or not the members arrive; a failure leaves m_members as it was.
    MeshMembers::load(m_session->api(), m_slug, this, [this, loop](const std::optional<QList<PGMeshMember>>& m) {
        if (m) {
            m_members = *m;
            emit changed();
        }
        loop();
    });
}

void MeshDevicesModel::load(std::function<void()> done)
{
    // Every exit of load() and applyNodes() calls done when one is given, including failures and
    // outdated replies, because the poller and act() wait for it.
    if (!m_session) {
        if (done)
            done();
        return;
    }
    const ApiPath path = MeshPaths::nodes(m_slug);
    const quint64 seq = ++m_loadsSent;
    m_session->api().send(path, this)->then(this, [this, path, done, seq](const HttpResult& r) {
        // A large network's list is parsed off the main thread.
        API::decodeAside<PGMeshNodes>(path, r, ErrorRule::Pages, this,
                                      [this, done, seq](const Result<PGMeshNodes>& nodes) {
                                          applyNodes(nodes, seq, done);
                                      });
    });
}

void MeshDevicesModel::applyNodes(const Result<PGMeshNodes>& nodes, quint64 seq, const std::function<void()>& done)
{
    // Loads overlap (the poll, a Mesh change, an action's reload): a reply
    // older than one already shown is not applied over it.
    if (seq < m_loadShown || !m_session) {
        if (done)
            done();
        return;
    }
    // The last good nodes stay beside the error, and a first failure leaves an empty list. The
    // policy is not requested in this case.
    if (!nodes.ok()) {
        m_error = nodes.error().textOr(QStringLiteral("Devices could not be loaded"));
        if (!m_nodes)
            m_nodes = QList<PGMeshNode>{};
        emit changed();
        if (done)
            done();
        return;
    }
    // Requested after the nodes because the tag search needs the pending tag from their reply.
    const ApiPath policyPath = MeshPaths::policy(m_slug);
    m_session->api().send(policyPath, this)->then(this, [this, policyPath, nodes, done, seq](const HttpResult& pr) {
        // Checked again, since a newer load may have been published while the policy was on its
        // way.
        if (seq < m_loadShown) {
            if (done)
                done();
            return;
        }
        // The policy (the server decides how long) is read, and its tags
        // found, off the main thread.
        const std::optional<QString> pendingTag = nodes.value().pendingTag;
        // The worker function captures copies and not the model, so no member is read off the main
        // thread.
        API::aside(
            this,
            [policyPath, pr, pendingTag]() -> std::optional<QStringList> {
                const auto policy = API::decode<std::optional<PGMeshPolicy>>(policyPath, pr, ErrorRule::Pages);
                if (!policy.ok() || !policy.value())
                    return std::nullopt;
                return PGMesh::tagOwners(policy.value()->content, pendingTag);
            },
            [this, nodes, done, seq](const std::optional<QStringList>& tags) {
                // The last check comes after the parsing. If load 5 was published meanwhile, load
                // 4 ends here with its nodes and tags unused.
                if (seq < m_loadShown) {
                    if (done)
                        done();
                    return;
                }
                // Advanced together with the data, so a load counts as shown only once its nodes
                // and policy result are both ready.
                m_loadShown = seq;
                const PGMeshNodes& reply = nodes.value();
                m_nodes = reply.nodes;
                m_pendingTag = reply.pendingTag.value_or(QString());
                m_isolation = reply.isolation;
                // A policy that could not be read does not fail the load; the earlier tag options
                // stay.
                if (tags)
                    m_tagOptions = *tags;
                m_error.reset();
                emit changed();
                if (done)
                    done();
            });
    });
}

void MeshDevicesModel::act(const PGMeshNode& node, const MeshDeviceAction& action, std::function<void()> finished)
{
    if (!m_session) {
        if (finished)
            finished();
        return;
    }
    // Stays set through the request and the reload after it, so isolated steps of one action are
    // not seen as finished.
    m_busy = true;
    emit changed();
    // Both are captured because the request is tied to the session and can outlive the model: the
    // notice is still given when self is null.
    QPointer<Session> s(m_session);
    QPointer<MeshDevicesModel> self(this);
    const ApiPath path = MeshPaths::node(m_slug, node.id, action.action);
    const QString success = action.successText;
    m_session->api()
        .send(path, action.method, action.body, m_session)
        ->then(m_session, [s, self, success, finished](const HttpResult& r) {
            const Result<QByteArray> res = API::body(r, ErrorRule::Pages);
            if (!res.ok()) {
                s->setNotice(QStringLiteral("That did not work: ")
                             + res.error().textOr(QStringLiteral("Something went wrong")));
                // After a failure there is no reload and close() is not called, so the user's
                // dialog and input remain for another try.
                if (self) {
                    self->m_busy = false;
                    emit self->changed();
                }
                if (finished)
                    finished();
                return;
            }
            s->setNotice(success);
            if (self)
                self->close();
            // This also queues a load in this model, so it overlaps the one below; the sequence
            // numbers sort out the replies. A listener might destroy the model, hence the new
            // check of self.
            emit s->meshChanged();
            if (!self) {
                if (finished)
                    finished();
                return;
            }
            // The callback runs even if the reload fails, so m_busy is cleared and finished is
            // called either way.
            self->load([self, finished] {
                if (self) {
                    self->m_busy = false;
                    emit self->changed();
                }
                if (finished)
                    finished();
            });
        });
}
