#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Variables" tab of a node's drawer.
class VariablesTab : public PlaceholderTab {
    Q_OBJECT
public:
    VariablesTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
