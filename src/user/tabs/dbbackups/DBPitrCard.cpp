/*
 * Shows whether point-in-time recovery is on, lets the user switch it, and starts a restore to a
 * chosen moment. A poller reads the status through load(), which rebuilds the card when its
 * controls change and otherwise updates only the texts and the range; shape() makes that choice.
 * Switching and restoring follow one pattern: set a flag in m_state, rebuild(), send a POST, then
 * store the outcome and rebuild() again. The flags are part of the shape, so a poll in between
 * does not lose them.
 */
#include "user/tabs/dbbackups/DBPitrCard.h"
#include "kit/ShownText.h"

#include "core/API.h"
#include "core/Fmt.h"
#include "core/Poller.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/database/DBBackupsModel.h"
#include "core/database/DBFmt.h"
#include "core/paths/BackupPaths.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/StatusLine.h"
#include "user/tabs/database/DBAsk.h"
#include "user/tabs/database/DBRule.h"
#include "user/tabs/database/DBSection.h"
#include "user/tabs/dbbackups/DBBusyIcon.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// The restorable span. Either end can be unset, and ready() asks only that both are there, not
// that they are in order, so the code that sets a range on the picker compares them as well.
struct Window {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    bool ready() const { return from && to; }
};

Window windowOf(const DBPitr& p)
{
    if (!p.window)
        return {};
    return {Fmt::date(p.window->from), Fmt::date(p.window->to)};
}

QString footText(const DBPitr& p)
{
    return QStringLiteral("Last base backup ") + (p.lastBaseBackupAt ? DBFmt::when(p.lastBaseBackupAt) : Fmt::dash())
           + QStringLiteral(" \u00B7 changes shipped ") + (p.lastWalAt ? DBFmt::when(p.lastWalAt) : Fmt::dash())
           + QStringLiteral(". This database is not changed.");
}

} // namespace

// Until a window is known the moment is the present time, taken from Timers; load() then replaces
// it with the end of the first window. Nothing is read here directly: loading is left to the
// poller's callback.
DBPitrCard::DBPitrCard(Session* session, DBBackupsModel* model, QWidget* parent)
    : QWidget(parent), m_session(session), m_model(model), m_base(model ? model->base() : ApiPath()),
      m_poller(new Poller(RefreshMs, this))
{
    m_state.at = Timers::current()->now();
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    setVisible(false);
    m_poller->start([this](const Poller::Done& done) { load(done); });
}

// The order of the tests matters: with recovery off the text is the offer, even if a window is
// still reported, and "Starting" is what remains when it is on without a complete window. ready()
// implies that p.window is set, so the two reads after it hold.
QString DBPitrCard::sub(const DBPitr& p)
{
    if (!p.enabled)
        return QStringLiteral("Off \u2014 turn on to restore the database to any moment in the last ")
               + QString::number(p.days()) + QStringLiteral(" days");
    if (windowOf(p).ready())
        return QStringLiteral("Restorable from ") + DBFmt::when(p.window->from) + QStringLiteral(" to ")
               + DBFmt::when(p.window->to);
    return QStringLiteral("Starting \u2014 the first base backup is running");
}

// Runs the callback after a success, a failure and a missing session alike, so a caller can end
// its busy state there. A cancelled reply is the one case that skips it.
void DBPitrCard::load(std::function<void()> then)
{
    if (!m_session) {
        if (then)
            then();
        return;
    }
    m_session->api().call<DBPitr>(BackupPaths::pitr(m_base), QStringLiteral("GET"), std::nullopt, this,
                          [this, then = std::move(then)](const Result<DBPitr>& r) {
                              // Comes before any use of the card, since the lambda holds a plain
                              // pointer to it and relies on the context given with the request.
                              if (r.isCancelled())
                                  return;
                              if (r.ok() && r.value() != m_state.p) {
                                  m_state.p = r.value();
                                  // The first window sets the moment to its end, the latest time
                                  // on offer. From then on atSet keeps later windows from moving
                                  // it, and a moment the user picked first is kept in the same
                                  // way.
                                  if (!m_state.atSet) {
                                      if (const std::optional<QDateTime> to = windowOf(*m_state.p).to) {
                                          m_state.at = *to;
                                          m_state.atSet = true;
                                      }
                                  }
                                  // Moving figures change the card in place, so a
                                  // moment being typed keeps its field and focus.
                                  if (!m_section || shape() != m_shape)
                                      rebuild();
                                  else
                                      updateFigures();
                              }
                              emit loadFinished();
                              if (then)
                                  then();
                          }, ErrorRule::Database);
}

