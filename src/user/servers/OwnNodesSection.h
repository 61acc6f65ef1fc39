#pragma once

#include <QPointer>
#include <QWidget>

class Nav;
class NodeList;
class OwnNodesModel;
class PGButton;
class PGCode;
class PGPanel;
class Label;
class QLineEdit;
class Session;

// "Own servers": the user's machines running the agent, pairing a new one
// (a name, then the install command with the code masked and a watch until
// it connects), auto-update switches and detaching with the cleanup command.
// Commands are shown and copied, never run here.
class OwnNodesSection : public QWidget {
    Q_OBJECT
public:
    OwnNodesSection(Session* session, Nav* nav, QWidget* parent = nullptr);
    OwnNodesModel* model() const { return m_model; }

    PGPanel* panel() const { return m_panel; }
    PGButton* addButton() const { return m_add; }
    PGButton* addonButton() const { return m_addon; }
    QLineEdit* nameField() const { return m_name; }
    PGButton* continueButton() const { return m_continue; }
    PGCode* pairingCode() const { return m_code; }
    PGButton* showCodeButton() const { return m_showCode; }
    PGCode* cleanupCode() const { return m_cleanupCode; }
    Label* errorLabel() const { return m_error; }
    NodeList* list() const { return m_list; }
    QWidget* emptyState() const { return m_empty; }

private:
    void render();

    QPointer<Nav> m_nav;
    OwnNodesModel* m_model;
    PGPanel* m_panel;
    PGButton* m_add;
    PGButton* m_addon;
    QWidget* m_form;
    QLineEdit* m_name;
    PGButton* m_continue;
    QWidget* m_pairingPanel;
    PGCode* m_code;
    Label* m_expiry;
    PGButton* m_showCode;
    QWidget* m_cleanup;
    Label* m_cleanupText;
    PGCode* m_cleanupCode;
    Label* m_error;
    QWidget* m_spinner;
    QWidget* m_empty;
    QWidget* m_addonLine;
    NodeList* m_list;
};
