#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Settings" tab of a node's drawer.
class SettingsTab : public PlaceholderTab {
    Q_OBJECT
public:
    SettingsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
