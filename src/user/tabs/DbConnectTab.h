#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Connect" tab of a node's drawer.
class DbConnectTab : public PlaceholderTab {
    Q_OBJECT
public:
    DbConnectTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
