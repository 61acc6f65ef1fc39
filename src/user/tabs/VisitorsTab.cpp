#include "user/tabs/VisitorsTab.h"

VisitorsTab::VisitorsTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Visitors"), context, session, parent)
{
}
