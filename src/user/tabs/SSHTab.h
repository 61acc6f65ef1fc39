#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "SSH" tab of a node's drawer.
class SSHTab : public PlaceholderTab {
    Q_OBJECT
public:
    SSHTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
