/*
 * Returns two factory functions, for the administrator's sidebar and detail area, so each widget
 * is created only when its function is called.
 */
#include "app/AdminConsole.h"

#include "admin/AdminDetail.h"
#include "admin/AdminSidebar.h"

namespace AdminConsole {

AdminViews views()
{
    AdminViews v;
    v.sidebar = [](Session* session, Nav* nav, QWidget* parent) -> QWidget* {
        return new AdminSidebar(session, nav, parent);
    };
    v.detail = [](Session* session, Nav* nav, QWidget* parent) -> QWidget* {
        return new AdminDetail(session, nav, parent);
    };
    return v;
}

} // namespace AdminConsole
