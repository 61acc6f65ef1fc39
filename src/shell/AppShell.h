#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class AdminToggle;
class Nav;
class QScrollArea;
class QSplitter;
class Session;
class ShellToast;

// What the shell shows in administrator mode. The app builds the console and
// hands the shell these two builders, so the shell never depends on it.
struct AdminViews {
    std::function<QWidget*(Session*, Nav*, QWidget* parent)> sidebar;
    std::function<QWidget*(Session*, Nav*, QWidget* parent)> detail;
};

// The content of the window while the user is signed in: a dark sidebar and
// a detail area side by side, with a toast for short notices over the top.
// In the user's own mode the sidebar holds the workspace switcher, the user
// sidebar and the account box, and the detail area the chosen pane; in
// administrator mode the same places hold the administrator console. The
// switch between the two is shown to administrators only.
class AppShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int SidebarMin = 240;
    static constexpr int SidebarIdeal = 264;
    static constexpr int SidebarMax = 300;
    static constexpr int TopStripHeight = 28;

    AppShell(Session* session, Nav* nav, AdminViews admin, QWidget* parent = nullptr);
    ~AppShell() override;

    QSplitter* splitter() const { return m_splitter; }
    QWidget* sidebar() const { return m_sidebar; }
    QWidget* topStrip() const { return m_strip; }
    AdminToggle* adminToggle() const { return m_toggle; }
    QWidget* header() const { return m_header; }
    // The scrolled part of the sidebar (UserSidebar or AdminSidebar).
    QWidget* sidebarContent() const { return m_content; }
    // UserIsland or AdminFooter.
    QWidget* footer() const { return m_footer; }
    // UserDetail or AdminDetail.
    QWidget* detail() const { return m_detail; }
    ShellToast* toast() const { return m_toast; }
    bool showsAdminMode() const { return m_adminMode; }

private:
    void buildMode();
    QWidget* buildHeader(bool admin);
    void followAdmin();

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    QSplitter* m_splitter = nullptr;
    QWidget* m_sidebar = nullptr;
    QWidget* m_strip = nullptr;
    AdminToggle* m_toggle = nullptr;
    QWidget* m_header = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_footer = nullptr;
    QWidget* m_detailFrame = nullptr;
    QWidget* m_detail = nullptr;
    ShellToast* m_toast = nullptr;
    AdminViews m_admin;
    bool m_adminMode = false;
    bool m_built = false;
};
