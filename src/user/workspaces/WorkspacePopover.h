#pragma once

#include "user/workspaces/SBPanel.h"

#include <QFrame>
#include <QPointer>

#include <optional>

class QVBoxLayout;
class SBWorkspaceList;
class WorkspaceSwitcher;

// The switcher's popover: a popup window 380 px wide below the control that
// shows the workspace list or, while a panel is chosen and a workspace is
// selected, that side panel (built anew each time it is chosen). A click
// outside or Escape dismisses it, which closes the switcher.
class WorkspacePopover : public QFrame {
    Q_OBJECT
public:
    explicit WorkspacePopover(WorkspaceSwitcher* owner);

    void present();
    void dismiss();

    SBWorkspaceList* listView() const { return m_list; }
    // The side panel shown now (none while the list is shown).
    QWidget* panelView() const { return m_panelView; }
    std::optional<SBPanel> shownPanel() const { return m_shownPanel; }

protected:
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();
    QWidget* buildPanel(SBPanel panel);
    void place();

    WorkspaceSwitcher* m_owner;
    QVBoxLayout* m_column;
    SBWorkspaceList* m_list;
    QPointer<QWidget> m_panelView;
    std::optional<SBPanel> m_shownPanel;
};
