/*
 * Puts the Storage tab together and links its widgets to one StorageModel. User actions go to the
 * model, or first through a confirmation, the file browser or a save dialog; the model's signals
 * then bring the page up to date. `changed` refreshes everything, while `topChanged` refreshes
 * only the header, figures, banners and form, leaving the volume area as it is. In that area the
 * volume list is kept and refreshed, but the spinner, empty state and rail are built anew each
 * time. Loading starts when the tab is first shown.
 */
#include "user/tabs/storage/StorageTab.h"

#include "core/Session.h"
#include "core/paths/StoragePaths.h"
#include "core/serviceconfig/SFNet.h"
#include "kit/Confirmer.h"
#include "kit/FileChooser.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/Stat.h"
#include "kit/frames/Card.h"
#include "kit/frames/TabScroll.h"
#include "user/tabs/serviceconfig/SFControls.h"
#include "user/tabs/storage/SFFileBrowser.h"
#include "user/tabs/storage/SFFileName.h"
#include "user/tabs/storage/SFTransfer.h"
#include "user/tabs/storage/StorageAddForm.h"
#include "user/tabs/storage/StorageParts.h"
#include "user/tabs/storage/StorageRail.h"
#include "user/tabs/storage/StorageVolumeCard.h"
#include "user/tabs/storage/StorageVolumeList.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

// Proposes a file name from the last part of the snapshot's path: "a/b/snap.tar.gz" gives
// "snap.tar.gz". Without a slash lastIndexOf() is -1, so the whole name is kept. A missing name,
// or one ending in a slash, leaves nothing, and a volume "data" then gives "data-snapshot.tar.gz".
// Either result passes through SFFileName::safe().
QString StorageTab::snapshotFileName(const SFVolume& v, const SFSnapshot& s)
{
    QString name;
    if (s.filename) {
        const QString f = *s.filename;
        name = f.mid(f.lastIndexOf(QLatin1Char('/')) + 1);
    }
    if (name.isEmpty())
        name = v.name + QStringLiteral("-snapshot.tar.gz");
    return SFFileName::safe(name);
}

StorageTab::StorageTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_model(new StorageModel(context, session, this))
{
    // The widgets must exist before the signals are connected and the first refresh() fills them.
    build();
    connect(m_model, &StorageModel::changed, this, &StorageTab::refresh);
    connect(m_model, &StorageModel::topChanged, this, &StorageTab::refreshTop);
    connect(m_model, &StorageModel::loadFinished, this, &StorageTab::loadFinished);
    connect(m_model, &StorageModel::actionFinished, this, &StorageTab::actionFinished);
    refresh();
}

Card* StorageTab::addForm() const { return m_addForm; }

void StorageTab::showEvent(QShowEvent* event)
{
    TabView::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored,
    // and don't count as opening the tab. The flag keeps later visits from loading again.
    if (!m_loadStarted && !event->spontaneous()) {
        m_loadStarted = true;
        m_model->load();
    }
}

void StorageTab::contextChanged() { m_model->setContext(ctx); }

// Asks before running an action. The handler holds its own copy of the request and a guarded
// pointer, so an answer that comes after the model is gone does nothing.
void StorageTab::ask(const Ask& a)
{
    QPointer<StorageModel> model(m_model);
    Confirmer::confirm(this, {StorageModel::askTitle(a), StorageModel::askMessage(a), StorageModel::askButton(a), true},
                       this, [model, a] {
                           if (model)
                               model->run(a);
                       });
}

void StorageTab::browse(const SFVolume& v)
{
    // One browser at a time: while one is there, a further request is ignored.
    if (m_browser)
        return;
    m_browsing = v;
    m_browser = new SFFileBrowser(session()->api(), m_model->volumePath(v), v, session(), this);
    m_browser->setAttribute(Qt::WA_DeleteOnClose);
    // m_browsing names the volume only while its browser is open; the dialog's end clears it,
    // however it was closed.
    connect(m_browser, &QDialog::finished, this, [this] { m_browsing.reset(); });
    // open() returns at once, so the tab goes on handling model signals behind the dialog.
    m_browser->open();
}

