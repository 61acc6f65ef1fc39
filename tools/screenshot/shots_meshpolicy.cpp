// The Mesh People, Policy and Access tabs once their data is in, and each of
// their sheets: block, remove devices, tests that can't run, a stored version, a refused save, the add-a-rule preview; the Access tab
// for one device.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Session.h"
#include "core/mesh/MeshAccessModel.h"
#include "core/mesh/MeshPeopleModel.h"
#include "core/mesh/MeshPolicyModel.h"
#include "core/mesh/MeshRuleModel.h"
#include "core/mesh/MeshScreenModel.h"
#include "core/mesh/MeshVersionModel.h"
#include "user/mesh/PGAccessPanel.h"
#include "user/mesh/PGMeshScreen.h"
#include "user/mesh/PGPeoplePanel.h"
#include "user/mesh/PGPolicyPanel.h"
#include "Platform.h"
#include "State.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

Workspace acme(lp::State& s)
{
    const QJsonObject o = s.workspaces.at(s.workspaces.indexOf(QStringLiteral("acme")));
    Workspace w;
    w.id = o.value("id").toString();
    w.name = o.value("name").toString();
    w.slug = QStringLiteral("acme");
    if (o.value("isOwner").isBool())
        w.isOwner = o.value("isOwner").toBool();
    if (o.value("role").isString())
        w.role = o.value("role").toString();
    return w;
}

// Shows the Mesh screen on one tab; `step` runs on every readiness check with
// the tab's panel and says when the shot is ready (it may start an action
// first and wait for its result). `pick` chooses what to grab.
class TabShot : public QWidget {
public:
    using Step = std::function<bool(QWidget* panel)>;
    using Pick = std::function<QWidget*(QWidget* panel)>;
    TabShot(const QString& token, Workspace w, PGMeshTab tab, Step step, Pick pick)
        : m_store(new MemoryTokenStore(this)), m_step(std::move(step)), m_pick(std::move(pick))
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        m_store->setToken(token);
        m_session = new Session(m_store, this);
        connect(m_session, &Session::stateChanged, this, [this, col, w, tab] {
            if (m_screen || m_session->state().kind != Session::State::Kind::SignedIn)
                return;
            m_screen = new PGMeshScreen(m_session, nullptr, w, this);
            m_screen->model()->setTab(tab);
            col->addWidget(m_screen);
        });
    }
    bool ready()
    {
        if (!m_screen || !m_screen->panel() || !m_step(m_screen->panel()))
            return false;
        if (!m_settled) {
            m_settled = true;
            return false;
        }
        return true;
    }
    QWidget* target() { return m_pick && m_screen ? m_pick(m_screen->panel()) : this; }

private:
    MemoryTokenStore* m_store;
    Session* m_session = nullptr;
    QPointer<PGMeshScreen> m_screen;
    Step m_step;
    Pick m_pick;
    bool m_settled = false;
};

ShotFactory shot(PGMeshTab tab, TabShot::Step step, TabShot::Pick pick = {}, std::function<void(lp::State&)> prepare = {})
{
    return [=](ShotEnv& env) {
        lp::State& s = env.platform->state();
        if (prepare)
            prepare(s);
        auto* w = new TabShot(env.token, acme(s), tab, step, pick);
        env.ready = [w] { return w->ready(); };
        if (pick)
            env.target = [w] { return w->target(); };
        env.settleMs = 300;
        return w;
    };
}

PGPeoplePanel* people(QWidget* p) { return qobject_cast<PGPeoplePanel*>(p); }
PGPolicyPanel* policy(QWidget* p) { return qobject_cast<PGPolicyPanel*>(p); }
PGAccessPanel* access(QWidget* p) { return qobject_cast<PGAccessPanel*>(p); }

bool policyLoaded(QWidget* p)
{
    auto* pp = policy(p);
    return pp && pp->model()->live() && !pp->model()->versions().isEmpty();
}

// Opens a people sheet for the first person that has devices and a network
// name (and is not the viewer).
TabShot::Step peopleSheet(MeshPeopleModel::Kind kind)
{
    return [kind](QWidget* p) {
        auto* pp = people(p);
        if (!pp || !pp->model()->data())
            return false;
        if (!pp->model()->sheet()) {
            for (const PGPerson& person : pp->model()->data()->people)
                if (person.userId == QLatin1String("u-3"))
                    pp->model()->open(kind, person);
            return false;
        }
        return pp->blockSheet() || pp->removeSheet();
    };
}

const QSize Size{1180, 900};

ShotRegistrar peopleTab("mesh-people-list", {1180, 1000}, shot(PGMeshTab::People, [](QWidget* p) {
                            return people(p) && people(p)->model()->data();
                        }));
ShotRegistrar blockSheet("mesh-people-block", {600, 400}, shot(PGMeshTab::People, peopleSheet(MeshPeopleModel::Kind::Block),
                                                                [](QWidget* p) -> QWidget* { return people(p)->blockSheet(); }));
ShotRegistrar removeSheet("mesh-people-remove", {600, 400},
                          shot(PGMeshTab::People, peopleSheet(MeshPeopleModel::Kind::Remove),
                               [](QWidget* p) -> QWidget* { return people(p)->removeSheet(); }));

