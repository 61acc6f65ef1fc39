#pragma once

#include "core/mesh/MeshScreenModel.h"
#include "core/records/Workspace.h"

#include <QPointer>
#include <QWidget>

class MeshPolicyModel;
class Nav;
class PGBanner;
class PGKeyWizard;
class PGSegmented;
class QVBoxLayout;
class Screen;
class Session;

// The Mesh pane of one workspace: the role, plan and viewer gates, the
// network's header and plan warning, the enable panel while it is off, and
// the seven tabs while it is on. Built anew for each workspace; every panel
// loads its own data and reaches the rest through the screen's callbacks.
class PGMeshScreen : public QWidget {
    Q_OBJECT
public:
    static const QString Subtitle; // "A private network for this workspace's devices and services."
    // The Mesh control server's address, shown after the name while the
    // network is turned on when the status record names no domain.
    static const QString DefaultDomain;

    PGMeshScreen(Session* session, Nav* nav, Workspace workspace, QWidget* parent = nullptr);

    MeshScreenModel* model() const { return m_model; }
    // The Policy tab's state, kept while the screen lives.
    MeshPolicyModel* policyModel() const { return m_policy; }
    Screen* frame() const { return m_screen; }
    // The shown tab's panel (none while the tab shows nothing).
    QWidget* panel() const { return m_panel; }
    QWidget* notRunning() const { return m_notRunning; }
    PGSegmented* tabRow() const { return m_tabRow; }
    QWidget* enablePanel() const { return m_enable; }
    QWidget* header() const { return m_header; }
    QWidget* planWarning() const { return m_plan; }
    PGBanner* errorBanner() const { return m_banner; }
    // The notice card's title and text, when one is shown.
    QString noticeTitle() const { return m_noticeTitle; }
    bool isWizardOpen() const { return m_wizard; }
    PGKeyWizard* wizard() const;

    // The callbacks the panels use.
    void openWizard();
    void closeWizard();
    void openBilling();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void renderMain();
    void renderTabs(const PGMeshStatus& on);
    QWidget* notice(const QString& title, const QString& text);
    void setBody(QWidget* body);
    QWidget* buildPanel(PGMeshTab tab, const PGMeshStatus& on);

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    MeshScreenModel* m_model;
    Screen* m_screen;
    MeshPolicyModel* m_policy;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_mainCol = nullptr;
    QWidget* m_header = nullptr;
    PGBanner* m_banner = nullptr;
    QWidget* m_plan = nullptr;
    QWidget* m_enable = nullptr;
    PGSegmented* m_tabRow = nullptr;
    QString m_tabRowKey;
    QWidget* m_notRunning = nullptr;
    QWidget* m_panel = nullptr;
    QString m_panelKey;
    QString m_mode;
    QString m_noticeTitle;
    bool m_wizard = false;
    QPointer<PGKeyWizard> m_wizardSheet;
};
