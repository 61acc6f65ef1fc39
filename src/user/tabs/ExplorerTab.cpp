/*
 * Fixes the base path and the database type at construction, so both stay as they were when the
 * tab was built.
 */
#include "user/tabs/ExplorerTab.h"

ExplorerTab::ExplorerTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Data Explorer"), context, session, parent),
      m_base(context.base),
      m_type(databaseType(context.node))
{
}

QString ExplorerTab::databaseType(const CanvasNode& node)
{
    const DatabaseItem* db = node.database();
    // An unset dbType takes the default, but one set to an empty string is returned empty.
    if (!db || !db->dbType)
        return QStringLiteral("postgresql");
    return db->dbType->toLower();
}
