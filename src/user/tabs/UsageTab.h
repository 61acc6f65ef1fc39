#pragma once

#include "user/drawer/TabView.h"

// The "Usage" tab: the database usage view for a database node, the service
// usage view for a service node, each with the same context.
class UsageTab : public TabView {
    Q_OBJECT
public:
    UsageTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    // "SCDatabaseUsage" or "SCServiceUsage": the view chosen for the node.
    QString variant() const { return m_variant; }

private:
    QString m_variant;
};
