#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Connect" tab of a node's drawer.
class AppConnectTab : public PlaceholderTab {
    Q_OBJECT
public:
    AppConnectTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
