/*
 * Gives its title to PlaceholderTab, which does the layout.
 */
#include "user/tabs/StorageTab.h"

StorageTab::StorageTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Storage"), context, session, parent)
{
}
