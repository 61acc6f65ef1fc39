// "servicecore-previews": a service's PR Previews tab against the local
// platform, with the preview database card, the branch picker open and
// previews in every status. "servicecore-previews-env": the environment
// sheet of one preview, with a secret revealed and one masked.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/previews/PreviewsTab.h"
#include "user/tabs/previews/SCPreviewEnvSheet.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

enum class Which { tab, env };

class PreviewsShot : public QWidget {
public:
    PreviewsShot(const QString& token, Which which) : m_which(which)
    {
        setAutoFillBackground(true);
        Theme::setBackground(this, Theme::canvas());
        m_store.setToken(token);
        m_session = new Session(&m_store);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        QObject::connect(m_session, &Session::stateChanged, this, [this, box] {
            if (m_view || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            Workspace ws;
            ws.id = QStringLiteral("w1");
            ws.name = QStringLiteral("Acme");
            ws.slug = QStringLiteral("acme");
            ServiceItem s;
            s.id = QStringLiteral("svc-api");
            s.name = QStringLiteral("api");
            s.slug = QStringLiteral("api");
            s.port = 8080;
            s.status = QStringLiteral("running");
            s.repoUrl = QStringLiteral("https://github.com/acme/api");
            const TabContext ctx = TabContext::make(ws, CanvasNode(s), [] {}, [] {});
            if (m_which == Which::tab) {
                auto* tab = new PreviewsTab(ctx, m_session, this);
                m_view = tab;
                box->addWidget(tab);
            } else {
                // The sheet drawn in place of its own window.
                auto* sheet = new SCPreviewEnvSheet(m_session->api(), ctx.base + QStringLiteral("/previews/12"), 12,
                                                    m_session, [] {}, this);
                sheet->setWindowFlags(Qt::Widget);
                m_view = sheet;
                box->addWidget(sheet, 0, Qt::AlignCenter);
                sheet->show();
            }
        });
    }
    ~PreviewsShot() override
    {
        delete m_view;
        delete m_session;
    }

    bool ready()
    {
        if (auto* tab = qobject_cast<PreviewsTab*>(m_view.data())) {
            if (tab->model().enabled != true)
                return false;
            if (!tab->model().pickerOpen) {
                tab->togglePicker();
                tab->setBranchInput(QStringLiteral("feature/checkout-v2"));
            }
            return !tab->model().branchList.isEmpty();
        }
        if (auto* sheet = qobject_cast<SCPreviewEnvSheet*>(m_view.data())) {
            if (sheet->isLoading())
                return false;
            if (sheet->shown().isEmpty() && !sheet->vars().isEmpty())
                sheet->toggleShown(sheet->vars().constLast().id);
            return true;
        }
        return false;
    }

private:
    Which m_which;
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    QPointer<QWidget> m_view;
};

ShotRegistrar tab("servicecore-previews", {640, 1500}, [](ShotEnv& env) {
    auto* shot = new PreviewsShot(env.token, Which::tab);
    env.settleMs = 1500;
    env.ready = [shot] { return shot->ready(); };
    return shot;
});

ShotRegistrar envSheet("servicecore-previews-env", {600, 560}, [](ShotEnv& env) {
    auto* shot = new PreviewsShot(env.token, Which::env);
    env.settleMs = 800;
    env.ready = [shot] { return shot->ready(); };
    return shot;
});

} // namespace
