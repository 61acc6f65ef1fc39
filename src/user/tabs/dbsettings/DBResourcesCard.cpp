/*
 * Builds and drives a card for choosing a database's CPU and RAM ceiling. Showing the card starts
 * load(), which reads the plan first and the current limits second, and both answers go into
 * m_state. The steppers and the save path change that same m_state, and refresh() redraws the
 * controls from it, so a change to the state shows only after refresh() has run. Saving goes from
 * askSave() through a confirmation to save(), whose request may outlive the card.
 */
#include "user/tabs/dbsettings/DBResourcesCard.h"

#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/API.h"
#include "core/paths/BillingPaths.h"
#include "core/paths/DatabasePaths.h"
#include "core/records/CurrentSubscription.h"
#include "core/records/database/DBDetail.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/frames/RoundedFrame.h"
#include "user/tabs/database/DBAsk.h"
#include "user/tabs/database/DBNote.h"
#include "user/tabs/database/DBRule.h"
#include "user/tabs/dbsettings/DBResourceStepper.h"
#include "user/tabs/dbsettings/DBRichText.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The "PRO" badge: a lock and the word, 9 px semibold in the warn colour on
// the warn colour at 15 %.
class ProBadge : public RoundedFrame {
public:
    explicit ProBadge(QWidget* parent) : RoundedFrame(4, Theme::alpha(Theme::warn(), 0.15), QColor(), parent)
    {
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(5, 2, 5, 2);
        h->setSpacing(3);
        auto* lock = new Label(this);
        // Drawn at the widget's device pixel ratio, so the 9 px lock stays sharp on a high-density
        // screen.
        lock->setPixmap(Icons::pixmap(QStringLiteral("lock.fill"), Theme::warn(), 9, devicePixelRatioF()));
        h->addWidget(lock);
        h->addWidget(Label::plain(QStringLiteral("PRO"), PGFont::system(9, QFont::DemiBold), Theme::warn(), this));
        // Fixed in both directions, so the row's spare width goes to the stretch after the badge
        // and not into the badge.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
};

// The faint colour at 80 % over the surface, for the rich-text estimate.
QColor faint80()
{
    // The blend is worked out here because DBRichText::span() writes a colour through
    // QColor::name(), which drops alpha; a translucent colour would come out at full strength.
    const QColor f = Theme::faint();
    const QColor s = Theme::surface();
    // The added 0.5 rounds to the nearest whole number, since int() cuts off: 101 over 200 gives
    // 80.8 + 40 + 0.5 = 121.3, so 121, where plain truncation would give 120.
    auto mix = [](int a, int b) { return int(a * 0.8 + b * 0.2 + 0.5); };
    return QColor(mix(f.red(), s.red()), mix(f.green(), s.green()), mix(f.blue(), s.blue()));
}

} // namespace

