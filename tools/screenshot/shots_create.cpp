// The canvas's create menu, one shot per page: "create-menu" (the main list),
// "create-github", "create-region", "create-database", "create-version",
// "create-server", "create-apps", "create-app-server", "create-linux",
// "create-windows", "create-error" (a refused creation) and "create-canvas"
// (the menu on the canvas, opened by a right click).
#include "Screens.h"

#include "Platform.h"
#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "user/canvas/CanvasView.h"
#include "user/create/CreateMenuView.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

namespace {

using Step = std::function<void(CreateMenuModel*)>;
using Ready = std::function<bool(CreateMenuModel*)>;

// Signs in with the tool's token, opens the menu for "acme" on the canvas
// colour, then walks it to the page the shot wants.
class MenuShot : public QWidget {
public:
    // The menu can't be built here, because it needs a signed-in session. The constructor only
    // stores the token, creates the session and waits for stateChanged; the handler then builds
    // the menu and runs the step on its model.
    MenuShot(const QString& token, Step step, Ready ready) : m_step(std::move(step)), m_ready(std::move(ready))
    {
        m_store.setToken(token);
        m_session = new Session(&m_store);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(20, 20, 20, 20);
        QObject::connect(m_session, &Session::stateChanged, this, [this, box] {
            // Other states are ignored, and once a menu exists later state changes are too, so the
            // step runs a single time.
            if (m_menu || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            Workspace ws;
            ws.id = QStringLiteral("w1");
            ws.name = QStringLiteral("Acme");
            ws.slug = QStringLiteral("acme");
            m_menu = new CreateMenuView(m_session, ws, QPointF(120, 80), {}, {}, this);
            // The alignment keeps the menu at its own size in the top left corner instead of
            // stretching it over the shot. paintEvent draws the frame from that geometry.
            box->addWidget(m_menu, 0, Qt::AlignLeft | Qt::AlignTop);
            box->addStretch(1);
            // A shot that stays on the opening page passes an empty step, and calling an empty
            // std::function would throw.
            if (m_step)
                m_step(m_menu->model());
        });
    }
    ~MenuShot() override
    {
        // The menu holds the session, so it goes first. Left to the QWidget destructor as a child,
        // it would outlive the session. The store is a member and is destroyed after this body, so
        // it outlives both.
        delete m_menu;
        delete m_session;
    }
    // The page is in and the layout has settled (the same for 300 ms).
    bool ready() const
    {
        // An empty m_ready counts as met, so such a shot waits only for the menu and the settling
        // time.
        const bool now = m_menu && (!m_ready || m_ready(m_menu->model()));
        if (!now) {
            // A failed check throws away the time gathered so far; the 300 ms must pass again from
            // the next good check.
            m_since.invalidate();
            return false;
        }
        // The first good check only starts the clock and so still reports false. If checks succeed
        // at 0, 200 and 400 ms, the third is the first to return true.
        if (!m_since.isValid())
            m_since.start();
        return m_since.elapsed() >= 300;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::canvas());
        if (!m_menu)
            return;
        // The canvas's frame around the menu: surface, strong border, radius 10.
        p.setRenderHint(QPainter::Antialiasing, true);
        // The frame is one pixel larger than the menu on each side, as the menu covers whatever
        // its parent paints beneath it. With the layout margins of 20, the menu starts at (20, 20)
        // and the frame at (19, 19).
        const QRectF g = QRectF(m_menu->geometry()).adjusted(-1, -1, 1, 1);
        Theme::drawRounded(p, g, 10, Theme::surface(), Theme::borderStrong());
    }

private:
    Step m_step;
    Ready m_ready;
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    QPointer<CreateMenuView> m_menu;
    // Mutable because ready() is const but has to start and reset the clock.
    mutable QElapsedTimer m_since;
};

QWidget* make(ShotEnv& env, Step step, Ready ready)
{
    auto* shot = new MenuShot(env.token, std::move(step), std::move(ready));
    env.settleMs = 6000;
    // The callback keeps a plain pointer to the widget returned below, so it must not be called
    // once that widget is gone.
    env.ready = [shot] { return shot->ready(); };
    return shot;
}

// Checking the loading flag alone would pass before the first request has begun; the list must
// also hold something.
bool locationsIn(CreateMenuModel* m) { return !m->locationsLoading && !m->locations.isEmpty(); }

const QSize Size(360, 640);

ShotRegistrar mainList("create-menu", Size, [](ShotEnv& env) { return make(env, {}, {}); });

ShotRegistrar github("create-github", Size, [](ShotEnv& env) {
    // Both values must have been set. Only their presence is tested, so an empty result counts
    // too.
    return make(
        env, [](CreateMenuModel* m) { m->go(CMView::github); },
        [](CreateMenuModel* m) { return m->reposQuery.has_value() && m->github.has_value(); });
});

ShotRegistrar region("create-region", Size, [](ShotEnv& env) {
    return make(
        env,
        [](CreateMenuModel* m) {
            // The repositories arrive later, so the selection hangs on changed. The view test
            // stops the handler from selecting again once the model has left the github page. With
            // the model as context, the connection ends with it.
            m->go(CMView::github);
            QObject::connect(m, &CreateMenuModel::changed, m, [m] {
                if (m->view == CMView::github && !m->repos.isEmpty())
                    m->selectRepo(m->repos.first());
            });
        },
        [](CreateMenuModel* m) {
            // The page alone isn't enough: locations and branches are fetched separately, and the
            // picture needs both.
            return m->view == CMView::deploymentType && locationsIn(m) && !m->branches.isEmpty();
        });
});

ShotRegistrar database("create-database", Size, [](ShotEnv& env) {
    return make(env, [](CreateMenuModel* m) { m->go(CMView::database); }, {});
});

ShotRegistrar version("create-version", Size, [](ShotEnv& env) {
    // The id has to be one that find knows, because its result is dereferenced directly.
    return make(env, [](CreateMenuModel* m) { m->chooseEngine(*CMDbOption::find(QStringLiteral("postgresql"))); }, {});
});

ShotRegistrar server("create-server", Size, [](ShotEnv& env) {
    return make(
        env,
        [](CreateMenuModel* m) {
            // Choosing the engine comes first, as it is what "create-version" stops at; go() then
            // moves on from there to the server page.
            m->chooseEngine(*CMDbOption::find(QStringLiteral("postgresql")));
            m->go(CMView::databaseServer);
        },
        locationsIn);
});

ShotRegistrar apps("create-apps", Size, [](ShotEnv& env) {
    return make(
        env,
        [](CreateMenuModel* m) {
            // The templates are requested explicitly after the page change, and the ready test
            // waits until the list is filled.
            m->go(CMView::marketplace);
            m->loadTemplates();
        },
        [](CreateMenuModel* m) { return !m->templatesLoading && !m->templates.isEmpty(); });
});

ShotRegistrar appServer("create-app-server", Size, [](ShotEnv& env) {
    return make(
        env,
        [](CreateMenuModel* m) {
            m->go(CMView::marketplace);
            m->loadTemplates();
            // Works like the region shot: the first template is chosen as soon as the list has
            // entries, and the view test ends the choosing once the marketplace page is left.
            QObject::connect(m, &CreateMenuModel::changed, m, [m] {
                if (m->view == CMView::marketplace && !m->templates.isEmpty())
                    m->chooseTemplate(m->templates.first());
            });
        },
        [](CreateMenuModel* m) { return m->view == CMView::marketplaceServer && locationsIn(m); });
});

ShotRegistrar linuxBox("create-linux", Size, [](ShotEnv& env) {
    return make(env, [](CreateMenuModel* m) { m->go(CMView::blank); }, {});
});

ShotRegistrar windows("create-windows", Size, [](ShotEnv& env) {
    return make(env, [](CreateMenuModel* m) { m->go(CMView::windows); }, {});
});

ShotRegistrar refused("create-error", Size, [](ShotEnv& env) {
    // Set before the widget and its session exist, so the creation sent by the step already finds
    // no funds.
    env.platform->state().create.fundsLeft = false;
    return make(
        env,
        [](CreateMenuModel* m) {
            m->go(CMView::blank);
            // Takes the third system offered, so the list must hold at least three. The shot is
            // ready when the refusal has come back as an error.
            m->createBlank(CMBlankOS::all().at(2));
        },
        [](CreateMenuModel* m) { return m->error.has_value(); });
});

// The canvas of "acme" with the menu opened at a point of the empty surface.
class CanvasMenuShot : public QWidget {
public:
    explicit CanvasMenuShot(const QString& token)
    {
        m_store.setToken(token);
        m_session = new Session(&m_store);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        QObject::connect(m_session, &Session::stateChanged, this, [this, box] {
            if (m_canvas || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            Workspace ws;
            ws.id = QStringLiteral("w1");
            ws.name = QStringLiteral("Acme");
            ws.slug = QStringLiteral("acme");
            m_canvas = new CanvasView(m_session, ws, this);
            box->addWidget(m_canvas);
            QObject::connect(m_canvas, &CanvasView::statsChanged, this, [this] {
                // statsChanged may come more than once; the test keeps an open menu from being
                // opened again. The point lies inside the 1280 by 820 shot, which the canvas fills
                // because the margins are zero.
                if (!m_canvas->createMenu())
                    m_canvas->onRightClick(QPointF(760, 520));
            });
        });
    }
    ~CanvasMenuShot() override
    {
        // Same order as in MenuShot: the canvas uses the session, and the session uses the store.
        delete m_canvas;
        delete m_session;
    }
    bool ready() const
    {
        // The menu belongs to the canvas and may be missing on a later check, which restarts the
        // 300 ms.
        if (!m_canvas || !m_canvas->createMenu()) {
            m_since.invalidate();
            return false;
        }
        if (!m_since.isValid())
            m_since.start();
        return m_since.elapsed() >= 300;
    }

private:
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    QPointer<CanvasView> m_canvas;
    mutable QElapsedTimer m_since;
};

ShotRegistrar onCanvas("create-canvas", {1280, 820}, [](ShotEnv& env) {
    auto* shot = new CanvasMenuShot(env.token);
    env.settleMs = 6000;
    env.ready = [shot] { return shot->ready(); };
    return static_cast<QWidget*>(shot);
});

} // namespace
