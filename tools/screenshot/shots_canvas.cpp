// "canvas": the project canvas of the sample workspace with its cards;
// "canvas-drawer": the same with a service's drawer open.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "user/canvas/CanvasView.h"
#include "user/canvas/NodeDrawer.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// Signs in with the tool's token, then shows the canvas of "acme".
class CanvasShot : public QWidget {
public:
    CanvasShot(const QString& token, std::optional<QString> open) : m_open(std::move(open))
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
                m_loaded = true;
                if (m_open && !m_canvas->model().selected())
                    m_canvas->selectNode(*m_open, true);
            });
        });
    }
    ~CanvasShot() override
    {
        delete m_canvas;
        delete m_session;
    }

    // Loaded: both lists and the first figures are in (the cards are drawn
    // with their meters), and the drawer, when one is asked for, has slid
    // all the way in with its tab built.
    bool ready() const
    {
        if (!m_canvas || !m_loaded || m_canvas->nodes().isEmpty())
            return false;
        if (!m_open)
            return true;
        const NodeDrawer* d = m_canvas->drawer();
        return d && d->content() && d->x() == m_canvas->width() - CanvasView::DrawerWidth;
    }

private:
    std::optional<QString> m_open;
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    QPointer<CanvasView> m_canvas;
    bool m_loaded = false;
};

QWidget* make(ShotEnv& env, std::optional<QString> open)
{
    auto* shot = new CanvasShot(env.token, std::move(open));
    env.ready = [shot] { return shot->ready(); };
    return shot;
}

ShotRegistrar canvas("canvas", {1280, 820}, [](ShotEnv& env) { return make(env, std::nullopt); });
ShotRegistrar canvasDrawer("canvas-drawer", {1400, 860},
                           [](ShotEnv& env) { return make(env, QStringLiteral("svc-api")); });

} // namespace
