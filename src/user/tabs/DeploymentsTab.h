#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Deployments" tab of a node's drawer.
class DeploymentsTab : public PlaceholderTab {
    Q_OBJECT
public:
    DeploymentsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
