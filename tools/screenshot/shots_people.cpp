// "people-members", "people-members-admin", "people-invite", "people-transfer":
// the people panels at the switcher's popover width; "people-inbox": the inbox
// bell's panel with the sample alerts, invitations and transfer.
#include "Screens.h"

#include "core/MemoryTokenStore.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "core/records/Workspace.h"
#include "kit/Theme.h"
#include "kit/panel/SBField.h"
#include "Platform.h"
#include "user/people/InboxBell.h"
#include "user/people/InboxPanel.h"
#include "user/people/SBInvitePanel.h"
#include "user/people/SBMembersPanel.h"
#include "user/people/SBTransferPanel.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

enum class Kind { Members, Invite, Transfer, Inbox };

// A signed-in session that builds one people view once the user is known.
class PeopleShot : public QWidget {
public:
    PeopleShot(ShotEnv& env, Kind kind, QString slug) : m_kind(kind), m_slug(std::move(slug)), m_platform(env.platform)
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::surface());
        setPalette(pal);
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(1, 1, 1, 1);
        m_store.setToken(env.token);
        m_session = new Session(&m_store, this);
        m_nav = new Nav(this);
        m_nav->follow(m_session);
        QObject::connect(m_session, &Session::stateChanged, this, [this] { build(); });
    }

    // Ready once the view has its data and the layouts have settled after it.
    bool ready()
    {
        if (!loaded())
            return false;
        if (!m_settle.isValid())
            m_settle.start();
        return m_settle.elapsed() > 400;
    }
    bool loaded() const
    {
        switch (m_kind) {
        case Kind::Members:
            return m_members && !m_members->isLoading();
        case Kind::Invite:
        case Kind::Transfer:
            return m_view != nullptr;
        case Kind::Inbox:
            return m_bell && m_bell->total() > 0;
        }
        return false;
    }
    QWidget* target()
    {
        if (m_kind == Kind::Inbox && m_bell) {
            m_bell->panel()->present();
            return m_bell->panel();
        }
        return this;
    }

private:
    Workspace workspace() const
    {
        const QJsonArray& list = m_platform->state().workspaces.projects;
        for (const QJsonValue& v : list)
            if (v.toObject().value("slug").toString() == m_slug)
                return *dec::parse<Workspace>(QJsonDocument(v.toObject()).toJson());
        return {};
    }

    void build()
    {
        if (m_view || m_session->state().kind != Session::State::Kind::SignedIn)
            return;
        switch (m_kind) {
        case Kind::Members:
            m_members = new SBMembersPanel(workspace(), m_session, {}, {}, this);
            m_view = m_members;
            break;
        case Kind::Invite: {
            auto* p = new SBInvitePanel(workspace(), m_session, {}, this);
            p->field()->edit()->setText(QStringLiteral("priyan"));
            m_view = p;
            break;
        }
        case Kind::Transfer:
            m_view = new SBTransferPanel(workspace(), m_session, {}, this);
            break;
        case Kind::Inbox:
            m_bell = new InboxBell(m_session, m_nav, this);
            m_view = m_bell;
            m_column->addWidget(m_bell, 0, Qt::AlignLeft | Qt::AlignTop);
            m_bell->show();
            return;
        }
        m_column->addWidget(m_view, 0, Qt::AlignTop);
        m_column->addStretch(1);
        m_view->show();
    }

    Kind m_kind;
    QElapsedTimer m_settle;
    QString m_slug;
    lp::Platform* m_platform;
    QVBoxLayout* m_column;
    MemoryTokenStore m_store;
    Session* m_session;
    Nav* m_nav;
    QPointer<QWidget> m_view;
    QPointer<SBMembersPanel> m_members;
    QPointer<InboxBell> m_bell;
};

ShotFactory make(Kind kind, const QString& slug = QStringLiteral("acme"))
{
    return [kind, slug](ShotEnv& env) {
        auto* shot = new PeopleShot(env, kind, slug);
        env.settleMs = 8000;
        env.ready = [shot] { return shot->ready(); };
        env.target = [shot] { return shot->target(); };
        return shot;
    };
}

ShotRegistrar members("people-members", {382, 620}, make(Kind::Members));
ShotRegistrar membersAdmin("people-members-admin", {382, 560}, make(Kind::Members, QStringLiteral("northwind")));
ShotRegistrar invite("people-invite", {382, 520}, make(Kind::Invite));
ShotRegistrar transfer("people-transfer", {382, 420}, make(Kind::Transfer));
ShotRegistrar inbox("people-inbox", {200, 100}, make(Kind::Inbox));

} // namespace
