#include "user/tabs/RDPTab.h"

RDPTab::RDPTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Remote Desktop"), context, session, parent)
{
}
