// "storage-tab": a service's Storage tab with its volumes, the first one with
// SFTP access just turned on (its one-time password held); "storage-add": the
// same tab with the New Volume form open; "storage-files": the file browser of
// the first volume in its exports folder; "storage-preview": an image preview.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/storage/SFFileBrowser.h"
#include "user/tabs/storage/StorageTab.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

class StorageShot : public QWidget {
public:
    StorageShot(const QString& token, bool add) : m_add(add)
    {
        m_store.setToken(token);
        m_session = new Session(&m_store);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        QObject::connect(m_session, &Session::stateChanged, this, [this, box] {
            if (m_tab || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            Workspace ws;
            ws.id = QStringLiteral("ws-acme");
            ws.name = QStringLiteral("Acme");
            ws.slug = QStringLiteral("acme");
            ServiceItem s;
            s.id = QStringLiteral("svc-api");
            s.name = QStringLiteral("api");
            s.slug = QStringLiteral("api");
            m_tab = new StorageTab(TabContext::make(ws, CanvasNode(s), {}, {}), m_session, this);
            box->addWidget(m_tab);
            QObject::connect(m_tab, &StorageTab::loadFinished, this, [this] {
                if (m_started)
                    return;
                m_started = true;
                if (m_add) {
                    m_tab->toggleAdd();
                    m_tab->setNameField(QStringLiteral("media"));
                    m_tab->setSizeField(25);
                    m_done = true;
                } else if (!m_tab->volumes().isEmpty()) {
                    m_tab->toggleAccess(m_tab->volumes().first(), true);
                }
            });
            QObject::connect(m_tab, &StorageTab::actionFinished, this, [this](const QString& key) {
                if (key == QLatin1String("access"))
                    m_done = true;
            });
        });
    }
    ~StorageShot() override
    {
        delete m_tab;
        delete m_session;
    }

    bool ready() const
    {
        return m_tab && m_done && !m_tab->volumes().isEmpty() && m_tab->usage().contains(m_tab->volumes().first().id);
    }

private:
    bool m_add;
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    QPointer<StorageTab> m_tab;
    bool m_started = false;
    bool m_done = false;
};

QWidget* make(ShotEnv& env, bool add)
{
    auto* shot = new StorageShot(env.token, add);
    env.settleMs = 8000;
    env.ready = [shot] { return shot->ready(); };
    return shot;
}

class FilesShot : public QWidget {
public:
    FilesShot(const QString& token, bool preview) : m_previewMode(preview)
    {
        m_store.setToken(token);
        m_session = new Session(&m_store);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        QObject::connect(m_session, &Session::stateChanged, this, [this, box] {
            if (m_browser || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            SFVolume v;
            v.id = QStringLiteral("vol_7f3a9c21e4b8d05a6c19");
            v.name = QStringLiteral("uploads");
            v.mountPath = QStringLiteral("/app/uploads");
            m_browser = new SFFileBrowser(m_session->api(),
                                          QStringLiteral("/projects/acme/services/api/volumes/") + v.id, v, m_session, this);
            m_browser->setWindowFlags(Qt::Widget);
            box->addWidget(m_browser);
            QObject::connect(m_browser, &SFFileBrowser::listed, this, [this] {
                if (m_step == 0) {
                    m_step = 1;
                    m_browser->load(m_previewMode ? QStringLiteral("avatars") : QStringLiteral("exports"));
                } else if (m_step == 1) {
                    m_step = 2;
                    if (m_previewMode)
                        m_browser->openEntry(m_browser->entries().first());
                }
            });
        });
    }
    ~FilesShot() override
    {
        delete m_browser;
        delete m_session;
    }
    bool ready() const { return m_browser && m_step == 2 && !m_browser->isLoading() && (!m_previewMode || m_browser->hasPreview()); }

private:
    bool m_previewMode;
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    QPointer<SFFileBrowser> m_browser;
    int m_step = 0;
};

QWidget* makeFiles(ShotEnv& env, bool preview)
{
    auto* shot = new FilesShot(env.token, preview);
    env.settleMs = 8000;
    env.ready = [shot] { return shot->ready(); };
    return shot;
}

ShotRegistrar files("storage-files", {700, 540}, [](ShotEnv& env) { return makeFiles(env, false); });
ShotRegistrar preview("storage-preview", {700, 540}, [](ShotEnv& env) { return makeFiles(env, true); });
ShotRegistrar tab("storage-tab", {720, 1500}, [](ShotEnv& env) { return make(env, false); });
ShotRegistrar add("storage-add", {720, 900}, [](ShotEnv& env) { return make(env, true); });

} // namespace
