#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Data Explorer" tab. Its explorer is made once per build from the
// context's base path and the node's database type.
class ExplorerTab : public PlaceholderTab {
    Q_OBJECT
public:
    ExplorerTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    // The node's dbType in lower case; "postgresql" when it has none or the
    // node is not a database.
    static QString databaseType(const CanvasNode& node);

    QString modelBase() const { return m_base; }
    QString modelType() const { return m_type; }

private:
    QString m_base;
    QString m_type;
};
