/*
 * Sets the title; context, session and parent go to PlaceholderTab.
 */
#include "user/tabs/DomainsTab.h"

DomainsTab::DomainsTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Domains"), context, session, parent)
{
}
