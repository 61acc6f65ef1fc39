/*
 * Chooses the inner view by the node's kind in the constructor and fills the tab with it; the
 * database view is given the ref's path, the service view the whole context.
 */
#include "user/tabs/LogsTab.h"

#include "user/tabs/serviceops/SODatabaseLogs.h"
#include "user/tabs/serviceops/SOServiceLogs.h"

#include <QVBoxLayout>

LogsTab::LogsTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent),
      m_variant(context.node.isDatabase() ? QStringLiteral("SODatabaseLogs") : QStringLiteral("SOServiceLogs"))
{
    QWidget* inner = nullptr;
    if (context.node.isDatabase())
        inner = new SODatabaseLogs(context.ref.path(), session, this);
    else
        inner = new SOServiceLogs(context, session, this);
    // Named after the variant, so findChild() can look the view up by what variant() returns.
    inner->setObjectName(m_variant);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(inner);
}
