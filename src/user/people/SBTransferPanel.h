#pragma once

#include "user/people/SBUsernamePanel.h"

// The side panel in which the owner offers the workspace to another GitHub
// user: one POST of "/projects/{slug}/transfer". The offer only starts the
// transfer; the new owner answers it from their inbox. On success the panel
// says so, empties the field and closes itself 2.5 seconds later (the pause
// and the late close are SBUsernamePanel's).
class SBTransferPanel : public SBUsernamePanel {
    Q_OBJECT
public:
    static constexpr int closeDelayMs = 2500;

    SBTransferPanel(const Workspace& target, Session* session, std::function<void()> onClose, QWidget* parent = nullptr);

    bool isSending() const { return isBusy(); }

protected:
    Request request(const QString& name) const override;
};
