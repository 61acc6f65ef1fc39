#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Security" tab of a node's drawer.
class SecurityTab : public PlaceholderTab {
    Q_OBJECT
public:
    SecurityTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
