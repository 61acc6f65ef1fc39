/*
 * Sends tab switches as an application-wide event carrying the tab's raw value and the node's id,
 * so callers need no drawer pointer.
 */
#include "user/tabs/servicecore/SC.h"

#include "core/AppEvents.h"
#include "kit/Clipboard.h"

void SC::open(const TabContext& ctx, DrawerTab tab)
{
    emit AppEvents::instance()->openDrawerTab(tab.rawValue(), ctx.node.id());
}

bool SC::has(const TabContext& ctx, DrawerTab tab) { return DrawerTab::tabs(ctx.node, true).contains(tab); }

void SC::copy(const QString& text) { Clipboard::setText(text); }
