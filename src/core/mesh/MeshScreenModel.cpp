/*
 * Holds the mesh status record of one workspace and keeps it fresh, along with the chosen tab and
 * the messages shown when loading fails. start() makes the first load; later loads come from the
 * session's meshChanged signal and from a poller. Each reply passes through apply(), which stores
 * the record or the failure, and then repoll(), which restarts the poller if the reply changed
 * what the poll depends on. Role checks decide which tabs are offered and whether polling happens.
 */
#include "core/mesh/MeshScreenModel.h"

#include "core/API.h"
#include "core/Poller.h"
#include "core/Session.h"
#include "core/paths/MeshPaths.h"

const QString MeshScreenModel::NotIncludedText = QStringLiteral("Your role in this workspace does not include Mesh.");
const QString MeshScreenModel::NotAvailableText = QStringLiteral("Mesh isn't available in this workspace yet.");
const QString MeshScreenModel::LoadFailedText = QStringLiteral("Mesh could not be loaded");

namespace PGMeshTabs {

QString value(PGMeshTab tab)
{
    switch (tab) {
    case PGMeshTab::Devices: return QStringLiteral("devices");
    case PGMeshTab::People: return QStringLiteral("people");
    case PGMeshTab::Keys: return QStringLiteral("keys");
    case PGMeshTab::Policy: return QStringLiteral("policy");
    case PGMeshTab::Access: return QStringLiteral("access");
    case PGMeshTab::Activity: return QStringLiteral("activity");
    case PGMeshTab::Settings: return QStringLiteral("settings");
    }
    return {};
}

// Goes through value(), so each tab's text is written in one place. A new tab must be added to
// this list too, or its text won't be recognised. The match is exact; unknown text gives nothing.
std::optional<PGMeshTab> fromValue(const QString& v)
{
    for (PGMeshTab t : {PGMeshTab::Devices, PGMeshTab::People, PGMeshTab::Keys, PGMeshTab::Policy, PGMeshTab::Access,
                        PGMeshTab::Activity, PGMeshTab::Settings})
        if (value(t) == v)
            return t;
    return std::nullopt;
}

QString title(PGMeshTab tab, const PGMeshStatus& status)
{
    switch (tab) {
    case PGMeshTab::Devices: {
        // A record without a count is treated as zero, which leaves the plain title; a count of 3
        // gives "Devices · 3".
        const qint64 waiting = status.pending.value_or(0);
        return waiting >= 1 ? QStringLiteral("Devices · ") + QString::number(waiting) : QStringLiteral("Devices");
    }
    case PGMeshTab::People: return QStringLiteral("People");
    case PGMeshTab::Keys: return QStringLiteral("Keys");
    case PGMeshTab::Policy: return QStringLiteral("Policy");
    case PGMeshTab::Access: return QStringLiteral("Access");
    case PGMeshTab::Activity: return QStringLiteral("Activity");
    case PGMeshTab::Settings: return QStringLiteral("Settings");
    }
    return {};
}

// The order here is the order of the tabs. People is there for managers only; apply() moves a user
// off that tab when a new record no longer grants it.
QList<PGMeshTab> row(bool canManage)
{
    QList<PGMeshTab> out{PGMeshTab::Devices};
    if (canManage)
        out << PGMeshTab::People;
    out << PGMeshTab::Keys << PGMeshTab::Policy << PGMeshTab::Access << PGMeshTab::Activity << PGMeshTab::Settings;
    return out;
}

} // namespace PGMeshTabs

MeshScreenModel::MeshScreenModel(Session* session, Workspace workspace, QObject* parent)
    : QObject(parent), m_session(session), m_workspace(std::move(workspace)), m_poller(new Poller(PollMs, this))
{
    // Queued, so a load starts from the event loop after the code that emitted the signal has gone
    // on.
    if (m_session)
        connect(m_session, &Session::meshChanged, this, &MeshScreenModel::load, Qt::QueuedConnection);
}

// The record's role wins over the workspace's, which serves until a record has come. After that
// the owner flag beats the workspace's role text, and with neither the answer is "developer".
QString MeshScreenModel::roleOf(const std::optional<PGMeshStatus>& status, const Workspace& workspace)
{
    if (status && status->role)
        return *status->role;
    if (workspace.isOwner.value_or(false))
        return QStringLiteral("owner");
    return workspace.role.value_or(QStringLiteral("developer"));
}

// An owner is never a viewer, whatever the role text says, and a workspace without a role isn't
// one either.
bool MeshScreenModel::isViewerWorkspace(const Workspace& workspace)
{
    return !workspace.isOwner.value_or(false) && workspace.role == QStringLiteral("viewer");
}

