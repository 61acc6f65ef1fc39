/*
 * Gives the base class its title and keeps no state.
 */
#include "user/tabs/MeshTab.h"

MeshTab::MeshTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Mesh"), context, session, parent)
{
}
