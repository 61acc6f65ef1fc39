#include "user/tabs/SSHTab.h"

SSHTab::SSHTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("SSH"), context, session, parent)
{
}
