#pragma once

#include "admin/AdminTable.h"
#include "core/Loader.h"
#include "core/admin/AdminRows.h"
#include "core/records/admin/StatusPage.h"

#include <QPointer>
#include <QWidget>

class Screen;
class Session;

// The status pane: the public status page's incidents and the resources it
// watches; incidents are posted on the web application.
class StatusView : public QWidget {
    Q_OBJECT
public:
    explicit StatusView(Session* session, QWidget* parent = nullptr);

    Loader<StatusIncidents>* incidents() const { return m_incidents; }
    Loader<StatusResources>* resources() const { return m_resources; }
    Screen* screen() const { return m_screen; }
    AdminTable* incidentTable() const { return m_table; }

    void load();
    // Opens the web application's admin page on its status tab.
    static void postIncident();
    // The status page's host named in the subtitle.
    static QString statusHost();

    static constexpr int VisibleIncidents = 12;

private:
    void showState();
    // Build the rows of each loader's latest record (aside when long), then show them.
    void prepareIncidents();
    void prepareResources();
    void rebuild();

    QPointer<Session> m_session;
    Loader<StatusIncidents>* m_incidents;
    Loader<StatusResources>* m_resources;
    Screen* m_screen;
    QPointer<AdminTable> m_table;
    QList<Admin::Row> m_incidentRows, m_resourceRows;
    quint64 m_incidentBuilds = 0;
    quint64 m_resourceBuilds = 0;
    bool m_pending = false; // a long list's rows are being built: what is shown stays until they are
};
