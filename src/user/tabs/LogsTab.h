#pragma once

#include "user/drawer/TabView.h"

// The "Logs" tab: the database logs view for a database node, the service
// logs view for a service node, each with the same context.
class LogsTab : public TabView {
    Q_OBJECT
public:
    LogsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    // "SODatabaseLogs" or "SOServiceLogs": the view chosen for the node.
    QString variant() const { return m_variant; }

private:
    QString m_variant;
};
