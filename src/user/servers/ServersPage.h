#pragma once

#include "user/servers/AddServerSheet.h"

#include <QPointer>
#include <QWidget>

class Nav;
class OwnNodesSection;
class PGButton;
class PGPanel;
class Label;
class Screen;
class ServerList;
class ServersModel;
class Session;

// The "Servers" pane: the user's own machines, then the SSH runner targets
// with their deploy tasks. It belongs to the account: no request carries a
// workspace.
class ServersPage : public QWidget {
    Q_OBJECT
public:
    explicit ServersPage(Session* session, Nav* nav, QWidget* parent = nullptr);

    ServersModel* model() const { return m_model; }
    Screen* screen() const { return m_screen; }
    PGPanel* runners() const { return m_runners; }
    ServerList* serverList() const { return m_list; }
    OwnNodesSection* ownServers() const { return m_own; }
    AddServerSheet* addSheet() const { return m_sheet; }
    Label* errorLabel() const { return m_errorText; }
    QWidget* emptyState() const { return m_empty; }
    void openAddSheet();

private:
    void render();

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    ServersModel* m_model;
    Screen* m_screen;
    OwnNodesSection* m_own;
    PGPanel* m_runners;
    QWidget* m_errorLine;
    Label* m_errorText;
    QWidget* m_spinner;
    ServerList* m_list;
    QWidget* m_empty;
    QPointer<AddServerSheet> m_sheet;
};
