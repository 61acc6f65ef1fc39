// "ws-switcher": the sidebar's workspace control with its popover open;
// "ws-rename", "ws-invite", "ws-members", "ws-transfer": the popover showing
// that side panel; "ws-create" and "ws-delete": the create and delete sheets.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "user/workspaces/SBCreateSheet.h"
#include "user/workspaces/SBDeleteSheet.h"
#include "kit/panel/SBField.h"
#include "user/workspaces/WorkspacePopover.h"
#include "user/workspaces/WorkspaceSwitcher.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

namespace {

// Sets up a signed-in session with a workspace switcher and brings up the popover, one of its
// panels or a sheet for the picture. Signing in creates the switcher; ready() then waits for a
// workspace and a loaded list, calls start() once, and on later calls checks that the wanted view
// has appeared. target() chooses between the shot and the sheet, and paintEvent() copies the
// popover into the shot. Mode selects the path through start(), ready() and target(), so the three
// must agree.
enum class Mode { Switcher, Panel, Create, Delete };

// A signed-in session with a sidebar-like header holding the switcher.
class WorkspaceShot : public QWidget {
public:
    WorkspaceShot(const QString& token, Mode mode, SBPanel panel = SBPanel::rename) : m_mode(mode), m_panel(panel)
    {
        Theme::setBackground(this, Theme::canvas());
        m_store.setToken(token);
        m_session = new Session(&m_store);
        m_nav = new Nav;
        m_nav->follow(m_session);
        // The sidebar's top row: the switcher at its trailing end.
        auto* sidebar = new QWidget(this);
        sidebar->setGeometry(0, 0, 250, 56);
        auto* row = new QHBoxLayout(sidebar);
        row->setContentsMargins(16, 14, 16, 14);
        QObject::connect(m_session, &Session::stateChanged, this, [this, row] {
            // The switcher pointer doubles as the guard: a further state change while signed in
            // does not build a second one.
            if (m_switcher || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            m_switcher = new WorkspaceSwitcher(m_session, m_nav, row->parentWidget());
            row->addStretch(1);
            row->addWidget(m_switcher, 0, Qt::AlignTop);
            m_switcher->show();
        });
    }
    ~WorkspaceShot() override
    {
        // The sheet and the switcher hold the session and navigation, so they go first. Left to
        // QWidget's child cleanup, they would be destroyed after this body, with both already
        // gone. The guarded pointers read null if a widget was deleted earlier, and deleting null
        // does nothing. m_store is a member and so outlives the session.
        delete m_sheet.data();
        delete m_switcher.data();
        delete m_nav;
        delete m_session;
    }

    bool ready()
    {
        if (!m_switcher || !m_nav->workspace() || m_switcher->list()->loading)
            return false;
        // Opening is started from here because it needs the workspace and list checked just above.
        // Returning false leaves at least one more call before the capture, which gives the new
        // view time to come up.
        if (!m_started) {
            m_started = true;
            start();
            return false;
        }
        switch (m_mode) {
        case Mode::Switcher:
            return m_switcher->isOpen() && !m_switcher->list()->loading;
        case Mode::Panel:
            return m_switcher->isOpen() && !m_switcher->list()->loading && m_switcher->popover()->panelView();
        case Mode::Create:
            return m_sheet != nullptr;
        case Mode::Delete: {
            auto* d = qobject_cast<SBDeleteSheet*>(m_sheet.data());
            if (!d || d->isLoadingInfo())
                return false;
            // Types the first three characters of the code in lower case, so a code of "ABCD-12"
            // leaves "abc" in the field and the sheet is shown half confirmed. The empty-input
            // test keeps later calls from typing again. If loading ended without info, the sheet
            // is accepted as it is.
            if (d->input().isEmpty() && d->info())
                d->field()->edit()->setText(d->info()->confirmationCode.left(3).toLower());
            return true;
        }
        }
        return false;
    }

    QWidget* target()
    {
        // A sheet is a dialog with its own window, so it is captured directly. This is null until
        // start() has made it, and ready() is false until then.
        if (m_mode == Mode::Create || m_mode == Mode::Delete)
            return m_sheet;
        return this;
    }

protected:
    // The popover is a window of its own: draw it under the control so one
    // picture shows both.
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (!m_switcher || !m_switcher->isOpen())
            return;
        QPainter p(this);
        QWidget* pop = m_switcher->popover();
        // A window's pos() is in screen coordinates, while the painter works in the shot's own.
        // With the shot at 100,100 and the popover at 116,150, it is drawn at 16,50. Whatever
        // passes the shot's edge is cut off, so the registered sizes must leave room for the
        // popover.
        const QPoint at = mapFromGlobal(pop->pos());
        p.drawPixmap(at, pop->grab());
    }

private:
    void start()
    {
        switch (m_mode) {
        case Mode::Switcher:
            m_switcher->setOpen(true);
            break;
        case Mode::Panel:
            m_switcher->setOpen(true);
            m_switcher->setPanel(m_panel);
            break;
        case Mode::Create: {
            auto* sheet = new SBCreateSheet(m_session, m_nav, {}, this);
            // open() returns at once, where exec() would block here and keep ready() from being
            // called again.
            sheet->open();
            m_sheet = sheet;
            break;
        }
        case Mode::Delete: {
            // The workspace is dereferenced without a test because ready() has checked it just
            // before calling start().
            auto* sheet = new SBDeleteSheet(*m_nav->workspace(), m_switcher->projects(), m_session, m_nav, {}, this);
            sheet->open();
            m_sheet = sheet;
            break;
        }
        }
    }

    Mode m_mode;
    // Read only in Panel mode; the other modes carry the default and ignore it.
    SBPanel m_panel;
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    Nav* m_nav = nullptr;
    QPointer<WorkspaceSwitcher> m_switcher;
    // Typed as QDialog so that it can hold either sheet; ready() casts it back when it needs the
    // delete sheet's fields.
    QPointer<QDialog> m_sheet;
    bool m_started = false;
};

QWidget* make(ShotEnv& env, Mode mode, SBPanel panel = SBPanel::rename)
{
    auto* shot = new WorkspaceShot(env.token, mode, panel);
    env.ready = [shot] { return shot->ready(); };
    // Asked for through a function because the sheet does not exist yet when the shot is made.
    env.target = [shot] { return shot->target(); };
    return shot;
}

ShotRegistrar switcherShot("ws-switcher", {620, 720}, [](ShotEnv& env) { return make(env, Mode::Switcher); });
ShotRegistrar renameShot("ws-rename", {620, 440}, [](ShotEnv& env) { return make(env, Mode::Panel, SBPanel::rename); });
ShotRegistrar inviteShot("ws-invite", {620, 400}, [](ShotEnv& env) { return make(env, Mode::Panel, SBPanel::invite); });
ShotRegistrar membersShot("ws-members", {620, 400}, [](ShotEnv& env) { return make(env, Mode::Panel, SBPanel::members); });
ShotRegistrar transferShot("ws-transfer", {620, 400}, [](ShotEnv& env) { return make(env, Mode::Panel, SBPanel::transfer); });
ShotRegistrar createShot("ws-create", {620, 400}, [](ShotEnv& env) { return make(env, Mode::Create); });
ShotRegistrar deleteShot("ws-delete", {620, 600}, [](ShotEnv& env) { return make(env, Mode::Delete); });

} // namespace