DBResourcesCard::DBResourcesCard(Session* session, const ApiPath& base, QWidget* parent)
    : RoundedFrame(parent), m_session(session), m_base(base), m_loadScope(new RequestScope(this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(12);

    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    auto* cpuIcon = new Label(this);
    cpuIcon->setPixmap(Icons::pixmap(QStringLiteral("cpu"), Theme::info(), 12, devicePixelRatioF()));
    head->addWidget(cpuIcon);
    head->addWidget(Label::plain(QStringLiteral("Resources"), PGFont::system(13, QFont::DemiBold), Theme::text(), this));
    m_badge = new ProBadge(this);
    head->addWidget(m_badge);
    head->addStretch(1);
    col->addLayout(head);

    col->addWidget(DBRichText::label(
        DBRichText::plain(QStringLiteral("Max CPU & RAM for this database — a ceiling, not a reservation (max 24 vCPU / "
                                         "24 GB). You're billed on "))
            + DBRichText::span(QStringLiteral("actual usage"), Theme::text())
            + DBRichText::plain(QStringLiteral(", deducted from your balance.")),
        PGFont::system(11), Theme::faint()));

    // Both steppers sit in one holder widget, so refresh() can disable and fade them together.
    m_steppers = new QWidget(this);
    auto* sv = new QVBoxLayout(m_steppers);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->setSpacing(14);
    m_cpu = new DBResourceStepper(QStringLiteral("cpu"), QStringLiteral("CPU"), DBResources::cpuLabels(),
                                  [this](int i) { pickCpu(i); }, m_steppers);
    m_mem = new DBResourceStepper(QStringLiteral("memorychip"), QStringLiteral("RAM"), DBResources::memLabels(),
                                  [this](int i) { pickMem(i); }, m_steppers);
    sv->addWidget(m_cpu);
    sv->addWidget(m_mem);
    col->addWidget(m_steppers);

    auto* rule = new DBRule(false, this);
    auto* ruleFade = new QGraphicsOpacityEffect(rule);
    ruleFade->setOpacity(0.6);
    // The widget takes ownership of the effect, so nothing else has to delete it.
    rule->setGraphicsEffect(ruleFade);
    col->addWidget(rule);

    auto* est = new QHBoxLayout;
    est->setSpacing(8);
    // Starts empty; the refresh() that ends the constructor fills it in.
    m_estimate = DBRichText::label(QString(), PGFont::system(11), Theme::faint());
    est->addWidget(m_estimate, 1, Qt::AlignVCenter);
    m_save = new PGButton(QStringLiteral("Save"), PGButton::Kind::Ghost, [this] { askSave(); }, this);
    m_save->setSymbol(QStringLiteral("checkmark"));
    est->addWidget(m_save, 0, Qt::AlignVCenter);
    col->addLayout(est);

    m_notes = new QVBoxLayout;
    m_notes->setContentsMargins(0, 0, 0, 0);
    m_notes->setSpacing(8);
    col->addLayout(m_notes);

    // Has to come last: refresh() uses the badge, steppers, estimate, Save button and notes layout
    // without checking them for null.
    refresh();
}

void DBResourcesCard::showEvent(QShowEvent* event)
{
    RoundedFrame::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Those do not read the plan and limits again; a show made by the program does.
    if (!event->spontaneous())
        load();
}

// ---- loading -------------------------------------------------------------

void DBResourcesCard::load()
{
    // Resetting first drops a round still under way. Both requests below use the new round's owner
    // as their context, so a later load() can drop either stage.
    m_loadScope->reset();
    QObject* round = m_loadScope->owner();
    const API& api = m_session->api();
    const ApiPath plan = BillingPaths::current();
    api.call<CurrentSubscription>(plan, QStringLiteral("GET"), std::nullopt, round, [this, round](const Result<CurrentSubscription>& r) {
            // Any failure locks the card; the limits are read all the same.
            m_state.applyPlan(r.ok() ? std::optional<CurrentSubscription>(r.value()) : std::nullopt);
            // Redraws at once, so the lock or the unlocked controls appear without waiting for the
            // limits.
            refresh();
            // The record holds the database's variables, as many as it has:
            // read aside.
            m_session->api().getAside<DBDetail>(m_base, round,
                                    [this](const Result<DBDetail>& d) {
                                        // When this read fails, the limits already in m_state stay
                                        // as they are, and loaded() is still emitted.
                                        if (d.ok()) {
                                            const auto& s = d.value().database.settings;
                                            // The first argument tells a record without settings
                                            // apart from one whose settings leave a limit unset;
                                            // both would otherwise arrive as two empty values.
                                            m_state.applyLimits(s.has_value(), s ? s->memoryLimitMB : std::nullopt,
                                                                s ? s->cpuLimit : std::nullopt);
                                            refresh();
                                        }
                                        emit loaded();
                                    }, ErrorRule::Database);
        }, ErrorRule::Database);
}

// ---- choosing and saving ---------------------------------------------------

void DBResourcesCard::pickCpu(int index)
{
    // isPro has three states. Only a definite false blocks the choice; while the plan is still
    // unknown the comparison is false and the pick goes through.
    if (m_state.isPro == false)
        return;
    m_state.setCpuIdx(index);
    refresh();
}

void DBResourcesCard::pickMem(int index)
{
    if (m_state.isPro == false)
        return;
    m_state.setMemIdx(index);
    refresh();
}

void DBResourcesCard::askSave()
{
    // Stricter than the pickers: an unknown plan also stops here, because an empty isPro differs
    // from true. An unchanged choice or a save under way asks nothing.
    if (m_state.busy || !m_state.dirty() || m_state.isPro != true)
        return;
    DBAsk ask;
    ask.title = m_state.confirmTitle();
    ask.message = DBResources::confirmMessage();
    ask.button = QStringLiteral("Save");
    ask.destructive = false;
    ask.run = [this] { save(); };
    DBAsk::present(this, ask, this);
}

void DBResourcesCard::save()
{
    // Set before the request goes out, so the refresh() below disables Save and askSave() turns
    // away another try.
    m_state.busy = true;
    m_state.error.reset();
    m_state.notice.reset();
    refresh();
    // The save belongs to the session: it ends even when the card has gone.
    QPointer<DBResourcesCard> self(this);
    // The body is built now, from the choice at this moment; a later pick does not alter what was
    // posted.
    m_session->api().call<DBResourcesReply>(DatabasePaths::resources(m_base), QStringLiteral("POST"),
                                    m_state.body(), m_session, [self](const Result<DBResourcesReply>& r) {
                                        // The pointer turns null when the card is destroyed. The
                                        // request still completes, but there is nothing left to
                                        // update and saved() is not emitted.
                                        if (!self)
                                            return;
                                        if (r.ok())
                                            self->m_state.applySaved(r.value());
                                        else
                                            self->m_state.applyFailure(r.error().text());
                                        self->refresh();
                                        emit self->saved();
                                    }, ErrorRule::Database);
}

// ---- drawing ---------------------------------------------------------------

QString DBResourcesCard::estimateText() const { return m_estimate->text(); }
// Asks whether the badge was hidden explicitly, not whether it is on screen, so the answer also
// holds before the card itself is shown.
bool DBResourcesCard::isBadgeShown() const { return !m_badge->isHidden(); }
bool DBResourcesCard::areSteppersEnabled() const { return m_steppers->isEnabled(); }

QStringList DBResourcesCard::notes() const
{
    QStringList out;
    for (int i = 0; i < m_notes->count(); ++i)
        if (auto* n = qobject_cast<DBNote*>(m_notes->itemAt(i)->widget()))
            out.append(n->text());
    return out;
}

// Brings the controls into line with m_state. It may be called at any time after construction and
// as often as needed, since it sets values outright and adds nothing twice.
void DBResourcesCard::refresh()
{
    const bool locked = m_state.isPro == false;
    m_badge->setVisible(locked);
    m_steppers->setEnabled(!locked);
    if (locked) {
        // Created only when absent, so repeated refreshes of a locked card keep one effect.
        if (!m_steppers->graphicsEffect()) {
            auto* fade = new QGraphicsOpacityEffect(m_steppers);
            fade->setOpacity(0.5);
            m_steppers->setGraphicsEffect(fade);
        }
    } else if (m_steppers->graphicsEffect()) {
        // Passing null removes the effect and deletes it, which brings back full opacity.
        m_steppers->setGraphicsEffect(nullptr);
    }
    m_cpu->setIndex(m_state.cpuIdx, m_state.cpuText());
    m_mem->setIndex(m_state.memIdx, m_state.memText());

    m_estimate->setText(DBRichText::plain(QStringLiteral("Up to "))
                        + DBRichText::span(m_state.monthlyText(), Theme::text(), PGFont::system(11, QFont::Medium))
                        + DBRichText::plain(QStringLiteral("/mo at full use"))
                        + DBRichText::span(QStringLiteral(" · billed on actual usage"), faint80()));

    m_save->setVisible(!locked);
    m_save->setBusy(m_state.busy);
    m_save->setSymbol(m_state.busy ? QString() : QStringLiteral("checkmark"));
    // has_value() is enough here: a definite false has already hidden the button, so a visible and
    // enabled Save means isPro is true.
    m_save->setEnabled(!m_state.busy && m_state.dirty() && m_state.isPro.has_value());

    // Rebuild the notes only when what they say has changed.
    QString key;
    // The prefixes keep an error and a notice with the same words apart: "Done" gives "e:Done" as
    // an error and "n:Done" as a notice.
    if (m_state.error)
        key += QStringLiteral("e:") + *m_state.error + QLatin1Char('\n');
    if (m_state.notice)
        key += QStringLiteral("n:") + *m_state.notice + QLatin1Char('\n');
    if (locked)
        key += QStringLiteral("lock");
    // With no error, notice or lock the key is empty and equals the initial m_notesKey, so the
    // first refresh() builds nothing.
    if (key == m_notesKey)
        return;
    m_notesKey = key;
    while (QLayoutItem* item = m_notes->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // takeAt() hands over the layout item but not its widget, so each is disposed of
            // separately. Hiding comes first because deleteLater() waits for the event loop, and
            // the old note would stay visible until then.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The order of these three blocks is the order on screen and the order notes() returns: error,
    // notice, lock.
    if (m_state.error)
        m_notes->addWidget(new DBNote(*m_state.error, std::nullopt, Theme::bad(), QStringLiteral("xmark.octagon.fill")));
    if (m_state.notice)
        m_notes->addWidget(
            new DBNote(*m_state.notice, std::nullopt, Theme::ok(), QStringLiteral("checkmark.circle.fill")));
    if (locked)
        m_notes->addWidget(new DBNote(
            QStringLiteral("Resource selection is a PRO feature. Upgrade your plan to customize CPU & RAM."),
            std::nullopt, Theme::warn(), QStringLiteral("lock.fill")));
}
