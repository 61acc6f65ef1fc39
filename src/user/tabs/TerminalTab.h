#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Terminal" tab of a node's drawer.
class TerminalTab : public PlaceholderTab {
    Q_OBJECT
public:
    TerminalTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
