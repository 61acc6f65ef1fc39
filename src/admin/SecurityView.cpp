#include "admin/SecurityView.h"

#include "admin/AdminKit.h"
#include "core/Session.h"
#include "core/admin/AdminFigures.h"
#include "core/admin/AdminLists.h"
#include "core/paths/AdminPaths.h"
#include "kit/frames/Card.h"
#include "kit/frames/Screen.h"

#include <QVBoxLayout>

SecurityView::SecurityView(Session* session, QWidget* parent)
    : QWidget(parent), m_session(session), m_sec(new Loader<Security>(this)),
      m_screen(new Screen(QStringLiteral("Security"), this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_screen);
    m_screen->setSubtitle(QStringLiteral("Admins, two-factor, admin actions and API keys"));
    connect(m_screen, &Screen::refreshRequested, this, &SecurityView::load);
    connect(m_sec, &LoaderBase::changed, this, &SecurityView::showState);
    connect(m_sec, &LoaderBase::dataChanged, this, &SecurityView::rebuild);
    connect(m_sec, &LoaderBase::loadingChanged, this, [this] {
        if (!m_sec->data)
            rebuild();
    });
    showState();
    rebuild();
    load();
}

void SecurityView::load()
{
    if (m_session)
        m_sec->load(m_session->api(), AdminPaths::security());
}

void SecurityView::showState()
{
    m_screen->setLoading(m_sec->loading);
    m_screen->setError(m_sec->hasError() ? std::optional<QString>(m_sec->error) : std::nullopt);
    m_screen->setLoadedAt(m_sec->loadedAt);
}

void SecurityView::rebuild()
{
    if (!m_sec->data) {
        m_screen->setContent(m_sec->loading ? AdminKit::spinnerBlock() : nullptr);
        return;
    }
    const Security& s = *m_sec->data;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    col->addWidget(AdminKit::tiles(AdminFigures::securityTiles(s), 4, box));
    col->addWidget(AdminKit::listCard(QStringLiteral("Admins"), AdminLists::admins(s.admins.value_or(QList<Security::Admin>{})),
                                      std::nullopt));
    col->addWidget(AdminKit::listCard(QStringLiteral("Admin actions"),
                                      AdminLists::adminActions(s.adminActions.value_or(QList<Security::Action>{})),
                                      QStringLiteral("None")));
    m_screen->setContent(box);
}
