#pragma once

#include "user/drawer/TabView.h"

class SCDatabaseUsage;
class SCServiceUsage;

// The "Usage" tab: the database usage view for a database node, the service
// usage view for a service node, each with the same context.
class UsageTab : public TabView {
    Q_OBJECT
public:
    UsageTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    // "SCDatabaseUsage" or "SCServiceUsage": the view chosen for the node.
    QString variant() const { return m_variant; }
    SCServiceUsage* serviceUsage() const { return m_service; }
    SCDatabaseUsage* databaseUsage() const { return m_database; }

protected:
    void contextChanged() override;

private:
    QString m_variant;
    SCServiceUsage* m_service = nullptr;
    SCDatabaseUsage* m_database = nullptr;
};
