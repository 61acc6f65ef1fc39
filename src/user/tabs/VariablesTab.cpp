/*
 * Sets a fixed title; the base class receives everything else unchanged.
 */
#include "user/tabs/VariablesTab.h"

VariablesTab::VariablesTab(const TabContext& context, Session* session, QWidget* parent)
    : PlaceholderTab(QStringLiteral("Variables"), context, session, parent)
{
}
