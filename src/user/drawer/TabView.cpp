/*
 * Replaces the context before calling contextChanged(), so overrides already read the new one.
 */
#include "user/drawer/TabView.h"

TabView::TabView(const TabContext& context, Session* session, QWidget* parent)
    : QWidget(parent), ctx(context), m_session(session)
{
}

void TabView::setContext(const TabContext& context)
{
    ctx = context;
    contextChanged();
}
