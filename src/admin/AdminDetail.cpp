#include "admin/AdminDetail.h"

#include "kit/feedback/Empty.h"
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

void AdminDetail::showPane()
{
    const AdminPane pane = m_nav ? m_nav->adminPane() : AdminPane::overview;
    if (m_view && pane == m_pane)
        return;
    m_pane = pane;
    if (m_view) {
        m_view->hide();
        layout()->removeWidget(m_view);
        m_view->deleteLater();
    }
    m_view = build(pane);
    layout()->addWidget(m_view);
}

// Each pane's screen is its own unit; until it is there the pane shows its
// title.
QWidget* AdminDetail::build(AdminPane pane)
{
    auto* screen = new QWidget(this);
    screen->setObjectName(AdminPanes::rawValue(pane));
    auto* col = new QVBoxLayout(screen);
    col->addStretch(1);
    col->addWidget(new Empty(AdminPanes::title(pane), screen));
    col->addStretch(1);
    return screen;
}
