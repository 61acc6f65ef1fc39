#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Cron" tab of a node's drawer.
class CronTab : public PlaceholderTab {
    Q_OBJECT
public:
    CronTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
};
