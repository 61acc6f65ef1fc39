#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Setup" tab of a node's drawer.
class SetupTab : public PlaceholderTab {
    Q_OBJECT
public:
    SetupTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
