#pragma once

#include "core/Loader.h"
#include "core/records/Workspace.h"
#include "core/workspaces/WorkspaceRules.h"
#include "kit/controls/HeldButton.h"
#include "user/workspaces/SBPanel.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

class Nav;
class SBCreateSheet;
class SBDeleteSheet;
class SBIconButton;
class Session;
class WorkspacePopover;

// The workspace control at the top of the user sidebar. It names the selected
// workspace (Nav::workspace) and opens a popover with the workspace list or
// one side panel for the selected workspace. It owns the list of the user's
// workspaces ("/projects"), reloads it when it comes on screen, each time the
// popover opens and whenever the workspaces change, and after every load
// applies the selection rule. It also hosts the create and delete sheets and
// the leave confirmation (through the Confirmer).
class WorkspaceSwitcher : public HeldButton {
    Q_OBJECT
public:
    static constexpr int maxWidth = 130;
    static constexpr int controlHeight = 28;
    static constexpr int popoverWidth = 380;
    static constexpr int afterCloseMs = 220;

    explicit WorkspaceSwitcher(Session* session, Nav* nav, QWidget* parent = nullptr);
    ~WorkspaceSwitcher() override;

    Session* session() const;
    Nav* nav() const;
    Loader<WorkspaceList>* list() const { return m_list; }
    // The loaded workspaces in the server's order (empty before the first success).
    QList<Workspace> projects() const;

    // Loads "/projects" and, when it finishes, applies the selection rule.
    void load();

    // --- the list's decisions (see WorkspaceRules) ---
    bool isPinned(const Workspace& w) const { return WorkspaceRules::isPinned(w, m_pinOverrides); }
    QList<Workspace> ordered() const { return WorkspaceRules::ordered(projects(), m_pinOverrides); }
    const WorkspaceRules::PinOverrides& pinOverrides() const { return m_pinOverrides; }

    // Chooses a workspace: selects it (unless it is already the current one),
    // shows the Projects pane, closes the popover and forgets the search.
    void pick(const Workspace& w);
    // Return in the search field: picks the first match of the display order.
    void pickFirstMatch();
    // Flips the local pin state at once and tells the server; a failure
    // restores the state from before this click, silently.
    void togglePin(const Workspace& w);
    // Leaves a workspace (after its confirmation).
    void leave(const Workspace& w);
    // Closes the popover and runs `action` 220 ms later.
    void afterClose(std::function<void()> action);

    // --- state ---
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    bool isHovered() const { return m_hover; }
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    std::optional<SBPanel> panel() const { return m_panel; }
    void setPanel(std::optional<SBPanel> panel);
    // The panel buttons: the same panel again returns to the list.
    void togglePanel(SBPanel panel);
    bool isCreating() const { return m_creating; }
    const std::optional<Workspace>& deleting() const { return m_deleting; }
    const std::optional<Workspace>& leaving() const { return m_leaving; }

    // What the list's entries ask for: close first, then the sheet or dialog.
    void requestCreate();
    void requestDelete(const Workspace& w);
    void requestLeave(const Workspace& w);

    // The button that toggles `panel` (muted, 28 px, on while that panel is open).
    SBIconButton* action(SBPanel panel, const QString& icon, const QString& help, QWidget* parent);

    // --- the control ---
    QString title() const;
    QString glyph() const;
    QString tip() const;

    WorkspacePopover* popover() const { return m_popover; }
    SBCreateSheet* createSheet() const;
    SBDeleteSheet* deleteSheet() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // Anything the popover draws from changed: open, query, pin states, panel, list.
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    void applySelection();
    void refreshControl();
    void showCreateSheet();
    void showDeleteSheet(const Workspace& w);
    void showLeaveDialog(const Workspace& w);
    static void postWorkspacesChanged();
    QFont titleFont() const;

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    Loader<WorkspaceList>* m_list;

    bool m_open = false;
    bool m_hover = false;
    QString m_query;
    WorkspaceRules::PinOverrides m_pinOverrides;
    std::optional<SBPanel> m_panel;
    bool m_creating = false;
    std::optional<Workspace> m_deleting;
    std::optional<Workspace> m_leaving;

    WorkspacePopover* m_popover = nullptr;
    QPointer<SBCreateSheet> m_createSheet;
    QPointer<SBDeleteSheet> m_deleteSheet;
};
