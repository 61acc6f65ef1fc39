/*
 * Keeps the context's base path for modelBase(), besides titling the tab.
 */
#include "user/tabs/DbBackupsTab.h"

DbBackupsTab::DbBackupsTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Backups"), context, session, parent), m_base(context.base)
{
}
