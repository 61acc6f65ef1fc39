/*
 * Forwards a fixed title with the context, session and parent.
 */
#include "user/tabs/DeploymentsTab.h"

DeploymentsTab::DeploymentsTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Deployments"), context, session, parent)
{
}
