#pragma once

#include "user/drawer/DrawerTab.h"
#include "core/records/mesh/MeshWorkspaces.h"
#include "core/Decode.h"
#include "core/paths/ApiPath.h"
#include "core/records/CanvasNode.h"
#include "core/records/Workspace.h"
#include "user/drawer/TabView.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class GhostButton;
class QButtonGroup;
class Pill;
class QHBoxLayout;
class Label;
class QMenu;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class Session;
class Spinner;
class StatusLine;
class SymbolButton;


// The side drawer of the one node the user opened on the canvas: a header
// with the node's icon, name, status and path, its operations behind a
// confirmation, the result of the last operation, the node's tab bar and the
// selected tab's view.
class NodeDrawer : public QWidget {
    Q_OBJECT
public:
    enum class Action { deploy, restart, stop, start, restartDb };

    // The reply of GET "/mesh/workspaces"; the drawer reads its slugs.
    using MeshWs = MeshWorkspaces;

    NodeDrawer(Session* session, const Workspace& workspace, const CanvasNode& node, std::function<void()> onClose,
               std::function<void()> onChanged, QWidget* parent = nullptr);
    ~NodeDrawer() override;

    const CanvasNode& node() const { return m_node; }
    QString nodeId() const { return m_node.id(); }
    // A canvas reload hands the drawer the node's fresh record; its state stays.
    void setNode(const CanvasNode& node);
    // The workspace's fresh record (renamed, same slug): the open tab keeps
    // its state and receives the new context.
    void setWorkspace(const Workspace& workspace);

    // "/projects/<ws>/services/<slug>" or ".../databases/<slug>", each slug escaped.
    ApiPath base() const;

    // --- tabs ---
    DrawerTab tab() const { return m_tab; }
    void setTab(DrawerTab tab);
    bool meshOn() const { return m_meshOn; }
    QList<DrawerTab> tabs() const;
    // "<display name>-<reload>": a new value builds the tab's view anew.
    QString contentIdentity() const;
    TabView* content() const { return m_content; }
    QList<QAbstractButton*> tabButtons() const;

    // --- operations ---
    std::optional<Action> pending() const { return m_pending; }
    bool working() const { return m_working; }
    std::optional<QString> actionError() const { return m_actionError; }
    std::optional<QString> actionDone() const { return m_actionDone; }
    int reload() const { return m_reload; }

    // Asks the confirmation for an action through the Confirmer (what the
    // operation controls do); the confirmed action runs.
    void ask(Action action);
    // Sends the confirmed action.
    void run(Action action);

    static QString verb(Action action);        // "Deploy now", "Restart", "Stop", "Start", "Restart"
    static QString explanation(Action action); // the confirmation's message
    static QString successText(Action action); // "Deploy started." or verb + " done."
    // The path of an action on the node at `base`: ".../deploy", "/restart", "/stop" or "/start".
    static ApiPath actionPath(const ApiPath& base, Action action);

    // The address the open button opens for a domain: the domain when it
    // already names an http or https scheme, else "https://" + domain; none
    // unless it passes the rule for opening addresses.
    static std::optional<QUrl> openAddress(const std::optional<QString>& domain);
    // Whether a service offers "Deploy".
    static bool offersDeploy(const ServiceItem& service);

    // --- the controls (for keyboard users, accessibility and tests) ---
    GhostButton* restartDbButton() const { return m_restartDb; }
    GhostButton* openButton() const { return m_open; }
    GhostButton* deployButton() const { return m_deploy; }
    QToolButton* moreButton() const { return m_more; }
    QMenu* moreMenu() const { return m_moreMenu; }
    SymbolButton* closeButton() const { return m_close; }
    // Shown while the tab strip is wider than the drawer: a menu of every tab.
    SymbolButton* moreTabsButton() const { return m_moreTabs; }
    QMenu* moreTabsMenu() const { return m_moreTabsMenu; }
    // The part of the tab strip on screen, in the strip's coordinates.
    QRect visibleTabArea() const;
    StatusLine* statusLine() const { return m_status; }
    Spinner* spinner() const { return m_spinner; }
    QString pathText() const;
    QString statusWord() const;
    // The close button's click: calls onClose.
    void requestClose();

signals:
    void tabChanged();
    void stateChanged();
    void meshChecked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void checkMesh();
    void onOpenDrawerTab(const QString& tab, const QString& nodeId);
    void refreshHeader();
    void refreshTabBar();
    void showCurrentTab();
    void refreshTabOverflow();
    void refreshContent(bool rebuild);
    void refreshOperations();
    void finish(Action action, const std::optional<QString>& error);

    Session* m_session;
    Workspace m_workspace;
    CanvasNode m_node;
    std::function<void()> m_onClose;
    std::function<void()> m_onChanged;

    DrawerTab m_tab = DrawerTab::overview;
    bool m_meshOn = false;
    std::optional<Action> m_pending;
    bool m_working = false;
    std::optional<QString> m_actionError;
    std::optional<QString> m_actionDone;
    int m_reload = 0;
    QString m_contentId;

    // header
    QWidget* m_tile;
    Label* m_name;
    Pill* m_pill;
    Label* m_path;
    Spinner* m_spinner;
    GhostButton* m_restartDb;
    GhostButton* m_open;
    GhostButton* m_deploy;
    QToolButton* m_more;
    QMenu* m_moreMenu;
    SymbolButton* m_close;
    StatusLine* m_status;
    QWidget* m_statusRow;
    // tabs
    QScrollArea* m_tabScroll;
    QWidget* m_tabStrip;
    QHBoxLayout* m_tabRow;
    QButtonGroup* m_tabGroup;
    QList<QAbstractButton*> m_tabButtons;
    QList<DrawerTab> m_shownTabs;
    SymbolButton* m_moreTabs;
    QMenu* m_moreTabsMenu;
    QVBoxLayout* m_contentBox;
    QPointer<TabView> m_content;
    quint64 m_question = 0; // the newest confirmation asked
};
