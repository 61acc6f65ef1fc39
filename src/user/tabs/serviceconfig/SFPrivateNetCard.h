#pragma once

#include "core/API.h"
#include "core/records/Workspace.h"
#include "kit/frames/Card.h"

#include <optional>

class PGBusy;
class Label;
class SFSwitch;

// The workspace's private networking, shown and switched from a service's
// Settings tab. Nothing shows until the setting has loaded; every change is
// confirmed first and reported in the card's own line.
class SFPrivateNetCard : public Card {
    Q_OBJECT
public:
    SFPrivateNetCard(const API& api, const Workspace& workspace, QWidget* parent = nullptr);

    std::optional<bool> enabled() const { return m_enabled; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> message() const { return m_msg; }
    SFSwitch* toggleSwitch() const { return m_switch; }
    Label* messageLabel() const { return m_msgLabel; }

    void load();
    // Asks for the change (the switch does this), then sends it when confirmed.
    void request(bool on);
    void toggle(bool on);

signals:
    void changed();

private:
    void refresh();

    API m_api;
    Workspace m_workspace;
    std::optional<bool> m_enabled;
    bool m_busy = false;
    std::optional<QString> m_msg;
    bool m_loadStarted = false;
    SFSwitch* m_switch;
    PGBusy* m_spinner;
    Label* m_applying;
    Label* m_msgLabel;
};
