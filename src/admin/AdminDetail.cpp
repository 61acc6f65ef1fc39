/*
 * Keeps one administrator screen on show and swaps it whenever the navigation state names another
 * pane. The constructor fills the area through the same showPane that later answers
 * adminPaneChanged. The callback handed to screens for opening a customer writes only to the Nav,
 * and the swap then comes back by the signal.
 */
#include "admin/AdminDetail.h"

#include "admin/BackupsView.h"
#include "admin/CustomersView.h"
#include "admin/HealthView.h"
#include "admin/OperationsView.h"
#include "admin/OverviewView.h"
#include "admin/RevenueView.h"
#include "admin/SecurityView.h"
#include "admin/StatusView.h"
#include "admin/WatchlistView.h"
#include "core/Nav.h"
#include "core/Session.h"

#include <QVBoxLayout>

AdminDetail::AdminDetail(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (nav)
        connect(nav, &Nav::adminPaneChanged, this, &AdminDetail::showPane);
    showPane();
}

void AdminDetail::openCustomer(Nav* nav, const std::optional<QString>& id)
{
    if (!nav || !id || id->isEmpty())
        return;
    // The customer first: the customers pane is built already knowing it.
    nav->setCustomer(id);
    nav->setAdminPane(AdminPane::customers);
}

void AdminDetail::showPane()
{
    const AdminPane pane = m_nav ? m_nav->adminPane() : AdminPane::overview;
    // m_pane starts as overview, so the test for m_view is what lets the first call build the
    // overview at all.
    if (m_view && pane == m_pane)
        return;
    m_pane = pane;
    if (m_view) {
        m_view->hide();
        layout()->removeWidget(m_view);
        // Deleted on a later turn of the event loop, because the pane can change from a row click
        // inside this very screen, whose handlers are then still on the stack.
        m_view->deleteLater();
    }
    m_view = build(pane);
    layout()->addWidget(m_view);
}

// Each pane gets a fresh screen with empty loaders; nothing is kept between
// panes.
QWidget* AdminDetail::build(AdminPane pane)
{
    // The callback holds a weak pointer, so a call made after the Nav is gone passes null and
    // openCustomer returns.
    QPointer<Nav> nav = m_nav;
    const AdminKit::OpenCustomer open = [nav](const std::optional<QString>& id) { openCustomer(nav, id); };
    Session* s = m_session;
    QWidget* screen = nullptr;
    switch (pane) {
    case AdminPane::overview: screen = new OverviewView(s, open, this); break;
    case AdminPane::health: screen = new HealthView(s, this); break;
    case AdminPane::revenue: screen = new RevenueView(s, open, this); break;
    case AdminPane::operations: screen = new OperationsView(s, open, this); break;
    case AdminPane::security: screen = new SecurityView(s, this); break;
    case AdminPane::watchlist: screen = new WatchlistView(s, open, this); break;
    case AdminPane::customers: screen = new CustomersView(s, m_nav, this); break;
    case AdminPane::backups: screen = new BackupsView(s, this); break;
    case AdminPane::status: screen = new StatusView(s, this); break;
    }
    screen->setObjectName(AdminPanes::rawValue(pane));
    return screen;
}
