#pragma once

#include "core/records/Workspace.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class SBPanelFrame;
class SBSolidButton;
class Session;

// The side panel of a workspace's members and pending invitations. Shown by
// the workspace switcher for its selected workspace; for now it carries the
// panel's frame and, for an owner or an admin, the "Invite member" button
// (onInvite), which turns the popover into the invite panel.
class SBMembersPanel : public QWidget {
    Q_OBJECT
public:
    SBMembersPanel(const Workspace& target, Session* session, std::function<void()> onClose,
                   std::function<void()> onInvite, QWidget* parent = nullptr);

    const Workspace& target() const { return m_target; }
    SBPanelFrame* frame() const { return m_frame; }
    SBSolidButton* inviteButton() const { return m_invite; }

private:
    Workspace m_target;
    QPointer<Session> m_session;
    SBPanelFrame* m_frame;
    SBSolidButton* m_invite = nullptr;
};
