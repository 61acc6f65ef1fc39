#include "user/tabs/AppConnectTab.h"

AppConnectTab::AppConnectTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Connect"), context, session, parent)
{
}
