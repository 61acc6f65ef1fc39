// The Devices and Keys tabs of a running Mesh network, their sheets and the
// add-a-device wizard's steps, against the local platform.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "core/mesh/MeshScreenModel.h"
#include "user/mesh/PGDeviceSheets.h"
#include "user/mesh/PGDevicesPanel.h"
#include "user/mesh/PGKeyWizard.h"
#include "user/mesh/PGKeysPanel.h"
#include "user/mesh/PGMeshScreen.h"
#include "user/mesh/PGRoutesCard.h"
#include "Platform.h"
#include "State.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

Workspace acme(lp::State& s)
{
    const QJsonObject o = s.workspaces.at(s.workspaces.indexOf(QStringLiteral("acme")));
    Workspace w;
    w.id = o.value("id").toString();
    w.name = o.value("name").toString();
    w.slug = QStringLiteral("acme");
    w.isOwner = true;
    w.role = QStringLiteral("owner");
    return w;
}

// The pane on one tab; once the tab's data is in, `step` runs once (opens a
// sheet, fills a form) and the shot waits for `done`.
class DevicesShot : public QWidget {
public:
    using Step = std::function<void(PGMeshScreen*)>;
    using Done = std::function<bool(PGMeshScreen*)>;

    DevicesShot(const QString& token, Workspace workspace, PGMeshTab tab, Step step, Done done)
        : m_store(new MemoryTokenStore(this)), m_step(std::move(step)), m_done(std::move(done))
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        m_store->setToken(token);
        m_session = new Session(m_store, this);
        connect(m_session, &Session::stateChanged, this, [this, col, workspace, tab] {
            if (m_screen || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            m_screen = new PGMeshScreen(m_session, nullptr, workspace, this);
            m_screen->model()->setTab(tab);
            col->addWidget(m_screen);
        });
    }
    PGMeshScreen* screen() const { return m_screen; }
    bool ready()
    {
        if (!m_screen || !m_screen->panel())
            return false;
        bool loaded = false;
        if (auto* d = m_screen->panel()->findChild<PGDevicesPanel*>())
            loaded = d->model()->nodes().has_value() && !d->model()->members().isEmpty()
                     && m_screen->panel()->findChild<PGRoutesCard*>()->model()->devices().has_value();
        if (auto* k = qobject_cast<PGKeysPanel*>(m_screen->panel()))
            loaded = k->model()->keys().has_value() && !k->model()->members().isEmpty();
        if (!loaded)
            return false;
        if (m_step && !m_stepped) {
            m_stepped = true;
            m_step(m_screen);
            return false;
        }
        return !m_done || m_done(m_screen);
    }

private:
    MemoryTokenStore* m_store;
    Session* m_session = nullptr;
    QPointer<PGMeshScreen> m_screen;
    Step m_step;
    Done m_done;
    bool m_stepped = false;
};

PGDevicesPanel* devicesOf(PGMeshScreen* s) { return s->panel()->findChild<PGDevicesPanel*>(); }

// A shot of the pane itself, or of the sheet `sheet` finds once `step` ran.
ShotFactory shot(PGMeshTab tab, DevicesShot::Step step = {}, std::function<QWidget*(PGMeshScreen*)> sheet = {},
                 std::function<bool(PGMeshScreen*)> done = {})
{
    return [=](ShotEnv& env) {
        lp::State& s = env.platform->state();
        auto doneOrSheet = [sheet, done](PGMeshScreen* sc) {
            if (done && !done(sc))
                return false;
            return !sheet || sheet(sc) != nullptr;
        };
        auto* w = new DevicesShot(env.token, acme(s), tab, step, doneOrSheet);
        env.ready = [w] { return w->ready(); };
        env.settleMs = 300;
        if (sheet)
            env.target = [w, sheet] { return sheet(w->screen()); };
        return w;
    };
}

const QSize Size{1180, 1500};

void openOn(PGMeshScreen* s, MeshDevicesModel::Open open, const QString& id)
{
    MeshDevicesModel* m = devicesOf(s)->model();
    for (const PGMeshNode& n : *m->nodes())
        if (n.id == id)
            m->setOpen(open, n);
}

