#pragma once

#include "core/records/mesh/MeshNetwork.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class MeshSettingsModel;
class PGPanel;
class PGButton;
class PGCheck;
class QVBoxLayout;
class Session;

// The Settings tab: the network's facts, the sign-in approval setting, the
// usage of the last period, how to connect a device, and for the owner the
// power panel (turn off, resume, try again).
class PGMeshSettingsPanel : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QString slug;
        PGMeshStatus status;
        bool isOwner = false;
        bool canAdmin = false;
        std::function<void()> onChanged;   // the screen loads the status again
        std::function<void()> onAddDevice; // the key wizard
        std::function<void()> onBilling;
    };
    PGMeshSettingsPanel(Session* session, Args args, QWidget* parent = nullptr);

    // A newer status record: facts, power panel and connect button follow it;
    // usage and the setting stay as loaded.
    void setStatus(const PGMeshStatus& status);

    MeshSettingsModel* model() const { return m_model; }
    PGPanel* powerPanel() const { return m_power; }
    PGButton* powerButton() const { return m_powerButton; }
    PGCheck* approvalCheck() const { return m_check; }
    PGPanel* signInPanel() const { return m_signIn; }
    PGPanel* usagePanel() const { return m_usage; }
    PGButton* makeKeyButton() const { return m_makeKey; }
    // Opens the turn-off confirmation (the "Turn off" button).
    void confirmOff();

private:
    void renderFacts();
    void renderModel();
    void renderPower();

    Args m_args;
    MeshSettingsModel* m_model;
    QVBoxLayout* m_left;
    PGPanel* m_facts;
    PGPanel* m_signIn;
    PGCheck* m_check = nullptr;
    PGPanel* m_usage;
    PGPanel* m_power = nullptr;
    PGPanel* m_connect;
    PGButton* m_powerButton = nullptr;
    PGButton* m_makeKey = nullptr;
};
