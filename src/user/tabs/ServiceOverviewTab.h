#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Overview" tab of a node's drawer.
class ServiceOverviewTab : public PlaceholderTab {
    Q_OBJECT
public:
    ServiceOverviewTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
