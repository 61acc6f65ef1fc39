/*
 * Shows a spinner, a label and a switch, and passes a flip on to the session. The switch's request
 * goes to flip(), which marks the toggle busy and calls setAdminMode(); the callback clears the
 * mark. The position of the switch comes from the session's mode through showMode(), so flip()
 * never sets it itself.
 */
#include "shell/AdminToggle.h"
#include "kit/ShownText.h"

#include "core/Nav.h"
#include "kit/controls/PGSwitch.h"
#include "core/Session.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/Theme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include "kit/controls/Label.h"

AdminToggle::AdminToggle(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    m_spinner = new Spinner(12, this);
    m_spinner->setVisible(false);
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);

    m_label = new Label(QStringLiteral("Admin"), this);
    m_label->setTextFormat(Qt::PlainText);
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(11);
    f.setWeight(QFont::Medium);
    m_label->setFont(f);
    row->addWidget(m_label, 0, Qt::AlignVCenter);

    m_switch = new PGSwitch(session && session->adminMode(), false, {}, this);
    ShownText::setAccessibleName(m_switch, QStringLiteral("Admin"));
    connect(m_switch, &PGSwitch::setRequested, this, &AdminToggle::flip);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);

    if (session)
        connect(session, &Session::adminModeChanged, this, &AdminToggle::showMode);
    showMode();
}

void AdminToggle::flip(bool on)
{
    if (m_busy || !m_session)
        return;
    // Set before the request, so that a second flip is ignored and a callback that runs at once
    // still leaves the toggle idle.
    setBusy(true);
    // The change runs to its end even when the toggle goes away meanwhile;
    // the session is its owner.
    QPointer<AdminToggle> self(this);
    QPointer<Nav> nav = m_nav;
    QPointer<Session> session = m_session;
    m_session->setAdminMode(on, m_session, [self, nav, session] {
        // Tests the mode the session ended in, not the value asked for: a switch-on that ends with
        // the mode still off resets the customer and pane too.
        if (session && !session->adminMode() && nav) {
            nav->setCustomer(std::nullopt);
            nav->setAdminPane(AdminPane::overview);
        }
        if (self)
            self->setBusy(false);
    });
}

void AdminToggle::setBusy(bool busy)
{
    m_busy = busy;
    m_spinner->setVisible(busy);
    m_switch->setEnabled(!busy);
}

void AdminToggle::showMode()
{
    // A missing session counts as mode off.
    const bool on = m_session && m_session->adminMode();
    m_switch->setOn(on);
    Theme::setTextColor(m_label, on ? Theme::text() : Theme::muted());
    setToolTip(plainTip(on ? QStringLiteral("Back to your workspaces") : QStringLiteral("Switch to the admin panel")));
}