ShotRegistrar policyTab("mesh-policy-editor", {1180, 1000}, shot(PGMeshTab::Policy, policyLoaded));
ShotRegistrar policyChecked("mesh-policy-results", {1180, 1100}, shot(PGMeshTab::Policy, [](QWidget* p) {
                                if (!policyLoaded(p))
                                    return false;
                                MeshPolicyModel* m = policy(p)->model();
                                if (!m->dirty()) {
                                    m->setDraft(m->draft() + QStringLiteral("\n  \"tests\": [{\"src\": \"nas-box\", \"accept\": [\"tag:server:443\"]}],\n oops"));
                                    m->check(QStringLiteral("acme"));
                                }
                                return !m->isChecking() && (!m->problems().isEmpty() || !m->tests().isEmpty());
                            }));
ShotRegistrar tests("mesh-policy-tests", {600, 420}, shot(
                        PGMeshTab::Policy,
                        [](QWidget* p) {
                            if (!policyLoaded(p))
                                return false;
                            MeshPolicyModel* m = policy(p)->model();
                            if (!m->dirty() && !m->isSaving() && !m->testsAsk()) {
                                QString d = m->draft();
                                d.replace(QStringLiteral("  \"acls\""),
                                          QStringLiteral("  \"tests\": [{\"src\": \"nas-box\", \"accept\": [\"tag:server:443\"]}],\n  \"acls\""));
                                m->setDraft(d);
                                m->save(QStringLiteral("acme"), false, {});
                            }
                            return policy(p)->testsSheet() != nullptr;
                        },
                        [](QWidget* p) -> QWidget* { return policy(p)->testsSheet(); }));
// Someone else saves while the editor holds a change: the save is refused
// and the conflict sheet compares the two texts.
ShotRegistrar conflict("mesh-policy-conflict", {960, 760}, [](ShotEnv& env) {
    lp::State* s = &env.platform->state();
    auto edited = std::make_shared<bool>(false);
    return shot(
        PGMeshTab::Policy,
        [s, edited](QWidget* p) {
            if (!policyLoaded(p))
                return false;
            MeshPolicyModel* m = policy(p)->model();
            if (!*edited) {
                *edited = true;
                QString theirs = m->draft();
                theirs.replace(QStringLiteral("  \"acls\""), QStringLiteral("  // Printers for the office\n  \"acls\""));
                auto& net = s->mesh.networks[QStringLiteral("acme")];
                net.policyVersion = std::max<qint64>(1, net.policyVersion) + 1;
                s->neighbours.setMeshPolicyContent(QStringLiteral("acme"), theirs);
                QString mine = m->draft();
                mine.replace(QStringLiteral("  \"acls\""), QStringLiteral("  // Staging is open to developers\n  \"acls\""));
                m->setDraft(mine);
                m->save(QStringLiteral("acme"), false, {});
            }
            return policy(p)->conflictSheet() != nullptr;
        },
        [](QWidget* p) -> QWidget* { return policy(p)->conflictSheet(); })(env);
});
ShotRegistrar version("mesh-policy-version", {960, 700}, shot(
                          PGMeshTab::Policy,
                          [](QWidget* p) {
                              if (!policyLoaded(p))
                                  return false;
                              MeshPolicyModel* m = policy(p)->model();
                              if (!m->viewing())
                                  m->setViewing(5);
                              return policy(p)->versionSheet() && policy(p)->versionSheet()->model()->detail();
                          },
                          [](QWidget* p) -> QWidget* { return policy(p)->versionSheet(); }));
ShotRegistrar rule("mesh-policy-rule", {700, 900}, shot(
                       PGMeshTab::Policy,
                       [](QWidget* p) {
                           if (!policyLoaded(p))
                               return false;
                           MeshPolicyModel* m = policy(p)->model();
                           if (!m->ruleOpen())
                               m->setRuleOpen(true);
                           PGRuleSheet* sheet = policy(p)->ruleSheet();
                           if (!sheet || sheet->model()->templates().isEmpty() || sheet->model()->people().isEmpty())
                               return false;
                           MeshRuleModel* r = sheet->model();
                           if (!r->preview() && !r->busy()) {
                               r->use(r->templates().at(2));
                               r->setNote(QStringLiteral("Everyone prints"));
                               r->runPreview();
                           }
                           return r->preview().has_value();
                       },
                       [](QWidget* p) -> QWidget* { return policy(p)->ruleSheet(); }));

ShotRegistrar accessTab("mesh-access-paths", {1180, 1000}, shot(PGMeshTab::Access, [](QWidget* p) {
                            return access(p) && access(p)->model()->data();
                        }));
ShotRegistrar accessDevice("mesh-access-device", {1180, 1000}, shot(PGMeshTab::Access, [](QWidget* p) {
                               auto* a = access(p);
                               if (!a || !a->model()->data())
                                   return false;
                               if (a->model()->device().isEmpty()) {
                                   a->model()->setDevice(QStringLiteral("n-30"));
                                   a->model()->run();
                               }
                               return a->model()->verify().has_value();
                           }));

} // namespace