// Asks where to save, then starts the transfer and reports its start and end to the model. Path,
// volume id and proposed name are worked out before the dialog opens, so a change of context while
// it is up doesn't redirect the download.
void StorageTab::downloadSnapshot(const SFVolume& v, const SFSnapshot& s)
{
    const ApiPath path = StoragePaths::snapshotDownload(m_model->volumePath(v), s.id);
    const QString vid = v.id;
    const QString proposed = snapshotFileName(v, s);
    QPointer<StorageTab> self(this);
    FileChooser::current()->chooseSave({proposed, {}}, this, [self, path, vid](const QString& file) {
        // The tab may be gone by the time a file is chosen, and an empty name means that none was.
        if (!self || file.isEmpty())
            return;
        self->m_model->downloadStarted(vid);
        // The download belongs to the session: it completes even when the
        // tab goes away, and the file is committed only when whole.
        auto* t = SFTransfer::download(self->session()->api(), path, file, self->session());
        // The tab is the connection's context, so the connection ends with it and the handler
        // needn't test `self`. A transfer that outlives the tab finishes without reporting to the
        // model.
        QObject::connect(t, &SFTransfer::finished, self.data(), [self, file](const std::optional<APIError>& e) {
            // The model gets the bare file name, "snap.tar.gz" for "/tmp/snap.tar.gz", and an
            // error text only on failure; an empty optional means success.
            self->m_model->downloadEnded(QFileInfo(file).fileName(),
                                         e ? std::optional<QString>(SFNet::text(*e, QStringLiteral("Download failed")))
                                           : std::nullopt);
        });
    });
}

// ---- layout -------------------------------------------------------------------

