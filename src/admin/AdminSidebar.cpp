/*
 * Fills the administrator sidebar with a row for each pane, then rows that open web pages, and
 * marks the row of the current pane. A click on a pane row changes only the Nav; the mark moves
 * when adminPaneChanged comes back to showSelection. So the mark also follows pane changes made
 * elsewhere, such as opening a customer.
 */
#include "admin/AdminSidebar.h"

#include "core/Nav.h"
#include "core/Session.h"
#include "kit/controls/SideHeading.h"
#include "kit/controls/SideRow.h"

#include <QVBoxLayout>

QList<AdminSidebar::WebLink> AdminSidebar::webLinks()
{
    return {{QStringLiteral("Academy"), QStringLiteral("graduationcap"), QStringLiteral("academy")},
            {QStringLiteral("Drive"), QStringLiteral("folder"), QStringLiteral("drive")},
            {QStringLiteral("Changelog"), QStringLiteral("list.bullet.rectangle"), QStringLiteral("changelog")},
            {QStringLiteral("Offers"), QStringLiteral("tag"), QStringLiteral("offers")}};
}

QString AdminSidebar::symbol(AdminPane pane)
{
    switch (pane) {
    case AdminPane::overview: return QStringLiteral("square.grid.2x2");
    case AdminPane::health: return QStringLiteral("waveform.path.ecg");
    case AdminPane::revenue: return QStringLiteral("dollarsign.circle");
    case AdminPane::operations: return QStringLiteral("shippingbox");
    case AdminPane::security: return QStringLiteral("lock.shield");
    case AdminPane::watchlist: return QStringLiteral("eye");
    case AdminPane::customers: return QStringLiteral("person.2");
    case AdminPane::backups: return QStringLiteral("externaldrive");
    case AdminPane::status: return QStringLiteral("dot.radiowaves.left.and.right");
    }
    // Reached only with a value outside the listed panes; the symbol name is then empty.
    return {};
}

AdminSidebar::AdminSidebar(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);

    for (AdminPane pane : AdminPanes::all()) {
        auto* row = new SideRow(AdminPanes::title(pane), symbol(pane), this);
        // The pane is captured by value, since the loop variable is gone by the time of a click.
        connect(row, &SideRow::clicked, this, [this, pane] {
            if (m_nav)
                m_nav->setAdminPane(pane);
        });
        m_rows.insert(pane, row);
        col->addWidget(row);
    }

    col->addWidget(new SideHeading(QStringLiteral("On the web"), this));
    for (const WebLink& link : webLinks()) {
        auto* row = new SideRow(link.title, link.symbol, this);
        row->setExternal(true);
        // A copy for the click handler: link refers into a list that is gone once the loop ends.
        const QString tab = link.tab;
        connect(row, &SideRow::clicked, this, [tab] { openWeb(QStringLiteral("admin"), {{QStringLiteral("tab"), tab}}); });
        m_links.append(row);
        col->addWidget(row);
    }
    col->addStretch(1);

    if (nav)
        connect(nav, &Nav::adminPaneChanged, this, &AdminSidebar::showSelection);
    // The signal tells only of later changes, so the first mark is set by hand.
    showSelection();
}

void AdminSidebar::showSelection()
{
    // Without a Nav the overview row is marked, the same fallback AdminDetail uses for its screen.
    const AdminPane current = m_nav ? m_nav->adminPane() : AdminPane::overview;
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        it.value()->setSelected(it.key() == current);
}
