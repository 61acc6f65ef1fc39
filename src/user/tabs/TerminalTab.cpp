/*
 * Supplies the heading's text and the sentence below it; PlaceholderTab does the rest.
 */
#include "user/tabs/TerminalTab.h"

TerminalTab::TerminalTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Terminal"),
                     QStringLiteral("Terminal sessions are not available in this app."), context, session, parent)
{
}
