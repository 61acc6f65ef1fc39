#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Settings" tab of a node's drawer.
class DbSettingsTab : public PlaceholderTab {
    Q_OBJECT
public:
    DbSettingsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
