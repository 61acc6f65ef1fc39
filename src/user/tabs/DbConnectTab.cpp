/*
 * Passes its title and context to PlaceholderTab, adding nothing itself.
 */
#include "user/tabs/DbConnectTab.h"

DbConnectTab::DbConnectTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Connect"), context, session, parent)
{
}