QWidget* openSheet(PGMeshScreen* s) { return devicesOf(s)->sheet(); }

ShotRegistrar devices("mesh-devices-list", Size, shot(PGMeshTab::Devices));
ShotRegistrar searched("mesh-devices-search", {1180, 1100}, shot(PGMeshTab::Devices, [](PGMeshScreen* s) {
                           devicesOf(s)->setSearch(QStringLiteral("tag:"));
                       }));
ShotRegistrar tags("mesh-device-tags", {440, 260}, shot(PGMeshTab::Devices, [](PGMeshScreen* s) {
                       openOn(s, MeshDevicesModel::Open::Tags, QStringLiteral("n-3"));
                   }, openSheet));
ShotRegistrar rename("mesh-device-rename", {440, 320}, shot(PGMeshTab::Devices, [](PGMeshScreen* s) {
                         openOn(s, MeshDevicesModel::Open::Rename, QStringLiteral("n-1"));
                         if (auto* r = qobject_cast<PGRenameSheet*>(devicesOf(s)->sheet()))
                             r->field()->setText(QStringLiteral("ada-laptop-2"));
                     }, openSheet));
ShotRegistrar removal("mesh-device-remove", {440, 260}, shot(PGMeshTab::Devices, [](PGMeshScreen* s) {
                          openOn(s, MeshDevicesModel::Open::Remove, QStringLiteral("n-4"));
                      }, openSheet));
ShotRegistrar keys("mesh-keys-list", {1180, 900}, shot(PGMeshTab::Keys));

QWidget* wizardOf(PGMeshScreen* s) { return s->wizard(); }
bool tagsIn(PGMeshScreen* s) { return s->wizard() && s->wizard()->model()->tagOptions().has_value(); }

ShotRegistrar wizardChoose("mesh-key-wizard-choose", {500, 420}, shot(PGMeshTab::Keys, [](PGMeshScreen* s) {
                               s->openWizard();
                           }, wizardOf, tagsIn));
ShotRegistrar wizardForm("mesh-key-wizard-form", {500, 520}, shot(PGMeshTab::Keys, [](PGMeshScreen* s) {
                             s->openWizard();
                         }, wizardOf, [](PGMeshScreen* s) {
                             if (!tagsIn(s))
                                 return false;
                             KeyWizardModel* m = s->wizard()->model();
                             if (m->step() == KeyWizardModel::Step::Choose)
                                 m->choose(KeyWizardModel::templates().at(1));
                             return s->wizard()->labelField() && s->wizard()->labelField()->isVisible()
                                    && s->wizard()->height() > 300;
                         }));
ShotRegistrar wizardPersonal("mesh-key-wizard-personal", {500, 520}, shot(PGMeshTab::Keys, [](PGMeshScreen* s) {
                                 s->openWizard();
                             }, wizardOf, [](PGMeshScreen* s) {
                                 if (!tagsIn(s) || s->wizard()->model()->members().isEmpty())
                                     return false;
                                 KeyWizardModel* m = s->wizard()->model();
                                 if (m->step() == KeyWizardModel::Step::Choose)
                                     m->choose(KeyWizardModel::templates().at(2));
                                 return s->wizard()->labelField() && s->wizard()->labelField()->isVisible()
                                        && s->wizard()->height() > 300;
                             }));
ShotRegistrar wizardDone("mesh-key-wizard-done", {640, 900}, shot(PGMeshTab::Keys, [](PGMeshScreen* s) {
                             s->openWizard();
                         }, wizardOf, [](PGMeshScreen* s) {
                             if (!tagsIn(s))
                                 return false;
                             KeyWizardModel* m = s->wizard()->model();
                             if (m->step() == KeyWizardModel::Step::Choose) {
                                 m->choose(KeyWizardModel::templates().at(1));
                                 // The template names a tag the policy may not
                                 // offer (a long-text policy's tags are long):
                                 // take the first tag the policy offers.
                                 if (!m->valid() && m->tagOptions() && !m->tagOptions()->isEmpty())
                                     m->setTags({m->tagOptions()->first()});
                                 m->create();
                             }
                             return m->step() == KeyWizardModel::Step::Done;
                         }));

} // namespace
