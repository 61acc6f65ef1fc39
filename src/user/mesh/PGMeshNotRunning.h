#pragma once

#include "core/records/mesh/MeshNetwork.h"
#include "kit/frames/RoundedFrame.h"

#include <functional>

class Label;
class QWidget;

// The one-row notice under the tab row while the network is on but not
// running: why (starting, paused, off, failed) and the next step.
class PGMeshNotRunning : public RoundedFrame {
    Q_OBJECT
public:
    PGMeshNotRunning(const PGMeshStatus& status, bool isOwner, std::function<void()> onSettings,
                     std::function<void()> onBilling, QWidget* parent = nullptr);

    // The message for a status record.
    static QString message(const PGMeshStatus& status);
    Label* messageLabel() const { return m_message; }
    QWidget* action() const { return m_action; } // nullptr: none

private:
    Label* m_message;
    QWidget* m_action = nullptr;
};
