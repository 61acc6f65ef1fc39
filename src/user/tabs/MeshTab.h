#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Mesh" tab of a node's drawer.
class MeshTab : public PlaceholderTab {
    Q_OBJECT
public:
    MeshTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
