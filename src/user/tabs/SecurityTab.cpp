/*
 * Sets the title and leaves the layout to the base class.
 */
#include "user/tabs/SecurityTab.h"

SecurityTab::SecurityTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Security"), context, session, parent)
{
}
