#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Domains" tab of a node's drawer.
class DomainsTab : public PlaceholderTab {
    Q_OBJECT
public:
    DomainsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
