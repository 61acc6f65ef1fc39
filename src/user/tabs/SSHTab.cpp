/*
 * Provides a short title and a longer sentence, which the base class wraps.
 */
#include "user/tabs/SSHTab.h"

SSHTab::SSHTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("SSH"),
                     QStringLiteral("SSH access and running commands on this box are not available in this app."), context, session, parent)
{
}
