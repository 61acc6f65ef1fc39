/*
 * Passes a fixed title and the context on to PlaceholderTab.
 */
#include "user/tabs/PreviewsTab.h"

PreviewsTab::PreviewsTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("PR Previews"), context, session, parent)
{
}
