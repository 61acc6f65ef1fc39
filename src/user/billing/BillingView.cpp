/*
 * Shows the billing page by building its whole content again from the model each time the model
 * reports a change. Control runs in a loop: a section calls the model, the model emits `changed`,
 * and `rebuild` swaps in new content. Two sections are exempt, the add-ons and, while its inputs
 * are unchanged, the plans panel; they are taken out of the old content before it is replaced and
 * put into the new one. Scroll position and keyboard focus are carried across by hand, since the
 * widgets that held them are gone. Cancelling a plan and removing a card pass through a
 * confirmation here before they reach the model.
 */
#include "user/billing/BillingView.h"

#include "core/Nav.h"
#include "core/Session.h"
#include "kit/Confirmer.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/PGSave.h"
#include "kit/Theme.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/PGBusy.h"
#include "kit/frames/Screen.h"
#include "user/billing/BillingFrame.h"
#include "user/billing/BillingHistory.h"
#include "user/billing/BillingInvoices.h"
#include "user/billing/BillingLimits.h"
#include "user/billing/BillingParts.h"
#include "user/billing/BillingPayCell.h"
#include "user/billing/BillingPlanCell.h"
#include "user/billing/BillingPlans.h"
#include "user/billing/BillingTrialCard.h"
#include "user/billing/BillingWalletCell.h"
#include "user/billing/PGAddonsSection.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

const QString BillingView::LoadFailedText = QStringLiteral("Billing could not be loaded. Refresh to try again.");

namespace {

// `name` becomes the object name, which tests or `findChild` can look up and which `rebuild`
// relies on for focus. An empty `onClose` stands for a banner with no close action.
PGBanner* banner(const QString& s, const QColor& tone, const QString& icon, std::function<void()> onClose,
                 const char* name)
{
    auto* b = new PGBanner(s, tone, icon, std::nullopt, std::move(onClose));
    b->setObjectName(QLatin1String(name));
    return b;
}

QWidget* tips()
{
    auto* strip = new BillingFrame(Qt::Horizontal);
    strip->setObjectName(QStringLiteral("tips"));
    // Both tips share this layout; it captures nothing and returns a widget for the strip to take
    // in.
    auto info = [](const QString& icon, const QString& title, const QString& body) {
        auto* w = new QWidget;
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(10);
        row->addWidget(BillingParts::symbol(icon, 14, Theme::muted()), 0, Qt::AlignTop);
        auto* words = new QVBoxLayout;
        words->setSpacing(4);
        words->addWidget(Label::plain(title, PGFont::system(13, QFont::DemiBold), Theme::text(), nullptr));
        Label* t = Label::plain(body, PGFont::system(12), Theme::muted(), nullptr);
        t->setWordWrap(true);
        words->addWidget(t);
        words->addStretch(1);
        row->addLayout(words, 1);
        return w;
    };
    strip->addCell(info(QStringLiteral("dollarsign.circle"), QStringLiteral("Pay for what runs"),
                        QStringLiteral("\"Unlimited\" means no hard caps. Databases, deployments and AI sessions are "
                                       "billed on actual use. Your monthly credits cover usage first, and anything "
                                       "beyond them is charged to your wallet.")));
    strip->addCell(info(QStringLiteral("cpu"), QStringLiteral("No throttling"),
                        QStringLiteral("CPU and memory are allocated to match what each service needs, so it scales "
                                       "with load instead of hitting a fixed ceiling.")));
    return strip;
}

} // namespace

BillingView::BillingView(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav), m_screen(new Screen(QStringLiteral("Billing"), this))
{
    setObjectName(QStringLiteral("billing"));
    // The model gets a function for saving bytes to a file, so it needs no window of its own; this
    // view serves as the parent of whatever that function opens.
    m_model = new BillingModel(
        session,
        [this](const QByteArray& bytes, const QString& name, const QString& type,
               std::function<void(const Result<bool>&)> done) { PG::save(bytes, name, type, this, std::move(done)); },
        this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_screen);
    m_screen->setSubtitle(QStringLiteral("Wallet, plan, payment method and what you've been charged for."));
    connect(m_screen, &Screen::refreshRequested, m_model, [this] { m_model->loadData(); });
    // Connected before the first load, so a change reported during `loadData` is drawn. The direct
    // `rebuild` call below puts the initial state on the page before that.
    connect(m_model, &BillingModel::changed, this, &BillingView::rebuild);
    rebuild();
    m_model->loadData();
}

BillingView::~BillingView() = default;

void BillingView::askCancel()
{
    // The answer can come long after the question, so the model is held through a guarded pointer
    // and nothing happens if it has gone.
    QPointer<BillingModel> model(m_model);
    Confirmer::confirm(this,
                       {QStringLiteral("Cancel your subscription?"),
                        QStringLiteral("You keep access until the end of the current period."),
                        QStringLiteral("Cancel subscription"), true, QStringLiteral("Keep it")},
                       this, [model] {
                           if (model)
                               model->cancel();
                       });
}

void BillingView::askRemoveCard()
{
    // The same guard as in `askCancel`: a late answer must not reach a deleted model.
    QPointer<BillingModel> model(m_model);
    Confirmer::confirm(this,
                       {QStringLiteral("Remove your saved card?"), QStringLiteral("This also turns off auto top-up."),
                        QStringLiteral("Remove card"), true, QStringLiteral("Cancel")},
                       this, [model] {
                           if (model)
                               model->removeCard();
                       });
}

