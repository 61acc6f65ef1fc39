#include "admin/BackupsView.h"

#include "admin/AdminKit.h"
#include "core/Session.h"
#include "core/admin/AdminFigures.h"
#include "core/admin/AdminLists.h"
#include "core/paths/AdminPaths.h"
#include "kit/Theme.h"
#include "kit/feedback/Pill.h"
#include "kit/frames/Card.h"
#include "kit/frames/Screen.h"

#include <QVBoxLayout>

BackupsView::BackupsView(Session* session, QWidget* parent)
    : QWidget(parent), m_session(session), m_backups(new Loader<Backups>(this)), m_keelbox(new Loader<Keelbox>(this)),
      m_screen(new Screen(QStringLiteral("Backups"), this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_screen);
    m_screen->setSubtitle(QStringLiteral("Customer database backups and the platform's own Keelbox jobs"));
    connect(m_screen, &Screen::refreshRequested, this, &BackupsView::load);
    for (LoaderBase* l : {static_cast<LoaderBase*>(m_backups), static_cast<LoaderBase*>(m_keelbox)}) {
        connect(l, &LoaderBase::changed, this, &BackupsView::showState);
        connect(l, &LoaderBase::dataChanged, this, &BackupsView::rebuild);
    }
    showState();
    rebuild();
    load();
}

void BackupsView::load()
{
    if (!m_session)
        return;
    m_backups->load(m_session->api(), AdminPaths::backups());
    m_keelbox->load(m_session->api(), AdminPaths::keelbox());
}

void BackupsView::showState()
{
    // Only the backups count as loading; their error wins over Keelbox's.
    m_screen->setLoading(m_backups->loading);
    if (m_backups->hasError())
        m_screen->setError(m_backups->error);
    else if (m_keelbox->hasError())
        m_screen->setError(m_keelbox->error);
    else
        m_screen->setError(std::nullopt);
    m_screen->setLoadedAt(m_backups->loadedAt);
}

void BackupsView::rebuild()
{
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    if (m_keelbox->data) {
        const Keelbox& k = *m_keelbox->data;
        Card* card = AdminKit::listCard(QStringLiteral("Keelbox"), AdminLists::jobs(k.jobs.value_or(QList<Keelbox::Job>{})),
                                        std::nullopt, nullptr, 0, box);
        card->setObjectName(QStringLiteral("keelboxCard"));
        card->setAccessory(k.timersOn == true ? new Pill(QStringLiteral("timers on"), Theme::ok())
                                              : new Pill(QStringLiteral("timers off"), Theme::bad()));
        col->addWidget(card);
    }
    if (m_backups->data) {
        const Backups& b = *m_backups->data;
        col->addWidget(AdminKit::tiles(AdminFigures::backupTiles(b), 4, box));
        col->addWidget(AdminKit::listCard(QStringLiteral("Latest backups"),
                                          AdminLists::backups(b.backups.value_or(QList<Backups::Item>{})),
                                          QStringLiteral("No backups"), nullptr, 20, box));
    }
    m_screen->setContent(box);
}
