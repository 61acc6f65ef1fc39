/*
 * Names the tab and gives the sentence shown in place of its content.
 */
#include "user/tabs/VisitorsTab.h"

VisitorsTab::VisitorsTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Visitors"),
                     QStringLiteral("Live visitors are not available in this app."), context, session, parent)
{
}
