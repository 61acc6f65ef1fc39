#pragma once

#include "kit/frames/Card.h"
#include "user/drawer/DrawerTab.h"
#include "user/drawer/TabContext.h"

#include <functional>
#include <optional>

class ElideLabel;
class GhostButton;
class PGIcon;
class Label;
struct SCOverviewModel;

// "Public Networking": the public address with copy and open, the port, and
// the jump to the Domains tab.
class OverviewNetworkCard : public Card {
    Q_OBJECT
public:
    OverviewNetworkCard(const TabContext& ctx, std::function<void(DrawerTab)> open, QWidget* parent = nullptr);

    void show(const SCOverviewModel& m, const TabContext& ctx);

    QString endpointText() const;
    QString portText() const;
    PGIcon* copyButton() const { return m_copy; }
    PGIcon* openButton() const { return m_open; }
    GhostButton* addPortButton() const { return m_addPort; }

private:
    std::optional<QString> m_domain;
    ElideLabel* m_endpoint;
    Label* m_port;
    PGIcon* m_copy;
    PGIcon* m_open;
    GhostButton* m_addPort = nullptr;
};
