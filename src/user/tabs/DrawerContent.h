#pragma once

#include "user/drawer/TabContext.h"
#include "user/drawer/DrawerTab.h"

class QWidget;
class Session;
class TabView;

// The view of a drawer tab: one view per tab, where "Connect", "Variables"
// and "Settings" have a database variant. No tab looks at the service type
// or at the node's tab list; the drawer only offers tabs from that list.
namespace DrawerContent {
TabView* build(DrawerTab tab, const TabContext& ctx, Session* session, QWidget* parent);
} // namespace DrawerContent
