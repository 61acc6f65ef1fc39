#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Remote Desktop" tab of a node's drawer.
class RDPTab : public PlaceholderTab {
    Q_OBJECT
public:
    RDPTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