bool MeshScreenModel::canManage() const
{
    const QString r = role();
    return r == QLatin1String("owner") || r == QLatin1String("admin");
}

// The record only when the mesh is enabled. isRunning() and the poll's provisioning test build on
// this, so a disabled mesh counts as neither, whatever its status text says.
std::optional<PGMeshStatus> MeshScreenModel::on() const
{
    if (m_status && m_status->enabled)
        return m_status;
    return std::nullopt;
}

bool MeshScreenModel::isRunning() const
{
    const auto rec = on();
    return rec && rec->status == QStringLiteral("running");
}

int MeshScreenModel::pollInterval() const
{
    const auto rec = on();
    return rec && rec->status == QStringLiteral("provisioning") ? ProvisioningPollMs : PollMs;
}

bool MeshScreenModel::isPolling() const { return m_poller->isActive(); }

void MeshScreenModel::setTab(PGMeshTab tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit changed();
}

void MeshScreenModel::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!isViewer())
        load();
    // Normally no record is there yet, so this notes the state without polling; the repoll() after
    // the first reply starts the timer.
    repoll();
}

// The poll follows (a record is loaded, the network is starting): each
// change of either starts it again, so its first load comes one interval
// after the change. Viewers and a pane without a record have none.
void MeshScreenModel::repoll()
{
    if (!m_started)
        return;
    const bool loaded = m_status.has_value();
    const auto rec = on();
    const bool provisioning = rec && rec->status == QStringLiteral("provisioning");
    // The two facts as one text. A first record that is still provisioning turns "false-false"
    // into "true-true"; once the network runs it becomes "true-false" and the poll restarts at the
    // slower-state interval, PollMs.
    const QString identity = QString::fromLatin1(loaded ? "true" : "false") + QLatin1Char('-')
                             + QString::fromLatin1(provisioning ? "true" : "false");
    // An unchanged state leaves a running timer alone; otherwise each reply would push the next
    // poll back. The same state with a stopped poller goes on only when there is a record and the
    // user isn't a viewer.
    if (identity == m_pollIdentity && (m_poller->isActive() || !loaded || isViewer()))
        return;
    m_pollIdentity = identity;
    m_poller->stop();
    if (isViewer() || !loaded)
        return;
    m_poller->setInterval(pollInterval());
    // Shared, so that copies of the callback see the same flag and just one tick is skipped.
    auto first = std::make_shared<bool>(true);
    m_poller->start([this, first](const Poller::Done& done) {
        if (*first) {
            *first = false; // the first load comes one interval after the start
            done();
            return;
        }
        const ApiPath path = MeshPaths::status(slug());
        // A count, not a flag: a poll and a load() can overlap, and the first reply must not end
        // the loading state of the other. apply() takes one off for each.
        ++m_loading;
        emit changed();
        m_session->api().send(path, this)->then(this, [this, path, done](const HttpResult& r) {
            // The record carries the network's devices and people: read aside.
            API::decodeAside<PGMeshStatus>(path, r, ErrorRule::Pages, this, [this, done](const Result<PGMeshStatus>& st) {
                apply(st);
                repoll(); // a new identity restarts the poll, and this `done` is then ignored
                done();
            });
        });
    });
}

void MeshScreenModel::load()
{
    if (!m_session)
        return;
    const ApiPath path = MeshPaths::status(slug());
    ++m_loading;
    emit changed();
    m_session->api().send(path, this)->then(this, [this, path](const HttpResult& r) {
        API::decodeAside<PGMeshStatus>(path, r, ErrorRule::Pages, this, [this](const Result<PGMeshStatus>& st) {
            apply(st);
            repoll();
        });
    });
}

// Takes the result of a load or a poll. Success replaces the record and clears both messages. A
// failure keeps the last record, so one missed poll doesn't empty the screen, and a cancelled
// request changes nothing but the loading count.
void MeshScreenModel::apply(const Result<PGMeshStatus>& st)
{
    if (m_loading > 0)
        --m_loading;
    if (st.ok()) {
        m_status = st.value();
        m_error.reset();
        m_unavailable.reset();
        // Only the owner, or an admin by the record's own word, keeps People.
        if (m_tab == PGMeshTab::People && role() != QLatin1String("owner")
            && m_status->role != QStringLiteral("admin"))
            m_tab = PGMeshTab::Devices;
    } else if (!st.isCancelled()) {
        const APIError& e = st.error();
        // 403 and 404 mean that the mesh isn't there for this user or workspace, so they get fixed
        // texts apart from m_error, which takes the server's own words where it has them.
        if (e.status() == 403)
            m_unavailable = NotIncludedText;
        else if (e.status() == 404)
            m_unavailable = NotAvailableText;
        else
            m_error = e.textOr(LoadFailedText);
    }
    emit changed();
}
