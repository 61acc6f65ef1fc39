#pragma once

#include "core/records/Workspace.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class SBPanelFrame;
class Session;

// The side panel that offers a workspace's ownership to a GitHub user.
// Shown by the workspace switcher for its selected workspace; for now it
// carries the panel's frame only.
class SBTransferPanel : public QWidget {
    Q_OBJECT
public:
    SBTransferPanel(const Workspace& target, Session* session, std::function<void()> onClose, QWidget* parent = nullptr);

    const Workspace& target() const { return m_target; }
    SBPanelFrame* frame() const { return m_frame; }

private:
    Workspace m_target;
    QPointer<Session> m_session;
    SBPanelFrame* m_frame;
};
