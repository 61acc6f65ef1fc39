#include "ServiceOverviewTab.h"

ServiceOverviewTab::ServiceOverviewTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Overview"), context, session, parent)
{
}
