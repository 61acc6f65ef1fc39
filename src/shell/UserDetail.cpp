/*
 * Keeps exactly one pane view in the layout and decides when it may stay. Changes of the
 * navigation state and of the switcher's list all end in sync(), which compares the pane, its
 * identity and the failure flag with the values remembered for the current view. If all three
 * match, the view is only updated in place; otherwise it is discarded and build() makes the next
 * one.
 */
#include "shell/UserDetail.h"

#include "core/Nav.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "shell/WorkspaceListFailure.h"
#include "user/account/AccountPage.h"
#include "user/billing/BillingView.h"
#include "user/canvas/CanvasView.h"
#include "user/dns/DomainsPage.h"
#include "user/mesh/MeshPage.h"
#include "user/monitoring/MonitoringView.h"
#include "user/servers/ServersPage.h"
#include "kit/PGFont.h"
#include "user/workspaces/WorkspaceSwitcher.h"

#include "kit/controls/Label.h"
#include <QVBoxLayout>

UserDetail::UserDetail(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (nav) {
        connect(nav, &Nav::userPaneChanged, this, &UserDetail::sync);
        connect(nav, &Nav::workspaceChanged, this, &UserDetail::sync);
    }
    sync();
}

std::optional<std::optional<QString>> UserDetail::identity(UserPane pane, const std::optional<QString>& slug)
{
    // The outer optional tells whether the pane follows the workspace, the inner one which
    // workspace it is. Going from slug "a" to "b" changes the identity of the mesh pane and
    // rebuilds it, while billing yields nothing both times and keeps its view. A following pane
    // with no workspace yields an outer value that holds an empty one, which differs from nothing.
    switch (pane) {
    case UserPane::canvas:
    case UserPane::domains:
    case UserPane::mesh:
        return slug;
    default:
        return std::nullopt;
    }
}

void UserDetail::followWorkspaces(WorkspaceSwitcher* switcher)
{
    // Otherwise the list of the former switcher would go on triggering sync().
    if (m_switcher)
        m_switcher->list()->disconnect(this);
    m_switcher = switcher;
    if (switcher)
        connect(switcher->list(), &LoaderBase::changed, this, &UserDetail::sync);
    sync();
}

bool UserDetail::listFailed() const
{
    // A failed re-read does not count while an earlier list is still held.
    return m_switcher && m_switcher->list()->hasError() && !m_switcher->list()->data;
}

void UserDetail::sync()
{
    const UserPane pane = m_nav ? m_nav->userPane() : UserPane::canvas;
    std::optional<QString> slug;
    if (m_nav && m_nav->workspace())
        slug = m_nav->workspace()->slug;
    const auto id = identity(pane, slug);
    // Only matters with no workspace selected, so a failing list never displaces an open canvas.
    const bool failure = pane == UserPane::canvas && !slug && listFailed();
    // The flag is compared too because the prompt and the error view share the same pane and the
    // same empty identity. The first call finds no view and always builds.
    if (m_view && pane == m_pane && id == m_identity && failure == m_showsFailure) {
        if (auto* f = qobject_cast<WorkspaceListFailure*>(m_view)) {
            // m_switcher is set here: this view is kept only while listFailed() holds, and that
            // requires a switcher.
            f->setError(m_switcher->list()->error);
            f->setBusy(m_switcher->list()->loading);
        }
        // The same workspace under a new name (its slug stayed): the view
        // keeps its state and shows the new record.
        if (auto* canvas = qobject_cast<CanvasView*>(m_view); canvas && m_nav && m_nav->workspace())
            canvas->setWorkspace(*m_nav->workspace());
        return;
    }
    // Stored before build() runs, which reads m_showsFailure to choose between the error and the
    // prompt.
    m_pane = pane;
    m_identity = id;
    m_showsFailure = failure;
    if (m_view) {
        // Discard the old view with its state and its running work.
        m_view->hide();
        layout()->removeWidget(m_view);
        // Deletion waits for the event loop, since sync() can be reached from a signal of this
        // very view, as when its retry starts a load.
        m_view->deleteLater();
        m_view = nullptr;
    }
    m_view = build(pane);
    layout()->addWidget(m_view);
}

QWidget* UserDetail::build(UserPane pane)
{
    Session* s = m_session;
    Nav* n = m_nav;
    switch (pane) {
    case UserPane::canvas:
        if (n && n->workspace())
            return new CanvasView(s, *n->workspace(), this);
        else if (m_showsFailure) {
            auto* failure = new WorkspaceListFailure(this);
            failure->setError(m_switcher->list()->error);
            failure->setBusy(m_switcher->list()->loading);
            QPointer<WorkspaceSwitcher> switcher = m_switcher;
            connect(failure, &WorkspaceListFailure::retry, this, [switcher] {
                if (switcher)
                    switcher->load();
            });
            return failure;
        } else {
            auto* pick = new Label(QStringLiteral("Pick a workspace"), this);
            pick->setTextFormat(Qt::PlainText);
            pick->setAlignment(Qt::AlignCenter);
            pick->setFont(PGFont::system(12));
            Theme::setTextColor(pick, Theme::faint());
            pick->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            return pick;
        }
    case UserPane::monitoring:
        return new MonitoringView(s, n, this);
    case UserPane::servers:
        return new ServersPage(s, n, this);
    case UserPane::domains:
        return new DomainsPage(s, n, this);
    case UserPane::mesh:
        return new MeshPage(s, n, this);
    case UserPane::billing:
        return new BillingView(s, n, this);
    case UserPane::account:
        return new AccountPage(s, n, this);
    }
    // Reached only by a value outside the cases above; sync() adds the result to the layout
    // without a check, so there must be a widget.
    return new QWidget(this);
}
