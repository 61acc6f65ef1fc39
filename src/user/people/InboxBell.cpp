#include "user/people/InboxBell.h"

#include "kit/Icons.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "kit/Theme.h"

InboxBell::InboxBell(Session* session, Nav* nav, QWidget* parent)
    : QToolButton(parent), m_session(session), m_nav(nav)
{
    setAutoRaise(true);
    setIcon(Icons::get(QStringLiteral("bell"), Theme::muted()));
    setIconSize(QSize(15, 15));
    setFixedSize(24, 24);
    setToolTip(QStringLiteral("Nothing new"));
    setAccessibleName(toolTip());
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
}
