/*
 * Makes one of two usage views by the node's kind and passes later context changes on to it. The
 * pointer to the other view stays null, which is how contextChanged() tells them apart.
 */
#include "user/tabs/UsageTab.h"

#include "user/tabs/servicecore/SCDatabaseUsage.h"
#include "user/tabs/servicecore/SCServiceUsage.h"

#include <QVBoxLayout>

UsageTab::UsageTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent),
      m_variant(context.node.isDatabase() ? QStringLiteral("SCDatabaseUsage") : QStringLiteral("SCServiceUsage"))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    if (context.node.isDatabase()) {
        m_database = new SCDatabaseUsage(context, session, this);
        col->addWidget(m_database);
    } else {
        m_service = new SCServiceUsage(context, session, this);
        col->addWidget(m_service);
    }
}

// The view is kept, not rebuilt: the kind chosen in the constructor stays, even if the new context
// holds a node of the other kind.
void UsageTab::contextChanged()
{
    if (m_database)
        m_database->setContext(ctx);
    if (m_service)
        m_service->setContext(ctx);
}
