#pragma once

#include "kit/frames/Card.h"
#include "user/drawer/DrawerTab.h"
#include "user/drawer/TabContext.h"
#include "core/servicecore/SCOverviewModel.h"

#include <functional>

class GhostButton;
class PrimaryButton;
class Spinner;

// "Quick Actions": deploy and restart (each asks first), and the jumps to
// the terminal and the logs where the drawer has them.
class OverviewActionsCard : public Card {
    Q_OBJECT
public:
    OverviewActionsCard(const TabContext& ctx, std::function<void(SCOverviewModel::Action)> ask,
                        std::function<void(DrawerTab)> open, QWidget* parent = nullptr);

    void show(const SCOverviewModel& m, const TabContext& ctx);

    PrimaryButton* deployButton() const { return m_deploy; }
    GhostButton* restartButton() const { return m_restart; }
    GhostButton* terminalButton() const { return m_terminal; }
    GhostButton* logsButton() const { return m_logs; }
    bool isDeploySpinning() const;
    bool isRestartSpinning() const;

private:
    PrimaryButton* m_deploy;
    GhostButton* m_restart;
    GhostButton* m_terminal = nullptr;
    GhostButton* m_logs = nullptr;
    Spinner* m_deploySpin;
    Spinner* m_restartSpin;
};
