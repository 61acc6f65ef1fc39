#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Visitors" tab of a node's drawer.
class VisitorsTab : public PlaceholderTab {
    Q_OBJECT
public:
    VisitorsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