void DBPitrCard::confirmToggle()
{
    if (!m_state.p)
        return;
    // Fixed when the question is asked. A poll can change m_state.p while the dialog is open, and
    // the answer must still do what its text said.
    const bool enabled = m_state.p->enabled;
    DBAsk ask;
    if (!enabled) {
        ask.title = QStringLiteral("Turn on point-in-time recovery?");
        ask.message = QStringLiteral("The database restarts once (a few seconds). Every change is then kept for ")
                      + QString::number(m_state.p->days())
                      + QStringLiteral(" days, so you can restore any moment in that window into a new database.");
        ask.button = QStringLiteral("Turn on");
        ask.destructive = false;
    } else {
        ask.title = QStringLiteral("Turn off point-in-time recovery?");
        ask.message = QStringLiteral("The database restarts once. History already stored stays until it ages out.");
        ask.button = QStringLiteral("Turn off");
        ask.destructive = true;
    }
    QPointer<DBPitrCard> self(this);
    ask.run = [self, enabled] {
        if (self)
            self->toggle(!enabled);
    };
    DBAsk::present(this, ask, this);
}

void DBPitrCard::toggle(bool on)
{
    if (!m_session)
        return;
    m_state.busy = true;
    m_state.err.reset();
    rebuild();
    QPointer<DBPitrCard> self(this);
    m_session->api().call<HttpReply>(BackupPaths::pitr(m_base), QStringLiteral("POST"),
                QJsonObject{{QStringLiteral("enabled"), on}, {QStringLiteral("confirm"), QStringLiteral("RESTART")}},
                m_session, [self](const Result<HttpReply>& r) {
                    if (!self)
                        return;
                    if (r.ok()) {
                        // The status is read again before busy ends. Otherwise the button would
                        // come back with its old label and offer the change that was just made. As
                        // load() also runs this after a failed read, the spinner does not stay on
                        // for that reason.
                        self->load([self] {
                            if (!self)
                                return;
                            self->m_state.busy = false;
                            self->rebuild();
                            emit self->toggleFinished();
                        });
                        return;
                    }
                    const QString t = r.error().text();
                    self->m_state.err = t.isEmpty() ? QStringLiteral("Could not change it") : t;
                    self->m_state.busy = false;
                    self->rebuild();
                    emit self->toggleFinished();
                }, ErrorRule::Database);
}

// Does not rebuild: the picker calls this for each change, and a rebuild would remove the field
// while it is being edited.
void DBPitrCard::setMoment(const QDateTime& at)
{
    m_state.at = at;
    m_state.atSet = true;
}

// Sends the chosen moment. After a success the button stays busy until the list of copies has been
// reloaded, so it is freed together with the fresh list.
void DBPitrCard::restore()
{
    if (!m_session)
        return;
    m_state.restoring = true;
    m_state.err.reset();
    m_state.done.reset();
    rebuild();
    QPointer<DBPitrCard> self(this);
    QPointer<DBBackupsModel> model(m_model);
    const API api = m_session->api();
    api.call<HttpReply>(BackupPaths::pitrRestore(m_base), QStringLiteral("POST"),
                QJsonObject{{QStringLiteral("to"), DBFmt::iso(m_state.at)}}, m_session,
                [self, model, api](const Result<HttpReply>& r) {
                    if (!self)
                        return;
                    // Tests the card again because loadCopies() may call this much later than the
                    // reply above.
                    auto finish = [self] {
                        if (!self)
                            return;
                        self->m_state.restoring = false;
                        self->rebuild();
                        emit self->restoreFinished();
                    };
                    if (!r.ok()) {
                        const QString t = r.error().text();
                        self->m_state.err = t.isEmpty() ? QStringLiteral("Could not start the restore") : t;
                        return finish();
                    }
                    self->m_state.done = QStringLiteral("Restore started.");
                    if (model)
                        model->loadCopies(api, finish);
                    else
                        finish();
                }, ErrorRule::Database);
}

QString DBPitrCard::shape() const
{
    // Everything that decides which controls the card has; the rest (the
    // window, the backup times) are figures updated in place.
    if (!m_state.p || m_state.p->unsupported)
        return QString();
    const DBPitr& p = *m_state.p;
    const Window w = windowOf(p);
    const bool ranged = w.ready() && *w.from <= *w.to;
    // Each fact has a fixed place, and an absent text becomes a dash so that it differs from an
    // empty one. Recovery on, idle and with a valid window gives: on, dash, two empty entries,
    // dash, empty, dash, ready, ranged. Before the first window the last two are empty, so its
    // arrival changes the string and load() rebuilds, which enables the picker.
    return QStringList{p.enabled ? "on" : "off", p.error.value_or(QStringLiteral("-")), p.planLacksIt() ? "lacks" : "",
                       m_state.busy ? "busy" : "", m_state.err.value_or(QStringLiteral("-")),
                       m_state.restoring ? "restoring" : "", m_state.done.value_or(QStringLiteral("-")),
                       w.ready() ? "ready" : "", ranged ? "ranged" : ""}
        .join(QLatin1Char('\n'));
}

void DBPitrCard::updateFigures()
{
    const DBPitr& p = *m_state.p;
    if (auto* subtitle = m_section->findChild<Label*>(DBSection::subtitleName))
        subtitle->setText(sub(p));
    if (m_foot)
        m_foot->setText(footText(p));
    // The window moves on with time, and Qt pulls a value outside a new range to the nearest end.
    // If the field shows 10:00 and the window now starts at 10:05, the field jumps to 10:05 and
    // dateTimeChanged passes that to setMoment().
    const Window w = windowOf(p);
    // A field being edited keeps its range until the user leaves it: a new
    // range would rewrite the text being typed.
    if (m_picker && w.ready() && *w.from <= *w.to && !m_picker->hasFocus())
        m_picker->setDateTimeRange(w.from->toLocalTime(), w.to->toLocalTime());
}

