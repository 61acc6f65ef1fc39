#include "user/tabs/UsageTab.h"

#include "user/tabs/PlaceholderTab.h"

#include <QVBoxLayout>

UsageTab::UsageTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent),
      m_variant(context.node.isDatabase() ? QStringLiteral("SCDatabaseUsage") : QStringLiteral("SCServiceUsage"))
{
    auto* inner = new PlaceholderTab(QStringLiteral("Usage"), context, session, this);
    inner->setObjectName(m_variant);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(inner);
}
