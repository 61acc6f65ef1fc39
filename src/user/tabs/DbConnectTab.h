#pragma once

#include "PlaceholderTab.h"

// The "Connect" tab of a node's drawer.
class DbConnectTab : public PlaceholderTab {
    Q_OBJECT
public:
    DbConnectTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
