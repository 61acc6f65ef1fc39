#include "user/tabs/SetupTab.h"

SetupTab::SetupTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Setup"), context, session, parent)
{
}
