#include "user/tabs/TerminalTab.h"

TerminalTab::TerminalTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Terminal"), context, session, parent)
{
}
