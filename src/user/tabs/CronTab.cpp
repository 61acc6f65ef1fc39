/*
 * Supplies just the title and the sentence; PlaceholderTab lays both out.
 */
#include "user/tabs/CronTab.h"

CronTab::CronTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Cron"),
                     QStringLiteral("Cron jobs are not available in this app."), context, session, parent)
{
}
