#include "user/tabs/LogsTab.h"

#include "user/tabs/PlaceholderTab.h"

#include <QVBoxLayout>

LogsTab::LogsTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent),
      m_variant(context.node.isDatabase() ? QStringLiteral("SODatabaseLogs") : QStringLiteral("SOServiceLogs"))
{
    auto* inner = new PlaceholderTab(QStringLiteral("Logs"), context, session, this);
    inner->setObjectName(m_variant);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(inner);
}
