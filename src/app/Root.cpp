/*
 * Swaps the window's content when the session's state changes. rebuild() retires the current
 * screen, creates the one for the new state and gives it the focus, so nothing entered in the old
 * widget carries over. Values such as the message, code and address are handed to a screen once,
 * when it is built.
 */
#include "app/Root.h"
#include "kit/ShownText.h"

#include "app/AdminConsole.h"
#include "shell/AppShell.h"
#include "kit/feedback/PGBusy.h"
#include "core/Session.h"
#include "app/SignInView.h"
#include "kit/Theme.h"
#include "app/WaitingView.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

Root::Root(Session* session, Nav* nav, QWidget* parent) : QWidget(parent), m_session(session), m_nav(nav)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(session, &Session::stateChanged, this, &Root::rebuild);
    rebuild();
}

void Root::rebuild()
{
    if (m_content) {
        // The old screen may be running the handler that got here (Cancel).
        m_content->hide();
        // Leaves the layout at once, so the old screen takes no room while it waits to be deleted.
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }

    const Session::State& state = m_session->state();
    // A new state kind needs its own case, because next is used after the switch without a null
    // check.
    QWidget* next = nullptr;
    switch (state.kind) {
    case Session::State::Kind::Checking: {
        next = new QWidget(this);
        next->setObjectName(QStringLiteral("checking"));
        auto* grid = new QGridLayout(next);
        auto* spinner = new PGBusy(next);
        ShownText::setAccessibleName(spinner, QStringLiteral("Checking the sign-in"));
        grid->addWidget(spinner, 0, 0, Qt::AlignCenter);
        break;
    }
    case Session::State::Kind::SignedOut:
        next = new SignInView(m_session, state.message, this);
        break;
    case Session::State::Kind::Waiting:
        next = new WaitingView(m_session, state.code, state.url, this);
        break;
    case Session::State::Kind::SignedIn:
        next = new AppShell(m_session, m_nav, AdminConsole::views(), this);
        break;
    }
    m_content = next;
    layout()->addWidget(next);
    // Shown first, since a hidden widget gets the focus only once it is visible.
    next->show();
    next->setFocus();
}

void Root::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::canvas());
}
