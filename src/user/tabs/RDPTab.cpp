/*
 * Provides the title and the sentence; the base class makes the labels for both.
 */
#include "user/tabs/RDPTab.h"

RDPTab::RDPTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Remote Desktop"),
                     QStringLiteral("Remote desktop access is not available in this app."), context, session, parent)
{
}
