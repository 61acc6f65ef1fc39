#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "PR Previews" tab of a node's drawer.
class PreviewsTab : public PlaceholderTab {
    Q_OBJECT
public:
    PreviewsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
