/*
 * Titles the tab; it has no members of its own.
 */
#include "user/tabs/SettingsTab.h"

SettingsTab::SettingsTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Settings"), context, session, parent)
{
}
