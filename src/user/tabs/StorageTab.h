#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Storage" tab of a node's drawer.
class StorageTab : public PlaceholderTab {
    Q_OBJECT
public:
    StorageTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
