#pragma once

#include "user/drawer/TabContext.h"

#include <QWidget>

class Session;

// The base of every view in a node drawer's content area. The drawer builds
// a tab with its context and the session alone; the view's own state starts
// afresh with each build (another tab, or a successful node operation).
// When the canvas reloads, the drawer keeps the view and hands it a context
// with the node's fresh record through setContext().
class TabView : public QWidget {
    Q_OBJECT
public:
    TabView(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    TabContext ctx;

    Session* session() const { return m_session; }
    void setContext(const TabContext& context);

protected:
    // Called after setContext() replaced `ctx`.
    virtual void contextChanged() {}

private:
    Session* m_session;
};