void DBPitrCard::rebuild()
{
    m_shape = shape();
    // These point into the old section. The ones not made again below must be null, or
    // updateFigures() would write to deleted widgets.
    m_picker = nullptr;
    m_toggle = nullptr;
    m_restore = nullptr;
    m_foot = nullptr;
    QWidget* section = nullptr;
    const bool shown = m_state.p && !m_state.p->unsupported;
    if (shown) {
        const DBPitr& p = *m_state.p;
        const Window w = windowOf(p);

        auto* accessory = new QWidget;
        auto* acc = new QHBoxLayout(accessory);
        acc->setContentsMargins(0, 0, 0, 0);
        acc->setSpacing(6);
        if (m_state.busy)
            acc->addWidget(new Spinner(12, accessory));
        auto* toggle = new GhostButton(p.enabled ? QStringLiteral("Turn off") : QStringLiteral("Turn on"), accessory);
        // A plan without the feature blocks only turning it on. If recovery is already on, the
        // button still works and can turn it off.
        toggle->setEnabled(!m_state.busy && !(!p.enabled && p.planLacksIt()));
        if (p.planLacksIt())
            toggle->setToolTip(plainTip(QStringLiteral("Pro feature")));
        connect(toggle, &QAbstractButton::clicked, this, &DBPitrCard::confirmToggle);
        acc->addWidget(toggle);
        m_toggle = toggle;

        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        if (m_state.err) {
            auto* line = new StatusLine(content);
            line->setError(m_state.err);
            auto* wrap = new QHBoxLayout;
            wrap->setContentsMargins(12, 0, 12, 8);
            wrap->addWidget(line);
            col->addLayout(wrap);
        }
        if (p.error && p.enabled) {
            Label* warn = Label::plain(*p.error, PGFont::system(11), Theme::warn(), content);
            warn->setWordWrap(true);
            warn->setContentsMargins(12, 0, 12, 8);
            col->addWidget(warn);
        }
        if (p.enabled) {
            col->addWidget(new DBRule(false, content));
            auto* rows = new QVBoxLayout;
            rows->setContentsMargins(12, 12, 12, 12);
            rows->setSpacing(8);

            auto* moment = new QHBoxLayout;
            moment->setSpacing(8);
            moment->addWidget(Label::plain(QStringLiteral("Restore the state at"), PGFont::system(12), Theme::muted(), content));
            auto* picker = new QDateTimeEdit(content);
            picker->setTimeSpec(Qt::LocalTime);
            picker->setDisplayFormat(QStringLiteral("d MMM yyyy, HH:mm"));
            ShownText::setAccessibleName(picker, QStringLiteral("Restore the state at"));
            const bool ranged = w.ready() && *w.from <= *w.to;
            if (ranged) {
                picker->setDateTimeRange(w.from->toLocalTime(), w.to->toLocalTime());
                picker->setFont(PGFont::mono(11));
            } else {
                picker->setEnabled(false);
            }
            picker->setDateTime(m_state.at.toLocalTime());
            // Connected after the range and the value are set, so filling the field does not count
            // as the user's choice and atSet stays as it was.
            connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& t) { setMoment(t); });
            moment->addWidget(picker);
            moment->addWidget(Label::plain(QStringLiteral("your time"), PGFont::system(11), Theme::faint(), content));
            moment->addStretch(1);
            rows->addLayout(moment);
            m_picker = picker;

            auto* restoreRow = new QHBoxLayout;
            restoreRow->setSpacing(8);
            auto* restore = new GhostButton(QStringLiteral("Restore into a new database"), content);
            auto* busy = new DBBusyIcon(restore, QString(), Theme::text(), 5);
            busy->setBusy(m_state.restoring);
            restore->setEnabled(w.ready() && !m_state.restoring);
            connect(restore, &QAbstractButton::clicked, this, &DBPitrCard::restore);
            restoreRow->addWidget(restore);
            auto* status = new StatusLine(content);
            status->setDone(m_state.done);
            restoreRow->addWidget(status);
            restoreRow->addStretch(1);
            rows->addLayout(restoreRow);
            m_restore = restore;

            Label* foot = Label::plain(footText(p), PGFont::system(11), Theme::faint(), content);
            foot->setWordWrap(true);
            rows->addWidget(foot);
            m_foot = foot;
            col->addLayout(rows);
        }
        section = new DBSection(QStringLiteral("Point-in-time recovery"), sub(p), accessory, content, this);
    }
    // The old section is deleted later and not at once, because restore() comes here from the
    // click of a button inside it.
    if (m_section) {
        m_column->removeWidget(m_section);
        m_section->hide();
        m_section->deleteLater();
    }
    if (section)
        m_column->addWidget(section);
    // Null when the status has not been read or recovery is unsupported; the card is then hidden,
    // and the next changed answer makes load() build it.
    m_section = section;
    setVisible(shown);
}
