#pragma once

#include "core/AdminPane.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class Nav;
class Session;
class SideRow;

// The administrator sidebar: one row per console pane (a row selects its pane
// in the navigation state), then the console's pages on the web, which open
// in the browser.
class AdminSidebar : public QWidget {
    Q_OBJECT
public:
    // One page of the web application's administrator area.
    struct WebLink {
        QString title;
        QString symbol;
        QString tab; // the "tab" query item of the page "admin"
    };
    static QList<WebLink> webLinks();
    static QString symbol(AdminPane pane);

    explicit AdminSidebar(Session* session, Nav* nav, QWidget* parent = nullptr);

    SideRow* paneRow(AdminPane pane) const { return m_rows.value(pane); }
    QList<SideRow*> linkRows() const { return m_links; }

private:
    void showSelection();

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    QMap<AdminPane, SideRow*> m_rows;
    QList<SideRow*> m_links;
};
