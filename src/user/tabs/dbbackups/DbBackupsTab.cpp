/*
 * Lays out the Backups tab and keeps its list in step with one DBBackupsModel. Data comes up
 * through the model's signals: a changed list rebuilds the rows and refreshes the header, while
 * progress and downloads refresh a single row. Actions go down by backup id: a row's callback
 * looks the backup up again, asks first for a restore or a delete, and then calls the model. The
 * signals are connected before the first load, so its result reaches the list.
 */
#include "user/tabs/dbbackups/DbBackupsTab.h"

#include "core/Poller.h"
#include "core/Session.h"
#include "core/database/DBBackupText.h"
#include "core/database/DBBackupsModel.h"
#include "core/database/DBEngine.h"
#include "kit/FileChooser.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/TabScroll.h"
#include "kit/frames/RoundedFrame.h"
#include "user/tabs/database/DBAsk.h"
#include "user/tabs/database/DBBox.h"
#include "user/tabs/database/DBHeader.h"
#include "user/tabs/database/DBSpinner.h"
#include "user/tabs/dbbackups/DBBackupRows.h"
#include "user/tabs/dbbackups/DBBusyIcon.h"
#include "user/tabs/dbbackups/DBCopiesCard.h"
#include "user/tabs/dbbackups/DBPitrCard.h"
#include "user/tabs/dbbackups/DBScheduleCard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// "No backups yet": the shield and two lines in an outlined box.
class EmptyBox : public RoundedFrame {
public:
    explicit EmptyBox(QWidget* parent) : RoundedFrame(8, QColor(), Theme::border(), parent)
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 26, 0, 26);
        col->setSpacing(6);
        auto* icon = new Label(this);
        icon->setPixmap(Icons::pixmap(QStringLiteral("shield"), Theme::faint(), 26, devicePixelRatioF()));
        col->addWidget(icon, 0, Qt::AlignHCenter);
        col->addWidget(Label::plain(QStringLiteral("No backups yet"), PGFont::system(12), Theme::muted(), this), 0,
                       Qt::AlignHCenter);
        col->addWidget(Label::plain(QStringLiteral("Create your first backup to protect your data"), PGFont::system(11),
                                    Theme::faint(), this),
                       0, Qt::AlignHCenter);
    }
};

} // namespace

