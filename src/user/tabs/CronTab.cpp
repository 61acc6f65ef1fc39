#include "user/tabs/CronTab.h"

CronTab::CronTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Cron"), context, session, parent)
{
}
