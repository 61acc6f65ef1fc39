/*
 * Titles the tab and leaves the rest to the base class.
 */
#include "user/tabs/DbVariablesTab.h"

DbVariablesTab::DbVariablesTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Variables"), context, session, parent)
{
}