DbBackupsTab::DbBackupsTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_model(new DBBackupsModel(context.ref.path(), session, this)),
      m_engine(DBEngine::of(context.node)), m_poller(new Poller(RefreshMs, this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new TabScroll(this);
    outer->addWidget(m_scroll);

    m_schedule = new DBScheduleCard(session, ctx.ref.path(), m_scroll->page());
    m_scroll->addWidget(m_schedule);
    // The recovery card is made only for PostgreSQL. It and the copies card get the same model as
    // the tab.
    if (m_engine == QLatin1String("postgresql")) {
        m_pitr = new DBPitrCard(session, m_model, m_scroll->page());
        m_scroll->addWidget(m_pitr);
    }
    m_copies = new DBCopiesCard(session, m_model, ctx.node.slug(), ctx.node.name(), m_engine, m_scroll->page());
    m_scroll->addWidget(m_copies);

    auto* header = new QWidget(m_scroll->page());
    auto* head = new QHBoxLayout(header);
    head->setContentsMargins(0, 4, 0, 0);
    head->addWidget(new DBHeader(QStringLiteral("Database Backups"), Theme::faint(), header), 0, Qt::AlignVCenter);
    head->addStretch(1);
    m_create = new PrimaryButton(QStringLiteral("Create Backup"), header);
    m_createBusy = new DBBusyIcon(m_create, QStringLiteral("plus"), Theme::black(), 6);
    connect(m_create, &QAbstractButton::clicked, this, &DbBackupsTab::create);
    head->addWidget(m_create);
    m_scroll->addWidget(header);

    m_status = new StatusLine(m_scroll->page());
    m_scroll->addWidget(m_status);

    // An empty placeholder that holds the list's place in the column; rebuildList() needs a widget
    // there to swap out.
    m_list = new QWidget(m_scroll->page());
    m_scroll->addWidget(m_list);

    connect(m_model, &DBBackupsModel::backupsChanged, this, [this] {
        rebuildList();
        refreshHeader();
    });
    connect(m_model, &DBBackupsModel::statusChanged, this, [this] { m_status->setStatus(m_model->error(), m_model->done()); });
    connect(m_model, &DBBackupsModel::progressChanged, this, &DbBackupsTab::refreshRow);
    connect(m_model, &DBBackupsModel::downloadsChanged, this, &DbBackupsTab::refreshRow);
    // Nothing is loaded yet, so this first call puts the spinner in the placeholder's place.
    rebuildList();

    if (session)
        m_model->loadBackups(session->api());
    // Backups started elsewhere (the schedule, another client) are picked up
    // here; one this tab follows reports itself.
    m_poller->start([this](const Poller::Done& done) {
        // A round reloads only when some backup is running and none is reporting its own progress.
        // A skipped round calls done at once; otherwise done goes along with the load.
        if (!this->session() || !m_model->anyRunning() || m_model->anyReporting())
            return done();
        m_model->loadBackups(this->session()->api(), done);
    });
}

DbBackupsTab::~DbBackupsTab()
{
    // The model is a child of the tab and is deleted only after this body and the tab's members
    // are gone, so it is stopped here while they still exist.
    m_model->stop();
}

// A missing status becomes an empty string and, like an unknown one, gets the faint colour.
QColor DbBackupsTab::tone(const std::optional<QString>& status)
{
    const QString s = status.value_or(QString());
    if (s == QLatin1String("completed"))
        return Theme::ok();
    if (s == QLatin1String("running"))
        return Theme::info();
    if (s == QLatin1String("failed"))
        return Theme::bad();
    return Theme::faint();
}

ApiPath DbBackupsTab::modelBase() const { return m_model->base(); }

// Returns a copy, so the caller's backup stays valid when the model's list is replaced. An id no
// longer in the list gives nullopt, and the callers then do nothing.
std::optional<DBBackup> DbBackupsTab::find(const QString& id) const
{
    for (const DBBackup& b : m_model->backups())
        if (b.id == id)
            return b;
    return std::nullopt;
}

void DbBackupsTab::create()
{
    // Does nothing while a backup is being created, even if called other than through the button,
    // which refreshHeader() disables for that time.
    if (!session() || m_model->creating())
        return;
    m_model->create(session()->api());
}

// The question is answered later, when the list may have been reloaded or the tab closed. The
// action therefore holds its own copy of the backup and guarded pointers to the model and session,
// and does nothing if either is gone.
void DbBackupsTab::askRestore(const QString& id)
{
    const std::optional<DBBackup> b = find(id);
    if (!b)
        return;
    DBAsk ask;
    ask.title = QStringLiteral("Restore this backup into a NEW database?");
    ask.message = QStringLiteral("The current database is not changed.");
    ask.button = QStringLiteral("Restore");
    ask.destructive = false;
    QPointer<DBBackupsModel> model(m_model);
    QPointer<Session> s(session());
    const DBBackup backup = *b;
    ask.run = [model, s, backup] {
        if (model && s)
            model->restore(s->api(), backup);
    };
    DBAsk::present(this, ask, this);
}

void DbBackupsTab::askDelete(const QString& id)
{
    const std::optional<DBBackup> b = find(id);
    if (!b)
        return;
    DBAsk ask;
    ask.title = QStringLiteral("Delete this backup?");
    ask.message = DBBackupText::deleteMessage(*b);
    ask.button = QStringLiteral("Delete");
    ask.destructive = true;
    QPointer<DBBackupsModel> model(m_model);
    QPointer<Session> s(session());
    const DBBackup backup = *b;
    ask.run = [model, s, backup] {
        if (model && s)
            model->remove(s->api(), backup);
    };
    DBAsk::present(this, ask, this);
}

void DbBackupsTab::download(const QString& id)
{
    const std::optional<DBBackup> b = find(id);
    // The save dialog opens only when the backup is still listed and there is a session.
    if (b && session())
        m_model->download(session()->api(), *b, FileChooser::askSave(this));
}

void DbBackupsTab::cancelDownload(const QString& id) { m_model->cancelDownload(id); }

// Null while the spinner or the empty box is shown, as there is no row list then, so callers must
// check.
const DBBackupRow* DbBackupsTab::row(const QString& id) const { return m_rowList ? m_rowList->row(id) : nullptr; }

void DbBackupsTab::pressButton(const QString& id, DBBackupRow::Button button)
{
    if (m_rowList)
        m_rowList->pressButton(id, button);
}

void DbBackupsTab::refreshHeader()
{
    m_createBusy->setBusy(m_model->creating());
    m_create->setEnabled(!m_model->creating());
}

// Updates one row in place, without rebuilding the list. An id with no row or no backup is
// ignored.
void DbBackupsTab::refreshRow(const QString& id)
{
    DBBackupRow* r = m_rowList ? m_rowList->row(id) : nullptr;
    const std::optional<DBBackup> b = find(id);
    if (!r || !b)
        return;
    // Taken before setBackup(), which can change it; changed() needs the earlier shape, and the
    // row no longer has it afterwards.
    const QString shape = r->shape();
    const auto p = m_model->progress().constFind(id);
    const auto d = m_model->downloads().constFind(id);
    // An id missing from either map becomes nullopt, so a row whose progress or download has ended
    // loses it here.
    r->setBackup(*b, p != m_model->progress().constEnd() ? std::optional<DBProgress>(*p) : std::nullopt,
                 d != m_model->downloads().constEnd() ? std::optional<DBDownloadState>(*d) : std::nullopt);
    m_rowList->changed(id, shape);
}

// Makes all rows from the model, then either hands them to the list already shown or swaps the
// whole view for a spinner, an empty box or a new list.
void DbBackupsTab::rebuildList()
{
    QList<DBBackupRow> rows;
    if (m_model->loaded()) {
        rows.reserve(m_model->backups().size());
        for (const DBBackup& b : m_model->backups()) {
            const QString id = b.id;
            // The callbacks hold the id, not the backup, so a press acts on what the model has at
            // that moment. Their order is restore, download, cancel download, delete.
            DBBackupRow row({[this, id] { askRestore(id); }, [this, id] { download(id); },
                             [this, id] { cancelDownload(id); }, [this, id] { askDelete(id); }});
            const auto p = m_model->progress().constFind(id);
            const auto d = m_model->downloads().constFind(id);
            // Progress and downloads live in the model by id, so a new row picks up where the old
            // one was.
            row.setBackup(b, p != m_model->progress().constEnd() ? std::optional<DBProgress>(*p) : std::nullopt,
                          d != m_model->downloads().constEnd() ? std::optional<DBDownloadState>(*d) : std::nullopt);
            rows.append(std::move(row));
        }
    }
    // A reload of a list already shown keeps its view: the current backup
    // stays current and the rows in view stay where they were.
    if (m_rowList && !rows.isEmpty()) {
        const int current = m_rowList->currentRow();
        // The current backup is remembered by id because its index can move: if it is row 1 and a
        // new backup is put above it, it must be found again at row 2. This has to be read before
        // setRows() replaces the rows.
        const QString id = current >= 0 && current < m_rowList->allRows().size()
            ? m_rowList->allRows().at(current).backup().id
            : QString();
        m_rowList->setRows(std::move(rows));
        const int now = id.isEmpty() ? -1 : m_rowList->indexOf(id);
        // A backup that is gone is not selected again, and a row that is already current is left
        // alone.
        if (now >= 0 && now != m_rowList->currentRow())
            m_rowList->setCurrentRow(now);
        return;
    }
    QWidget* view = nullptr;
    // Cleared before the old view goes, so row() and refreshRow() never reach a list that is about
    // to be deleted. Only the list branch sets it again.
    m_rowList = nullptr;
    if (!m_model->loaded()) {
        view = new DBSpinner(std::nullopt);
        m_listKind = QStringLiteral("spinner");
    } else if (rows.isEmpty()) {
        view = new EmptyBox(nullptr);
        m_listKind = QStringLiteral("empty");
    } else {
        auto* box = new DBBox;
        auto* list = new DBBackupRows(box);
        list->setRows(std::move(rows));
        box->addWidget(list);
        m_rowList = list;
        view = box;
        m_listKind = QStringLiteral("list");
    }
    // The new view is made without a parent and gets one as it enters the column. The layout item
    // handed back belongs to the caller; deleting it leaves the old view itself alive.
    delete m_scroll->column()->replaceWidget(m_list, view);
    m_list->hide();
    // Deleted from the event loop, not at once, as code of a row in the old view may still be
    // running; hiding it keeps it off the page until then.
    m_list->deleteLater();
    m_list = view;
}
