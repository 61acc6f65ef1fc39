/*
 * Builds the application window around a root widget and its menus, and comes to the front when
 * the session asks for it.
 */
#include "app/MainWindow.h"
#include "kit/ShownText.h"

#include "app/AppMenus.h"
#include "app/Root.h"
#include "core/Session.h"
#include "kit/Theme.h"

#include <QMenuBar>

MainWindow::MainWindow(Session* session, Nav* nav, QWidget* parent) : QMainWindow(parent)
{
    ShownText::setWindowTitle(this, QStringLiteral("Bremlo"));
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(1280, 820);
    Theme::setBackground(this, Theme::canvas());

    m_root = new Root(session, nav, this);
    setCentralWidget(m_root);
    m_menus = new AppMenus(menuBar(), session, nav);

    connect(session, &Session::activateRequested, this, &MainWindow::bringToFront);
}

void MainWindow::bringToFront()
{
    // show() alone would leave a minimized window minimized, so that case needs showNormal().
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}
