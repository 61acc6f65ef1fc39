/*
 * Builds the column of pane rows, outside links and the activity feed, and keeps the Mesh row in
 * step with the server. A refresh runs in two steps: the list of mesh workspaces, then, if the
 * selected workspace qualifies, the status that gives the pending count. Both requests belong to
 * m_run, so resetting it calls off whichever is under way. The answers land in m_meshIds and
 * m_meshPending, and updateRows() derives the look of the rows from these, the nav and the
 * session.
 */
#include "shell/UserSidebar.h"

#include "core/paths/MeshPaths.h"
#include "core/API.h"
#include "kit/feedback/PlainTip.h"
#include "shell/CliActivityView.h"
#include "core/Config.h"
#include "core/Nav.h"
#include "core/RequestScope.h"
#include "core/records/mesh/MeshWorkspaces.h"
#include "core/Session.h"
#include "kit/controls/SideRow.h"
#include "kit/Theme.h"
#include "core/UrlOpener.h"
#include "kit/PGFont.h"
#include "kit/controls/BoxedLabel.h"

#include "kit/controls/Label.h"
#include <QVBoxLayout>


namespace {

Label* makeBadge(QWidget* parent)
{
    auto* b = new BoxedLabel(QString(), PGFont::system(10, QFont::Bold), Qt::black,
                             BoxedLabel::filled(Theme::warn(), 8, 5, 0), parent);
    b->setAlignment(Qt::AlignCenter);
    // The minimum of 16 by 16 keeps a single digit from making the badge narrower than it is high.
    b->setMinimumSize(16, 16);
    return b;
}

Label* makePreviewTag(QWidget* parent)
{
    QFont f = PGFont::system(8.5, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return new BoxedLabel(QStringLiteral("PREVIEW"), f, Theme::faint(), BoxedLabel::field(QColor(), 6, 3, 4), parent);
}

} // namespace

ApiPath UserSidebar::meshListPath() { return MeshPaths::workspaces(); }
ApiPath UserSidebar::meshStatusPath(const QString& slug) { return MeshPaths::status(slug); }

UserSidebar::UserSidebar(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav), m_run(new RequestScope(this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);

    // Makes a row that selects its pane through the nav and files it in m_rows. The click does not
    // mark the row itself: updateRows() does that when the nav reports the change, so a pane
    // chosen elsewhere is marked the same way.
    auto addPaneRow = [&](UserPane pane) {
        auto* row = new SideRow(UserPanes::title(pane), UserPanes::symbol(pane), this);
        connect(row, &SideRow::clicked, this, [this, pane] {
            if (m_nav)
                m_nav->setUserPane(pane);
        });
        m_rows.insert(pane, row);
        col->addWidget(row);
        return row;
    };
    for (UserPane pane : {UserPane::canvas, UserPane::monitoring, UserPane::servers, UserPane::domains})
        addPaneRow(pane);
    // Added apart from the loop because its row is needed as the parent of the badge.
    SideRow* mesh = addPaneRow(UserPane::mesh);
    m_badge = makeBadge(mesh);
    mesh->setTrailing(m_badge);

    m_cli = new SideRow(QStringLiteral("CLI"), QStringLiteral("terminal"), this);
    m_cli->setExternal(true);
    connect(m_cli, &SideRow::clicked, this, [] { UrlOpener::open(Config::cliPage()); });
    col->addWidget(m_cli);

    m_status = new SideRow(QStringLiteral("Status"), QStringLiteral("waveform.path.ecg.rectangle"), this);
    m_status->setExternal(true);
    connect(m_status, &SideRow::clicked, this, [] { UrlOpener::open(Config::statusPage()); });
    col->addWidget(m_status);

    m_academy = new SideRow(QStringLiteral("Academy"), QStringLiteral("graduationcap"), this);
    m_academy->setExternal(true);
    m_academy->setTrailing(makePreviewTag(m_academy));
    connect(m_academy, &SideRow::clicked, this, [] { openWeb(QStringLiteral("academy"), {}); });
    col->addWidget(m_academy);

    auto* feedBox = new QWidget(this);
    auto* feedCol = new QVBoxLayout(feedBox);
    feedCol->setContentsMargins(0, 18, 0, 0);
    m_feed = new CliActivityView(session, feedBox);
    feedCol->addWidget(m_feed);
    col->addWidget(feedBox);
    col->addStretch(1);

    if (nav) {
        connect(nav, &Nav::userPaneChanged, this, &UserSidebar::updateRows);
        connect(nav, &Nav::workspaceChanged, this, &UserSidebar::onWorkspaceChanged);
    }
    if (session)
        connect(session, &Session::isAdminChanged, this, &UserSidebar::updateRows);

    // Must come after all rows and the badge exist, since updateRows() uses them without a null
    // test.
    updateRows();
    // Recorded before the first refresh, so that a later workspaceChanged for the same id does not
    // ask the server again.
    if (nav && nav->workspace())
        m_workspaceId = nav->workspace()->id;
    refreshMesh();
}

UserSidebar::~UserSidebar() = default;

bool UserSidebar::showMesh() const
{
    return m_nav && showMeshFor(m_nav->workspace(), m_meshIds);
}

// The list has the last word, and the role can only rule a workspace out. An owner passes whatever
// the role says, and a missing role counts as not "viewer"; a missing isOwner counts as not owner.
// So role "viewer" without ownership gives false even when the id is in the list.
bool UserSidebar::showMeshFor(const std::optional<Workspace>& workspace, const QStringList& meshIds)
{
    if (!workspace)
        return false;
    const bool owner = workspace->isOwner.value_or(false);
    if (owner || !workspace->role || *workspace->role != QLatin1String("viewer"))
        return meshIds.contains(workspace->id);
    return false;
}

QString UserSidebar::badgeText(qint64 pending)
{
    return pending < 100 ? QString::number(pending) : QStringLiteral("99+");
}

// Gives the exact number even where the badge is capped: 250 shows "99+" in the badge and "250
// devices waiting for approval" here. Only 1 takes the singular, so 0 reads "0 devices".
QString UserSidebar::badgeHelp(qint64 pending)
{
    return QString::number(pending) + QStringLiteral(" device") + (pending == 1 ? QString() : QStringLiteral("s"))
        + QStringLiteral(" waiting for approval");
}

void UserSidebar::onWorkspaceChanged()
{
    // The row follows the selection at once (the role may differ); the
    // server is asked again only when the selected id changed.
    updateRows();
    std::optional<QString> id;
    if (m_nav && m_nav->workspace())
        id = m_nav->workspace()->id;
    // Two empty values are equal too, so going from no workspace to no workspace starts nothing,
    // while losing the selection counts as a change.
    if (id == m_workspaceId)
        return;
    m_workspaceId = id;
    refreshMesh();
}

void UserSidebar::refreshMesh()
{
    // A newer refresh replaces the running one: its requests are called off
    // and their results are never applied.
    m_run->reset();
    // Tested after the reset, so a running refresh is called off even when the session is gone. In
    // that case meshRefreshed() is not emitted.
    if (!m_session)
        return;
    const ApiPath path = meshListPath();
    // Fetched after the reset, so it belongs to this refresh. It is both the owner of the request
    // and the context of the continuation, which ties the two to the same lifetime.
    QObject* round = m_run->owner();
    m_session->api().send(path, round)->then(round, [this, path](const HttpResult& r) {
        const Result<std::optional<MeshWorkspaces>> ws = API::decode<std::optional<MeshWorkspaces>>(path, r);
        const std::optional<QStringList> ids = ws.ok() && ws.value() ? ws.value()->ids() : std::nullopt;
        if (!ids) {
            // A failed, cancelled, empty or unreadable read changes nothing.
            emit meshRefreshed();
            return;
        }
        // Stored before showMesh() is asked, because that reads m_meshIds.
        m_meshIds = *ids;
        if (showMesh()) {
            updateRows();
            // showMesh() is true only with a nav and a selected workspace, so both can be used
            // here without another test. meshRefreshed() is left to the status read, which ends
            // this refresh.
            meshStatusRead(m_nav->workspace()->slug);
            return;
        }
        // The workspace does not qualify: the old count is dropped and the user is moved off the
        // Mesh pane, whose row is about to disappear.
        m_meshPending = 0;
        leaveMeshPane();
        updateRows();
        emit meshRefreshed();
    });
}

// The second step of a refresh. It uses the current owner and does not reset m_run, so the next
// refreshMesh() also calls off this read.
void UserSidebar::meshStatusRead(const QString& slug)
{
    const ApiPath path = meshStatusPath(slug);
    QObject* round = m_run->owner();
    m_session->api().send(path, round)->then(round, [this, path](const HttpResult& r) {
        const Result<std::optional<MeshStatus>> st = API::decode<std::optional<MeshStatus>>(path, r);
        if (st.isCancelled()) {
            // A read that was called off changes nothing: the pane the user
            // is on stays.
            emit meshRefreshed();
            return;
        }
        if (st.ok() && st.value()) {
            const MeshStatus& s = *st.value();
            // The count matters only while the network is enabled: enabled with 3 pending gives 3,
            // but disabled or unstated with 3 pending gives 0.
            m_meshPending = s.enabled.value_or(false) ? s.pending.value_or(0) : 0;
        } else {
            // A failed or empty status clears the count and leaves the pane, but m_meshIds stays,
            // so the row itself remains visible.
            m_meshPending = 0;
            leaveMeshPane();
        }
        updateRows();
        emit meshRefreshed();
    });
}

void UserSidebar::leaveMeshPane()
{
    if (m_nav && m_nav->userPane() == UserPane::mesh)
        m_nav->setUserPane(UserPane::canvas);
}

// Works everything out from the current state, so it can be called at any time after construction
// and as often as needed. Without a nav, canvas is the row marked as selected.
void UserSidebar::updateRows()
{
    const UserPane current = m_nav ? m_nav->userPane() : UserPane::canvas;
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        it.value()->setSelected(it.key() == current);
    m_rows.value(UserPane::mesh)->setVisible(showMesh());
    // With nothing pending the badge is hidden, though its text is still set to "0".
    m_badge->setVisible(m_meshPending >= 1);
    m_badge->setText(badgeText(m_meshPending));
    m_badge->setToolTip(plainTip(badgeHelp(m_meshPending)));
    m_badge->adjustSize();
    m_rows.value(UserPane::mesh)->setTrailing(m_badge); // re-place after a size change
    m_academy->setVisible(m_session && m_session->isAdmin());
}
