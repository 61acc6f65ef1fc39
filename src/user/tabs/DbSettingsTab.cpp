/*
 * Hands the title and the context on, with no state added.
 */
#include "user/tabs/DbSettingsTab.h"

DbSettingsTab::DbSettingsTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Settings"), context, session, parent)
{
}
