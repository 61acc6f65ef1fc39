/*
 * Gives PlaceholderTab the title and the sentence to show; the base class builds the whole layout.
 */
#include "user/tabs/AppConnectTab.h"

AppConnectTab::AppConnectTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Connect"),
                     QStringLiteral("A marketplace app's address and sign-in details are not available in this app."), context, session, parent)
{
}
