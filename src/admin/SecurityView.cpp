/*
 * Loads one security record and shows it as tiles above a list of administrators and a list of
 * their actions. The data passes from the loader through prepare(), which has the rows built, into
 * m_shown, and from there through rebuild() into new widgets. Record and rows are swapped in
 * together, so the tiles and lists on screen come from the same load.
 */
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
    connect(m_sec, &LoaderBase::dataChanged, this, &SecurityView::prepare);
    // Once rows have been shown, a reload keeps them on screen, so this matters only before the
    // first build is done.
    connect(m_sec, &LoaderBase::loadingChanged, this, [this] {
        if (!m_shown)
            rebuild();
    });
    showState();
    rebuild();
    load();
}

void SecurityView::load()
{
    // A refresh after the session is destroyed finds a null pointer and does nothing.
    if (m_session)
        m_sec->load(m_session->api(), AdminPaths::security());
}

void SecurityView::showState()
{
    m_screen->setLoading(m_sec->loading);
    m_screen->setError(m_sec->hasError() ? std::optional<QString>(m_sec->error) : std::nullopt);
    m_screen->setLoadedAt(m_sec->loadedAt);
}

SecurityView::Shown SecurityView::shownOf(const Security& s)
{
    return Shown{s, AdminLists::admins(s.admins.value_or(QList<Security::Admin>{})),
                 AdminLists::adminActions(s.adminActions.value_or(QList<Security::Action>{}))};
}

void SecurityView::prepare()
{
    if (!m_sec->data)
        return;
    const Security s = *m_sec->data;
    // The list of administrators alone decides whether the build goes aside; the number of actions
    // has no say.
    const bool aside = AdminLists::anyLong(s.admins.value_or(QList<Security::Admin>{}));
    AdminLists::build(this, &m_builds, aside, [s] { return shownOf(s); }, [this](Shown shown) {
        // The previous record is held until rebuild() has drawn from the new one. On the first
        // build there is none to drop.
        std::optional<Shown> before = std::exchange(m_shown, std::move(shown));
        rebuild();
        if (before)
            API::dropAside(std::move(before)); // the last hold of a long list's records
    });
}

void SecurityView::rebuild()
{
    if (!m_shown) {
        // A record whose rows are still being built shows the spinner too.
        m_screen->setContent(m_sec->loading || m_sec->data ? AdminKit::spinnerBlock() : nullptr);
        return;
    }
    const Security& s = m_shown->record;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    col->addWidget(AdminKit::tiles(AdminFigures::securityTiles(s), 4, box));
    // No text is given for an empty list of administrators, while the actions card says "None".
    col->addWidget(AdminKit::listCard(QStringLiteral("Admins"), m_shown->admins, std::nullopt));
    col->addWidget(AdminKit::listCard(QStringLiteral("Admin actions"), m_shown->actions, QStringLiteral("None")));
    m_screen->setContent(box);
}
