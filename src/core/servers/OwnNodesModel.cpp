/*
 * Keeps the state of the own-servers section and runs its requests: the list with the entitlement,
 * the auto-update switch, detaching and pairing. Lists arrive through load() and through the
 * passes of the pairing watch, and both store them with applyList(). Changes to the platform are
 * sent with the Session as context, so they finish even if this object goes away, and their
 * replies check a QPointer first. While a pairing is open, a Poller compares the connected
 * machines with a baseline and closes the panel when a new one appears. restartWatch() must run
 * whenever the pairing is replaced or cleared.
 */
#include "core/servers/OwnNodesModel.h"

#include "core/API.h"
#include "core/Call.h"
#include "core/Poller.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/paths/BillingPaths.h"
#include "core/paths/ServerPaths.h"
#include "core/records/billing/PGAddons.h"
#include "core/servers/ServersRules.h"

#include <limits>

OwnNodesModel::OwnNodesModel(Session* session, QObject* parent) : QObject(parent), m_session(session) {}

void OwnNodesModel::load(std::function<void()> done)
{
    if (!m_session)
        return;
    const ApiPath path = ServerPaths::nodes();
    m_session->api().getAside<PGOwnNodeList>(path, this, [this, done](const Result<PGOwnNodeList>& list) {
        if (!list.ok()) {
            // A failed list leaves the nodes already held in place and only adds the error. `done`
            // still runs, because detach() relies on it to release its row.
            m_error = list.error().textOr(QStringLiteral("Could not load your servers"));
            m_loading = false;
            emit changed();
            if (done)
                done();
            return;
        }
        // `list` is only a reference handed to this callback, so the nodes are captured by value
        // for the second reply.
        const QList<PGOwnNode> nodes = list.value().nodes;
        const ApiPath addonsPath = BillingPaths::addons();
        m_session->api().getAside<PGAddons>(addonsPath, this, [this, nodes, done](const Result<PGAddons>& addons) {
            // When the add-ons fail, the previous entitlement stays, which is true at the start,
            // and the list is shown all the same.
            if (addons.ok())
                m_entitled = ServersRules::entitled(addons.value());
            // The list and the entitlement show together.
            m_autoUpdate.clear();
            // The overrides cleared just above give way to the values in the new list.
            m_error.reset();
            m_loading = false;
            applyList(nodes);
            emit changed();
            if (done)
                done();
        }, ErrorRule::Pages);
    }, ErrorRule::Pages);
}

// Doesn't emit changed(): both callers do so once the rest of their state is set.
void OwnNodesModel::applyList(const QList<PGOwnNode>& nodes)
{
    m_nodes = nodes;
    m_listed = true;
    // A pairing opened before any list arrived compares against this one.
    if (m_pairing && !m_baseline)
        m_baseline = ServersRules::connectedIds(nodes);
}

QString OwnNodesModel::sub() const { return ServersRules::nodesSub(m_nodes, m_loading); }

bool OwnNodesModel::autoUpdate(const PGOwnNode& node) const
{
    // With no override, a node that leaves the value out shows true; an override of false wins
    // over a node that says true.
    return m_autoUpdate.value(node.id, node.autoUpdate.value_or(true));
}

void OwnNodesModel::setAutoUpdate(const PGOwnNode& node, bool on)
{
    if (!m_session)
        return;
    // Set before the request goes out, so the switch moves at once.
    m_autoUpdate.insert(node.id, on);
    emit changed();
    QPointer<OwnNodesModel> self(this);
    const QString id = node.id;
    m_session->api()
        .send(ServerPaths::node(id), QStringLiteral("PATCH"), QJsonObject{{QStringLiteral("autoUpdate"), on}}, m_session)
        ->then(m_session, [self, id, on](const HttpResult& r) {
            // On success the override stays until the next full load() clears it. The lists of the
            // pairing watch leave it alone, so they can't undo the switch.
            if (!self || API::body(r, ErrorRule::Pages).ok())
                return;
            self->m_autoUpdate.insert(id, !on); // the switch goes back, silently
            emit self->changed();
        });
}

void OwnNodesModel::askDetach(const QString& nodeId)
{
    // There is one slot for all rows: asking about a second node closes the first node's
    // confirmation.
    m_confirming = nodeId;
    m_error.reset();
    emit changed();
}

void OwnNodesModel::cancelDetach()
{
    m_confirming.reset();
    emit changed();
}

void OwnNodesModel::detach(const PGOwnNode& node)
{
    // The button is disabled while its detach runs; a second confirmation by
    // any other way sends nothing either.
    if (!m_session || m_detaching == node.id)
        return;
    m_detaching = node.id;
    m_error.reset();
    emit changed();
    const ApiPath path = ServerPaths::node(node.id);
    // The name is copied now because the cleanup panel needs it after the node has left the list.
    const QString name = node.name;
    QPointer<OwnNodesModel> self(this);
    m_session->api().send(path, QStringLiteral("DELETE"), std::nullopt, m_session)
        ->then(m_session, [self, path, name](const HttpResult& r) {
            if (!self)
                return;
            const Result<PGDetach> reply = API::decode<PGDetach>(path, r, ErrorRule::Pages);
            if (!reply.ok()) {
                // m_confirming is left set, so the row's confirmation stays open and the detach
                // can be tried again.
                self->m_error = reply.error().textOr(QStringLiteral("Could not detach that server"));
                self->m_detaching.reset();
                emit self->changed();
                return;
            }
            self->m_confirming.reset();
            // An absent or empty command is not stored, and a cleanup already showing then stays
            // until it is dismissed or replaced.
            if (reply.value().cleanup && !reply.value().cleanup->isEmpty())
                self->m_cleanup = std::make_pair(name, *reply.value().cleanup);
            emit self->changed();
            // m_detaching is held until the reload ends, well or badly, so the row can't be
            // detached again while the old list still shows it. load() announces its change before
            // calling back, hence the second emit.
            self->load([self] {
                if (!self)
                    return;
                self->m_detaching.reset();
                emit self->changed();
            });
        });
}