void StorageTab::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new TabScroll(this);
    outer->addWidget(m_scroll);

    m_scroll->addWidget(buildHeader());

    auto* statsBox = new QWidget;
    auto* grid = new QGridLayout(statsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // Fills a grid of two by two, row by row: index 2 lands in row 1, column 0. refreshTop()
    // addresses the figures by these indexes.
    for (int i = 0; i < 4; ++i) {
        auto* s = new Stat;
        m_stats.append(s);
        grid->addWidget(s, i / 2, i % 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    m_scroll->addWidget(statsBox);

    m_problemBanner = new SFBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"));
    m_noticeBanner = new SFBanner(QString(), Theme::ok(), QStringLiteral("checkmark.circle.fill"));
    m_scroll->addWidget(m_problemBanner);
    m_scroll->addWidget(m_noticeBanner);

    m_addForm = new StorageAddForm(m_model);
    m_scroll->addWidget(m_addForm);

    m_area = new QWidget;
    m_areaLayout = new QVBoxLayout(m_area);
    m_areaLayout->setContentsMargins(0, 0, 0, 0);
    m_areaLayout->setSpacing(12);
    // The callbacks are matched to the members of Actions by position, so their order has to
    // follow that struct's.
    const StorageVolumeCard::Actions actions{
        [this](const Ask& a) { ask(a); },
        [this](const SFVolume& v) { browse(v); },
        [this](const SFVolume& v, const SFSnapshot& s) { downloadSnapshot(v, s); },
    };
    m_list = new StorageVolumeList(m_model, actions);
    m_areaLayout->addWidget(m_list);
    m_scroll->addWidget(m_area);
    // Takes up spare height at the bottom, so the sections stay together at the top of a tall
    // window.
    m_scroll->column()->addStretch(1);
}

QWidget* StorageTab::buildHeader()
{
    auto* head = new QWidget;
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(
        Label::plain(QStringLiteral("Storage"), PGFont::system(14, QFont::DemiBold), Theme::text(), nullptr));
    auto* sub = new Label;
    sub->setTextFormat(Qt::RichText);
    sub->setFont(PGFont::system(11));
    sub->setText(QStringLiteral("<span style='color:%1'>Persistent volumes survive redeploys. Billed at </span>"
                                "<span style='color:%2'>%3 / GB / month</span><span style='color:%1'>.</span>")
                     .arg(Theme::faint().name(), Theme::muted().name(), StorageModel::priceText()));
    sub->setWordWrap(true);
    left->addWidget(sub);
    row->addLayout(left, 1);

    // A local copy lets the button handlers capture the model itself and not the tab.
    StorageModel* model = m_model;
    m_headRemount = new PGButton(QStringLiteral("Remount"), PGButton::Kind::Ghost, [model] { model->remount(); });
    m_headRemount->setSymbol(QStringLiteral("arrow.clockwise"));
    row->addWidget(m_headRemount, 0, Qt::AlignTop);
    auto* add = new PGButton(QStringLiteral("Add Volume"), PGButton::Kind::Lime, [model] { model->toggleAdd(); });
    add->setSymbol(QStringLiteral("plus"));
    row->addWidget(add, 0, Qt::AlignTop);
    return head;
}

void StorageTab::refresh()
{
    // build() sets m_area after all the widgets refreshTop() touches, so until then there is
    // nothing to fill in.
    if (!m_area)
        return;
    refreshTop();
    refreshArea();
}

void StorageTab::refreshTop()
{
    if (!m_area)
        return;
    const StorageModel& s = *m_model;
    m_headRemount->setVisible(!s.volumes().isEmpty());
    m_headRemount->setEnabled(!s.isRemounting());
    m_headRemount->setBusy(s.isRemounting());

    // Only a count of one drops the "s": "1 volume mounted", but "0 volumes mounted".
    const qsizetype n = s.volumes().size();
    m_stats[0]->setLabel(QStringLiteral("Total Mounted Storage"));
    m_stats[0]->setValue(sfGB(s.totalGB()));
    m_stats[0]->setSub(QString::number(n) + QStringLiteral(" volume") + (n == 1 ? QString() : QStringLiteral("s"))
                       + QStringLiteral(" mounted"));
    m_stats[1]->setLabel(QStringLiteral("Monthly Cost"));
    m_stats[1]->setValue(QString::asprintf("$%.2f", s.totalCost()));
    m_stats[1]->setSub(StorageModel::priceText() + QStringLiteral(" / GB / month"));
    const bool access = s.anyAccess();
    m_stats[2]->setLabel(QStringLiteral("SFTP Access"));
    m_stats[2]->setValue(access ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
    m_stats[2]->setSub(QStringLiteral("Secure file transfer"));
    m_stats[2]->setTone(access ? Theme::ok() : Theme::muted());
    const auto p = s.primary();
    // With no primary volume this is false, and the figure reads "Manual" as it does for a volume
    // without daily snapshots.
    const bool daily = p && p->isDaily();
    m_stats[3]->setLabel(QStringLiteral("Snapshots Status"));
    m_stats[3]->setValue(daily ? QStringLiteral("On schedule") : QStringLiteral("Manual"));
    m_stats[3]->setSub(daily ? QStringLiteral("Daily snapshots") : QStringLiteral("On-demand only"));
    m_stats[3]->setTone(daily ? Theme::info() : Theme::muted());

    // The text is set only when there is one; a hidden banner keeps its last text unseen.
    m_problemBanner->setVisible(s.problem().has_value());
    if (s.problem())
        m_problemBanner->setText(*s.problem());
    m_noticeBanner->setVisible(s.notice().has_value());
    if (s.notice())
        m_noticeBanner->setText(*s.notice());

    // The form doesn't listen to the model, so its fields, estimate and visibility change through
    // this call.
    m_addForm->refresh();
}

// Brings the volume area to one of three states: a spinner until the model has loaded, a hint when
// there are no volumes, or the list with the rail under it.
void StorageTab::refreshArea()
{
    // Everything but the list is drawn again; the list keeps its place.
    for (int i = m_areaLayout->count() - 1; i >= 0; --i) {
        // Going from the end, takeAt() never shifts an item still to be visited.
        if (m_areaLayout->itemAt(i)->widget() == m_list)
            continue;
        QLayoutItem* item = m_areaLayout->takeAt(i);
        if (QWidget* w = item->widget()) {
            // Hidden at once so the old widget doesn't show beside its successor, but deleted
            // later: this refresh may have been set off by a button inside that very widget.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting it leaves its widget alone.
        delete item;
    }
    // The list shows only with volumes to show. It is refreshed even when hidden, so it doesn't
    // hold on to volumes that are gone.
    const bool listed = m_model->isLoaded() && !m_model->volumes().isEmpty();
    m_list->setVisible(listed);
    m_list->refresh();
    if (!m_model->isLoaded()) {
        // Goes in above the list, which stays in the layout but is hidden.
        m_areaLayout->insertWidget(0, new SFSpinner);
        return;
    }
    if (!listed) {
        auto* empty = new QWidget;
        auto* col = new QVBoxLayout(empty);
        col->setContentsMargins(0, 24, 0, 24);
        col->setSpacing(4);
        col->addWidget(StorageParts::symbol(QStringLiteral("externaldrive"), 24, Theme::faint()), 0, Qt::AlignHCenter);
        col->addWidget(Label::plain(QStringLiteral("No volumes yet"), PGFont::system(13), Theme::muted(), nullptr), 0,
                       Qt::AlignHCenter);
        col->addWidget(Label::plain(QStringLiteral("Add persistent storage to keep files across deploys."),
                                    PGFont::system(11), Theme::faint(), nullptr),
                       0, Qt::AlignHCenter);
        m_areaLayout->insertWidget(0, empty);
        return;
    }
    // A new rail each time, because it reads the model only while being built; this is how an
    // opened or closed retention editor comes to show.
    auto* rail = new StorageRail(m_model);
    m_areaLayout->addWidget(rail);
    // Shown now rather than on the next pass, so the page's height counts it at once.
    rail->show();
}
