/*
 * Loads the customer backups and the platform's own jobs side by side and shows each once its rows
 * are ready. A loader's changed signal only updates the screen's loading mark, error and time,
 * while its dataChanged starts the preparing of table rows. The prepared record and rows are kept
 * together in a member, and rebuild draws the whole content from those members, so the arrival of
 * one half redraws the other unchanged.
 */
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
    for (LoaderBase* l : {static_cast<LoaderBase*>(m_backups), static_cast<LoaderBase*>(m_keelbox)})
        connect(l, &LoaderBase::changed, this, &BackupsView::showState);
    connect(m_keelbox, &LoaderBase::dataChanged, this, &BackupsView::prepareJobs);
    connect(m_backups, &LoaderBase::dataChanged, this, &BackupsView::prepareBackups);
    // State and an empty content are set before the first request, so the screen is complete while
    // it waits.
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
    // The time shown is the backups' alone; the jobs' loader has no say in it.
    m_screen->setLoadedAt(m_backups->loadedAt);
}

void BackupsView::prepareJobs()
{
    // With no data to prepare, the jobs already on show stay.
    if (!m_keelbox->data)
        return;
    const Keelbox k = *m_keelbox->data;
    // The builder below captures its own copies, so it does not depend on the loader's data, which
    // a later load may replace. Missing jobs count as an empty list.
    const QList<Keelbox::Job> jobs = k.jobs.value_or(QList<Keelbox::Job>{});
    AdminLists::build(this, &m_jobBuilds, AdminLists::anyLong(jobs), [k, jobs] { return ShownJobs{k, AdminLists::jobs(jobs)}; },
                      [this](ShownJobs shown) {
                          // rebuild reads m_jobs, so the new value goes in first; the old one is
                          // held until the new content is set and only then handed off.
                          std::optional<ShownJobs> before = std::exchange(m_jobs, std::move(shown));
                          rebuild();
                          if (before)
                              API::dropAside(std::move(before)); // the last hold of a long list's records
                      });
}

// Takes the same path as prepareJobs, but with m_backupBuilds in place of m_jobBuilds, so the
// builds of the two lists are tracked apart.
void BackupsView::prepareBackups()
{
    if (!m_backups->data)
        return;
    const Backups b = *m_backups->data;
    const QList<Backups::Item> items = b.backups.value_or(QList<Backups::Item>{});
    AdminLists::build(this, &m_backupBuilds, AdminLists::anyLong(items),
                      [b, items] { return ShownBackups{b, AdminLists::backups(items)}; }, [this](ShownBackups shown) {
                          std::optional<ShownBackups> before = std::exchange(m_shownBackups, std::move(shown));
                          rebuild();
                          if (before)
                              API::dropAside(std::move(before)); // the last hold of a long list's records
                      });
}

// Puts the jobs above the backups whichever arrives first, and leaves out a half that has not been
// prepared. With neither, as in the constructor, the content is an empty box.
void BackupsView::rebuild()
{
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    if (m_jobs) {
        const Keelbox& k = m_jobs->record;
        // No empty text is given, so a record without jobs still shows the titled card and its
        // pill, with no line inside.
        Card* card = AdminKit::listCard(QStringLiteral("Keelbox"), m_jobs->rows, std::nullopt, nullptr, 0, box);
        card->setObjectName(QStringLiteral("keelboxCard"));
        card->setAccessory(k.timersOn == true ? new Pill(QStringLiteral("timers on"), Theme::ok())
                                              : new Pill(QStringLiteral("timers off"), Theme::bad()));
        col->addWidget(card);
    }
    if (m_shownBackups) {
        const Backups& b = m_shownBackups->record;
        col->addWidget(AdminKit::tiles(AdminFigures::backupTiles(b), 4, box));
        col->addWidget(AdminKit::listCard(QStringLiteral("Latest backups"), m_shownBackups->rows, QStringLiteral("No backups"),
                                          nullptr, 20, box));
    }
    m_screen->setContent(box);
}
