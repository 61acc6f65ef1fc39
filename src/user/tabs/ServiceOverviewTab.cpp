/*
 * Forwards its title, context, session and parent, and nothing else.
 */
#include "user/tabs/ServiceOverviewTab.h"

ServiceOverviewTab::ServiceOverviewTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Overview"), context, session, parent)
{
}