// --- drawing ---

void BillingView::rebuild()
{
    // Keep the focused control and the scroll position across the redraw.
    QString focused;
    // Focus is remembered by object name, because the widget itself is replaced. Focus outside the
    // content is left alone, and a control without a name cannot be found again.
    if (QWidget* f = focusWidget(); f && m_screen->content() && m_screen->content()->isAncestorOf(f))
        focused = f->objectName();
    QScrollBar* bar = m_screen->scrollArea()->verticalScrollBar();
    const int scroll = bar->value();

    const State& state = m_model->state();
    // During the first load the page has its own spinner, so the screen's indicator is kept for
    // reloading the charges.
    m_screen->setLoading(state.loading ? false : state.txLoading);
    // The add-ons section keeps its own state, and the plans panel its cards
    // while they read the same: they move to the new content.
    if (m_addons)
        m_addons->setParent(this);
    // Moving the panel to this view before `setContent` keeps it from sharing the fate of the old
    // content. Clearing the pointer instead leaves the panel where it is and makes `buildContent`
    // create a new one.
    if (m_plans) {
        // Cards that would read otherwise go with the old content.
        if (state.loading || state.loadFailed || !m_plansShown.sameAs(state))
            m_plans = nullptr;
        else
            m_plans->setParent(this);
    }
    QWidget* content = buildContent();
    m_screen->setContent(content);

    if (!focused.isEmpty()) {
        // The new content may lack the control, for instance after the saved card is removed;
        // focus is then not restored.
        if (auto* w = content->findChild<QWidget*>(focused))
            w->setFocus();
    }
    // Put back after the swap; the scroll bar limits the value to its own range if the new content
    // is shorter.
    bar->setValue(scroll);
}

bool BillingView::PlansShown::sameAs(const State& state) const
{
    // Compares the address of the list's data, not each plan. The kept copy shares that data, so
    // it stays alive, its address cannot be reused, and an edit of the model's list has to detach
    // to a new one. This costs the same for 5 plans as for 500, but an equal list loaded anew
    // counts as different.
    return plans.constData() == state.plans.constData() && plans.size() == state.plans.size()
           && interval == state.interval && sub == state.sub && subscribing == state.subscribing;
}

// Returns early while loading or after a failed load, so the sections below can count on loaded
// state.
QWidget* BillingView::buildContent()
{
    const State& state = m_model->state();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("billingContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    if (state.loading) {
        auto* box = new LoadingRow(LoadingRow::busy(QMargins(40, 40, 40, 40)), std::nullopt);
        box->spinner()->setObjectName(QStringLiteral("billingSpinner"));
        col->addWidget(box);
        return content;
    }

    BillingModel* model = m_model;
    // Notice and error come before the failed-load check, so they stay visible on that page too.
    if (state.notice)
        col->addWidget(banner(*state.notice, Theme::brand(), QStringLiteral("checkmark"), [model] { model->dismissNotice(); },
                              "notice"));
    if (state.err)
        col->addWidget(banner(*state.err, Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"),
                              [model] { model->dismissError(); }, "error"));

    if (state.loadFailed) {
        col->addWidget(banner(LoadFailedText, Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), {},
                              "loadFailed"));
        col->addStretch(1);
        return content;
    }

    if (state.showsTrial())
        col->addWidget(new BillingTrialCard(model));
    auto* standing = new BillingFrame(Qt::Horizontal);
    standing->setObjectName(QStringLiteral("standing"));
    standing->addCell(new BillingWalletCell(model));
    standing->addCell(new BillingPlanCell(model, [this] { askCancel(); }));
    standing->addCell(new BillingPayCell(model, [this] { askRemoveCard(); }));
    standing->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    col->addWidget(standing);
    if (!m_plans) {
        m_plans = new BillingPlans(model);
        // Taken from the same state the panel was just built from, so the next `rebuild` can tell
        // whether its cards still hold. The values follow the order of the struct's fields.
        m_plansShown = {state.plans, state.interval, state.sub, state.subscribing};
    }
    col->addWidget(m_plans);
    // Changing a widget's parent hides it in Qt, so a panel carried over from the last content has
    // to be shown again.
    m_plans->setVisible(true);

    // Created once and then reused, so that section's own state survives redraws. Its callback
    // tells the model that a return is awaited for an add-on.
    if (!m_addons)
        m_addons = new PGAddonsSection(m_session, [model] { model->awaitReturn(QStringLiteral("addon")); });
    col->addWidget(m_addons);
    // Also undoes the hiding caused by the move, but only when the section has something to show.
    m_addons->setVisible(m_addons->hasPanel());

    auto* history = new QHBoxLayout;
    history->setSpacing(14);
    history->addWidget(new BillingHistory(model), 1, Qt::AlignTop);
    history->addWidget(new BillingInvoices(model), 0, Qt::AlignTop);
    col->addLayout(history);

    if (state.limits)
        col->addWidget(new BillingLimits(*state.limits));
    col->addWidget(tips());

    Label* foot = BillingParts::text(
        QStringLiteral("Payments open in your browser on Stripe's checkout. The app never handles card details."),
        PGFont::system(11), Theme::faint(), "footnote");
    foot->setWordWrap(true);
    col->addWidget(foot);
    return content;
}