void OwnNodesModel::dismissCleanup()
{
    m_cleanup.reset();
    emit changed();
}

void OwnNodesModel::setAdding(bool adding)
{
    m_adding = adding;
    if (!adding)
        m_name.clear();
    emit changed();
}

void OwnNodesModel::startPairing()
{
    if (!m_session || m_busy)
        return;
    m_busy = true;
    m_error.reset();
    emit changed();
    const ApiPath path = ServerPaths::pair();
    QPointer<OwnNodesModel> self(this);
    m_session->api()
        .send(path, QStringLiteral("POST"), QJsonObject{{QStringLiteral("name"), ServersRules::pairingName(m_name)}},
              m_session)
        ->then(m_session, [self, path](const HttpResult& r) {
            if (!self)
                return;
            // A successful reply may hold no pairing; that clears the current one and ends its
            // watch.
            const Result<std::optional<PGPairing>> reply = API::decode<std::optional<PGPairing>>(path, r, ErrorRule::Pages);
            self->m_busy = false;
            if (!reply.ok()) {
                self->m_error = reply.error().textOr(QStringLiteral("Could not create a pairing code"));
                emit self->changed();
                return;
            }
            // Compared before the assignment below overwrites the old value. An identical pairing
            // keeps its masked command and its running watch, and with it the baseline already
            // taken.
            const bool changedCode = self->m_pairing != reply.value();
            self->m_pairing = reply.value();
            if (changedCode)
                self->m_maskedCommand = self->m_pairing ? ServersRules::maskedCommand(self->m_pairing->command, self->m_pairing->code)
                                                        : QString();
            self->m_adding = false;
            self->m_name.clear();
            if (changedCode)
                self->restartWatch();
            emit self->changed();
        });
}

void OwnNodesModel::setShowCode(bool show)
{
    m_showCode = show;
    emit changed();
}

void OwnNodesModel::dismissPairing()
{
    closePairing();
    emit changed();
}

// Leaves changed() to the callers. The pairing is reset before restartWatch(), which then only
// tears the watch down and starts no new one.
void OwnNodesModel::closePairing()
{
    m_pairing.reset();
    m_maskedCommand.clear();
    m_showCode = false;
    restartWatch();
}

void OwnNodesModel::restartWatch()
{
    // Its passes and requests go with it (later: this may run inside one of
    // its own replies; the identity check below drops what comes meanwhile).
    if (m_watch) {
        m_watch->stop();
        m_watch->deleteLater();
    }
    // With m_watch cleared, a reply still under way for the old watch fails the `watch != m_watch`
    // test and changes nothing.
    m_watch = nullptr;
    m_baseline.reset();
    if (!m_pairing)
        return;
    m_watch = new Poller(WatchMs, this);
    // The baseline is a list the platform gave; before the first one it is
    // taken from the first list that arrives, so a machine connected before
    // the pairing never closes the panel.
    if (m_listed)
        m_baseline = ServersRules::connectedIds(m_nodes);
    // Captured by value so that each pass knows which watch it belongs to, even after m_watch
    // points to another.
    Poller* watch = m_watch;
    // The watch has no end of its own (it goes on past the code's expiry): a
    // connected machine, "Dismiss" or the section going away ends it.
    watch->start([this, watch](const Poller::Done& done) { watchPass(watch, done); },
                 std::numeric_limits<int>::max(), {}, true);
}

void OwnNodesModel::watchPass(Poller* watch, const Poller::Done& done)
{
    // Returning without done() asks for no further pass, which is right for a watch that has been
    // replaced or closed.
    if (!m_session || !m_pairing || watch != m_watch)
        return;
    const ApiPath path = ServerPaths::nodes();
    // The watch, not the model, is the context, so the request ends with the watch.
    m_session->api().getAside<PGOwnNodeList>(path, watch, [this, watch, done](const Result<PGOwnNodeList>& list) {
        // Checked again because the pairing may have been dismissed or replaced while the request
        // ran.
        if (watch != m_watch)
            return;
        if (list.ok()) {
            const QSet<QString> connected = ServersRules::connectedIds(list.value().nodes);
            // Read before applyList(), which fills a missing baseline. Such a first list only sets
            // the starting point and can't close the panel.
            const bool hadBaseline = m_baseline.has_value();
            applyList(list.value().nodes);
            // Only ids absent from the baseline count. With a baseline of {a}, a list of {a, b}
            // leaves {b} and closes the panel; {a} or an empty list leaves nothing and the watch
            // goes on. The baseline isn't updated between passes, so a known machine that drops
            // out and returns doesn't count as new.
            if (hadBaseline && !(connected - *m_baseline).isEmpty()) {
                closePairing();
                emit changed();
                return;
            }
            emit changed();
        }
        done(); // a failed poll is silent: the watch goes on
    }, ErrorRule::Pages);
}
