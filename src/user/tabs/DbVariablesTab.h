#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Variables" tab of a node's drawer.
class DbVariablesTab : public PlaceholderTab {
    Q_OBJECT
public:
    DbVariablesTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
