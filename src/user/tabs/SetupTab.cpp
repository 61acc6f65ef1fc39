/*
 * Hands PlaceholderTab a title and a sentence, and has no behaviour of its own.
 */
#include "user/tabs/SetupTab.h"

SetupTab::SetupTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Setup"),
                     QStringLiteral("Setting up a marketplace app is not available in this app."), context, session, parent)
{
}
