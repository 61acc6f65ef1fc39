/*
 * Holds the billing pane's state and runs its requests: a load in three stages, checkouts that
 * continue in the browser, subscription changes, auto top-up and invoice downloads. loadData reads
 * the plans and the subscription, then the details, then the two lists of charges, each stage
 * starting the next. An action sets its busy field in m_state, sends its request on the session's
 * behalf and clears the field on the reply, or after a reload where the figures must be read
 * again. An opened checkout leaves its kind in awaitingReturn, and the next activation of the
 * application takes it and polls the trial or reloads. Changes to the state are announced through
 * notify(), apart from the typed amount, which has its own signal.
 */
#include "core/billing/BillingModel.h"

#include "core/AppEvents.h"
#include "core/Join.h"
#include "core/PG.h"
#include "core/Poller.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/billing/BillingFmt.h"
#include "core/paths/BillingPaths.h"


namespace {

constexpr int kTrialRounds = 10;
constexpr int kTrialWaitMs = 2000;
// The charges each list asks for (the request's limit).
constexpr qsizetype kShownCharges = 10;

const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");

} // namespace

// A subscription without a plan code counts as paid, since an empty optional differs from "FREE".
// No subscription at all is not paid.
bool BillingModel::State::paid() const { return sub && sub->plan != QStringLiteral("FREE"); }

bool BillingModel::State::showsTrial() const
{
    // A rejected card still leaves the trial on offer; a granted trial, or a reply not yet in,
    // does not show it.
    return trial && (trial->state == QStringLiteral("available") || trial->state == QStringLiteral("rejected"));
}

// One run of loadData(): the stages' joins apply their replies in a fixed
// order, whatever order they arrive in.
struct BillingModel::LoadRun {
    // Called at the end of stage 3, after the new charges have been announced.
    std::function<void()> done;
    // Both stay empty until their replies are in; stage1Done needs the pair.
    std::optional<Result<PGPlans>> plans;
    std::optional<Result<CurrentSubscription>> current;
    // Every detail of stage 2 has been applied (its last turn starts stage 3).
    bool detailsIn = false;
    // Stage 3: a record or none, or why the load failed.
    std::optional<Result<std::optional<PGTxList>>> deploy;
    std::optional<Result<std::optional<PGTxList>>> db;
};

BillingModel::BillingModel(Session* session, SaveFile saveFile, QObject* parent)
    : QObject(parent), m_session(session), m_saveFile(std::move(saveFile)), m_trialPoll(new Poller(kTrialWaitMs, this))
{
    // Coming back from a checkout page in the browser.
    connect(AppEvents::instance(), &AppEvents::applicationActivated, this, &BillingModel::onActivated);
}

BillingModel::~BillingModel() = default;

// --- loading ---

void BillingModel::loadData(std::function<void()> done)
{
    if (!m_session)
        return;
    // Each load has its own record, kept alive by the callbacks that share it, so the first
    // replies and the charges of two overlapping loads are not paired with each other.
    auto run = std::make_shared<LoadRun>();
    run->done = std::move(done);
    const API api = m_session->api();
    auto stage1 = Join::make([this, run] { stage1Done(run); });
    // The price list is read off the main thread: the server decides its length.
    api.getAside<PGPlans>(BillingPaths::plans(), this,
                      stage1->part<PGPlans>([run](const Result<PGPlans>& r) { run->plans = r; }), ErrorRule::Pages);
    api.call<CurrentSubscription>(
        BillingPaths::current(), kGet, std::nullopt, this,
        stage1->part<CurrentSubscription>([run](const Result<CurrentSubscription>& r) { run->current = r; }),
        ErrorRule::Pages);
}

void BillingModel::stage1Done(const std::shared_ptr<LoadRun>& run)
{
    if (!run->plans || !run->current)
        return;
    // Plans and subscription are taken together or not at all, so the page does not pair a new
    // price list with an old subscription.
    if (run->plans->ok() && run->current->ok()) {
        m_state.plans = run->plans->value().plans;
        m_state.sub = run->current->value().subscription;
        m_state.wallet = run->current->value().wallet;
        // Stays set from here on: a later load that fails leaves the last good figures in place
        // and does not raise loadFailed.
        m_everLoaded = true;
        m_state.loadFailed = false;
    } else if (!m_everLoaded) {
        // Empty figures would read as "no plan, no money": say the load failed.
        m_state.loadFailed = true;
    }
    m_state.loading = false;
    notify();
    // The details do not depend on stage 1, so they are read even after it failed.
    loadStage2(run);
}

void BillingModel::loadStage2(const std::shared_ptr<LoadRun>& run)
{
    if (!m_session)
        return;
    const API api = m_session->api();
    // Each reply is shown as soon as those before it are in; the turn that
    // applies the last one starts the charges, which draws the page once for
    // both (the stored charges stay shown until then).
    auto stage2 = Join::inOrder(
        [this, run] {
            if (!run->detailsIn)
                notify();
        },
        [this, run] { loadStage3(run); });
    api.call<std::optional<PGPay>>(BillingPaths::paymentStatus(), kGet, std::nullopt, this,
                                   stage2->part<std::optional<PGPay>>([this](const Result<std::optional<PGPay>>& r) {
                                       // A failure or a null reply leaves the payment details as
                                       // they were.
                                       if (r.ok() && r.value())
                                           m_state.pay = *r.value();
                                   }),
                                   ErrorRule::Pages);
    api.call<std::optional<PGTrial>>(BillingPaths::trial(), kGet, std::nullopt, this,
                                     stage2->part<std::optional<PGTrial>>([this](const Result<std::optional<PGTrial>>& r) {
                                         // As with the payment details, a trial already known
                                         // outlives a failed read.
                                         if (r.ok() && r.value())
                                             m_state.trial = *r.value();
                                     }),
                                     ErrorRule::Pages);
    // The lists are read off the main thread: the server decides their length.
    api.getAside<std::optional<PGInvoices>>(
        BillingPaths::invoices(), this,
        stage2->part<std::optional<PGInvoices>>([this](const Result<std::optional<PGInvoices>>& r) {
            // A failure keeps the invoices already held and sets the error text beside them. A
            // null reply clears the error but also leaves the list alone.
            if (!r.ok()) {
                m_state.invoicesErr = r.error().text();
                return;
            }
            m_state.invoicesErr.reset();
            if (r.value())
                m_state.invoices = r.value()->invoices;
        }),
        ErrorRule::Pages);
    // This has to remain the last part made: parts are applied in the order they are made, and
    // this one sets the mark that makes the stage skip its own notify. Placed earlier, it would
    // hold back the drawing of the details after it.
    api.call<std::optional<UsageLimits>>(
        BillingPaths::usageLimits(), kGet, std::nullopt, this,
        stage2->part<std::optional<UsageLimits>>([this, run](const Result<std::optional<UsageLimits>>& r) {
            run->detailsIn = true; // the last detail: the charges start in this turn
            // Without the spending the card cannot be drawn.
            if (r.ok() && r.value() && r.value()->complete())
                m_state.limits = *r.value();
        }),
        ErrorRule::Pages);
}

void BillingModel::loadStage3(const std::shared_ptr<LoadRun>& run)
{
    // The charges are being fetched from now on: the stored ones were shown
    // until this point.
    m_state.txLoading = true;
    // Stands in for the notify that the last turn of stage 2 left out, so the last detail and the
    // loading mark appear together.
    notify();
    if (!m_session)
        return;
    const API api = m_session->api();
    // Both lists are applied in one turn, deployments first, so the page is drawn once for the two
    // whichever reply came first.
    auto stage3 = Join::make([this, run] {
        // A list that failed keeps what it had and says why.
        auto apply = [](const std::optional<Result<std::optional<PGTxList>>>& r, QList<PGTxList::T>& list,
                        std::optional<QString>& err) {
            if (!r)
                return;
            if (!r->ok()) {
                err = r->error().text();
                return;
            }
            // A null reply gets this far as well: it clears the error and keeps the list already
            // shown.
            err.reset();
            // The last charges asked for: a reply longer than that keeps its first ones.
            if (r->value())
                list = r->value()->transactions.first(std::min(r->value()->transactions.size(), kShownCharges));
        };
        apply(run->deploy, m_state.deployTx, m_state.deployTxErr);
        apply(run->db, m_state.dbTx, m_state.dbTxErr);
        // Cleared after failures too; the error texts then say what is missing.
        m_state.txLoading = false;
        notify();
        // Runs after the new figures are announced, so a busy field that the callback clears stays
        // up until they are.
        if (run->done)
            run->done();
    });
    api.getAside<std::optional<PGTxList>>(BillingPaths::transactions(QStringLiteral("deployments")), this,
                                      stage3->part<std::optional<PGTxList>>([run](const Result<std::optional<PGTxList>>& r) {
                                          run->deploy = r;
                                      }),
                                      ErrorRule::Pages);
    api.getAside<std::optional<PGTxList>>(BillingPaths::transactions(QStringLiteral("databases")), this,
                                      stage3->part<std::optional<PGTxList>>([run](const Result<std::optional<PGTxList>>& r) {
                                          run->db = r;
                                      }),
                                      ErrorRule::Pages);
}

// --- the return from the browser ---

void BillingModel::onActivated()
{
    // Other activations, with no checkout open, do nothing.
    if (!m_state.awaitingReturn)
        return;
    // Copied first, because the reset below destroys the string.
    const QString kind = *m_state.awaitingReturn;
    m_state.awaitingReturn.reset(); // one checkout is handled once
    // The credit can arrive some time after the card check, so the trial is polled. A
    // subscription, a top-up or another kind set through awaitReturn needs one reload.
    if (kind == QStringLiteral("trial"))
        watchTrial();
    else
        loadData();
}

void BillingModel::watchTrial()
{
    // Stays up while the rounds run, until the trial is granted, the card is rejected or the
    // rounds are used up, each of which replaces or clears it.
    m_state.notice = QStringLiteral("Checking your card…");
    notify();
    // Up to ten rounds, each 2 s after the previous answer.
    m_trialPoll->start([this](const Poller::Done& done) { trialPass(done); }, kTrialRounds,
                       [this] {
                           m_state.notice = QStringLiteral("Your card is saved. The trial credit can take a minute "
                                                           "to appear — refresh this page shortly.");
                           notify();
                       },
                       true);
}

// One round of the trial poll. Calling `done` hands the turn back to the poller for the next
// round; a final answer stops the poller and returns without it.
void BillingModel::trialPass(const std::function<void()>& done)
{
    if (!m_session)
        return;
    m_session->api().call<std::optional<PGTrial>>(BillingPaths::trial(), kGet, std::nullopt, this,
        [this, done](const Result<std::optional<PGTrial>>& r) {
            // A failure, an unreadable reply and null only use up a round.
            if (r.ok() && r.value()) {
                const PGTrial t = *r.value();
                m_state.trial = t;
                if (t.state == QStringLiteral("granted")) {
                    // Stopped before the reload, so no further round asks about a trial that is
                    // settled.
                    m_trialPoll->stop();
                    m_state.notice = QStringLiteral("$") + PG::num(t.amountUsd)
                                     + QStringLiteral(" of trial credit was added to your wallet.");
                    notify();
                    // The wallet's balance comes with the subscription in stage 1, so the credit
                    // shows up only through a full load.
                    loadData();
                    return;
                }
                if (t.state == QStringLiteral("rejected")) {
                    m_trialPoll->stop();
                    // Takes down the "Checking your card…" notice, which would otherwise stand
                    // beside the error.
                    m_state.notice.reset();
                    m_state.err = t.reason.value_or(QStringLiteral("The card was not accepted for the trial."));
                    notify();
                    return;
                }
                // Another state is shown as it is, and the rounds go on.
                notify();
            }
            done();
        }, ErrorRule::Pages);
}

// --- actions ---
//
// Each action's request belongs to the session: it runs to its end even when
// the pane closes, and the model is reached through `self`.

void BillingModel::startTrial()
{
    if (!m_session)
        return;
    m_state.trialBusy = true;
    // The previous attempt's error goes before the new one starts, so an error seen afterwards
    // belongs to this attempt.
    m_state.err.reset();
    notify();
    QPointer<BillingModel> self(this);
    const QString fallback = QStringLiteral("Could not open the card check.");
    m_session->api().call<PGCheckout>(BillingPaths::trialCheckout(), kPost, QJsonObject{}, m_session,
                          [self, fallback](const Result<PGCheckout>& r) {
                              // The outcome is worked out in locals first, without the model: the
                              // browser page opens even when the pane has closed in the meantime.
                              std::optional<QString> err;
                              bool opened = false;
                              if (!r.ok())
                                  err = r.error().textOr(fallback);
                              else if (PG::openHTTPS(r->url)) // the card check opens `url` only
                                  opened = true;
                              else
                                  err = fallback;
                              // From here on the state is written, which needs the model.
                              if (!self)
                                  return;
                              // Set only when the page did open. After a failure there is nothing
                              // to come back from, and the next activation must not start a poll.
                              if (opened)
                                  self->m_state.awaitingReturn = QStringLiteral("trial");
                              if (err)
                                  self->m_state.err = err;
                              // Reached after success and failure alike, so the control is
                              // released either way.
                              self->m_state.trialBusy = false;
                              self->notify();
                          }, ErrorRule::Pages);
}

void BillingModel::subscribe(const QString& planId)
{
    if (!m_session)
        return;
    // Holds the plan's id instead of a plain flag, which tells the chosen plan from the others.
    m_state.subscribing = planId;
    m_state.err.reset();
    notify();
    QPointer<BillingModel> self(this);
    const QString fallback = QStringLiteral("Could not start checkout.");
    // The interval is read now; switching it while the request runs does not change what was
    // ordered.
    const QJsonObject body{{"plan", planId}, {"interval", m_state.interval}};
    m_session->api().call<PGCheckout>(BillingPaths::checkoutSubscription(), kPost, body, m_session,
                          [self, fallback](const Result<PGCheckout>& r) {
                              std::optional<QString> err;
                              bool opened = false;
                              bool reload = false;
                              // A reply can end in three ways: an error text, a checkout page to
                              // open, or a message alone, meaning that the plan has already
                              // changed and the figures must be read again.
                              if (!r.ok())
                                  err = r.error().textOr(fallback);
                              else if (r->checkoutUrl) {
                                  opened = PG::openHTTPS(r->checkoutUrl);
                                  if (!opened)
                                      err = fallback;
                              } else if (r->message) {
                                  reload = true; // the change was made without a payment
                              }
                              if (!self)
                                  return;
                              if (opened)
                                  self->m_state.awaitingReturn = QStringLiteral("subscription");
                              if (err)
                                  self->m_state.err = err;
                              if (reload) {
                                  // `subscribing` stays set through the three stages and falls
                                  // when the new subscription is shown. The return below keeps it
                                  // from being cleared early.
                                  self->loadData([self] {
                                      if (!self)
                                          return;
                                      self->m_state.subscribing.reset();
                                      self->notify();
                                  });
                                  return;
                              }
                              self->m_state.subscribing.reset();
                              self->notify();
                          }, ErrorRule::Pages);
}

void BillingModel::addFunds()
{
    // One checkout at a time: Return in the amount field reaches here too.
    if (!m_session || m_state.addingFunds)
        return;
    // Read from the stored text when the button is used, not while typing, so a half-typed amount
    // raises no error.
    const std::optional<double> amount = BillingFmt::parseAmount(m_state.topupAmount);
    // An absent amount is refused here too, with the text about the smallest top-up, so `*amount`
    // below has a value.
    if (const auto refusal = BillingFmt::topupRefusal(amount)) {
        m_state.err = refusal;
        notify();
        return;
    }
    // Set before the request goes out, so a second Return meets the guard at the top.
    m_state.addingFunds = true;
    m_state.err.reset();
    notify();
    QPointer<BillingModel> self(this);
    const QString fallback = QStringLiteral("Could not start the top-up.");
    m_session->api().call<PGCheckout>(BillingPaths::checkoutTopup(), kPost, QJsonObject{{"amount", *amount}},
                          m_session, [self, fallback](const Result<PGCheckout>& r) {
                              std::optional<QString> err;
                              bool opened = false;
                              if (!r.ok())
                                  err = r.error().textOr(fallback);
                              else if (r->checkoutUrl) {
                                  opened = PG::openHTTPS(r->checkoutUrl);
                                  if (!opened)
                                      err = fallback;
                              }
                              if (!self)
                                  return;
                              // The return is awaited only after the page opened, as for the
                              // trial.
                              if (opened)
                                  self->m_state.awaitingReturn = QStringLiteral("topup");
                              if (err)
                                  self->m_state.err = err;
                              self->m_state.addingFunds = false;
                              self->notify();
                          }, ErrorRule::Pages);
}

void BillingModel::simpleAction(const ApiPath& path, const QString& okText, const QString& fallback)
{
    if (!m_session)
        return;
    // Cancelling and reactivating share this field, so it means that either of the two is running.
    m_state.cancelling = true;
    m_state.err.reset();
    notify();
    QPointer<BillingModel> self(this);
    m_session->api().call<QByteArray>(path, kPost, std::nullopt, m_session,
             [self, okText, fallback](const Result<QByteArray>& r) {
                 if (!self)
                     return;
                 // On a failure nothing changed on the page, so the field is released at once
                 // without a reload.
                 if (!r.ok()) {
                     self->m_state.err = r.error().textOr(fallback);
                     self->m_state.cancelling = false;
                     self->notify();
                     return;
                 }
                 // The success text appears right away, while the figures are still the old ones.
                 // `cancelling` therefore stays set until the reload has brought the new ones.
                 self->m_state.notice = okText;
                 self->notify();
                 self->loadData([self] {
                     if (!self)
                         return;
                     self->m_state.cancelling = false;
                     self->notify();
                 });
             }, ErrorRule::Pages);
}

void BillingModel::cancel()
{
    simpleAction(BillingPaths::cancel(),
                 QStringLiteral("Subscription cancelled. You keep access until the end of the period."),
                 QStringLiteral("Could not cancel the subscription."));
}

void BillingModel::reactivate()
{
    simpleAction(BillingPaths::reactivate(), QStringLiteral("Subscription reactivated."),
                 QStringLiteral("Could not reactivate the subscription."));
}

void BillingModel::removeCard()
{
    // Without known payment details there is no card to remove and nothing to copy the amounts
    // from.
    if (!m_session || !m_state.pay)
        return;
    m_state.autoBusy = true;
    m_state.err.reset();
    notify();
    QPointer<BillingModel> self(this);
    // A copy for the case that the state holds no payment details when the reply arrives.
    const PGPay before = *m_state.pay;
    m_session->api().call<QByteArray>(BillingPaths::paymentMethod(), QStringLiteral("DELETE"), std::nullopt, m_session,
             [self, before](const Result<QByteArray>& r) {
                 if (!self)
                     return;
                 if (!r.ok()) {
                     self->m_state.err = r.error().textOr(QStringLiteral("Could not remove the card."));
                 } else {
                     // The current details win over the copy, because a load or an amount change
                     // may have replaced them while the request ran.
                     const PGPay former = self->m_state.pay.value_or(before);
                     // The card, its digits and brand go and auto top-up is off, but the threshold
                     // and amount are carried over, so they are still there when a card is added
                     // again.
                     self->m_state.pay = PGPay{false, std::nullopt, std::nullopt, false, former.thresholdUsd,
                                               former.amountUsd};
                     self->m_state.notice = QStringLiteral("Saved card removed.");
                 }
                 self->m_state.autoBusy = false;
                 self->notify();
             }, ErrorRule::Pages);
}

void BillingModel::setAuto(const QJsonObject& body, std::function<void()> done)
{
    // The callback runs even though nothing is sent, so the caller's busy field does not stay set.
    if (!m_session || !m_state.pay) {
        if (done)
            done();
        return;
    }
    // The reply carries just the auto top-up figures; the card's fields are filled in from this
    // copy.
    const PGPay read = *m_state.pay;
    // The "enabled" key tells the on/off switch from a change of amounts. The switch takes no
    // number, and its reply is applied whatever amount changes are under way.
    const bool isSwitch = body.contains(QStringLiteral("enabled"));
    // Amount changes may overlap; only the reply of the newest one is shown,
    // whatever order the replies arrive in.
    const quint64 seq = isSwitch ? 0 : ++m_amountSeq;
    QPointer<BillingModel> self(this);
    m_session->api().call<PGAutoCharge>(BillingPaths::autoCharge(), kPost, body, m_session,
                            [self, read, isSwitch, seq, done](const Result<PGAutoCharge>& r) {
                                if (!self)
                                    return;
                                if (!r.ok()) {
                                    // A failed switch is reported. A failed amount change sets no
                                    // error and leaves the shown figures as they were.
                                    if (isSwitch)
                                        self->m_state.err = r.error().textOr(QStringLiteral("Could not change auto top-up."));
                                } else if (isSwitch || seq == self->m_amountSeq) {
                                    // With amount changes 1 and 2 under way and reply 2 in first,
                                    // the late reply 1 finds 1 != 2 and is dropped, so the older
                                    // amounts do not come back.
                                    self->m_state.pay = PGPay{read.hasCard, read.last4, read.brand,
                                                              r->autoChargeEnabled, r->thresholdUsd, r->amountUsd};
                                }
                                // Runs before the notify, so a busy field that the callback clears
                                // is drawn together with the new figures; switchAuto counts on
                                // this and does not notify by itself.
                                if (done)
                                    done();
                                self->notify();
                            }, ErrorRule::Pages);
}

void BillingModel::download(const PGInvoices::I& invoice)
{
    if (!m_session)
        return;
    // The id marks which invoice is being fetched; it is cleared when the file is saved or the
    // attempt fails.
    m_state.dlInvoice = invoice.id;
    notify();
    QPointer<BillingModel> self(this);
    // Worked out now, because `invoice` is a reference that need not last until the reply.
    const QString name = BillingFmt::invoiceFileName(invoice.number);
    m_session->api().call<QByteArray>(BillingPaths::invoicePdf(invoice.id), kGet, std::nullopt, m_session,
             [self, name](const Result<QByteArray>& r) {
                 if (!self)
                     return;
                 // The common end of the failed request and of the save. Saving reports back
                 // later, when the model may have gone, so `self` is checked once more.
                 auto finish = [self](std::optional<QString> err) {
                     if (!self)
                         return;
                     if (err)
                         self->m_state.err = err;
                     self->m_state.dlInvoice.reset();
                     self->notify();
                 };
                 if (!r.ok()) {
                     // A refusal of the server is worded here; its own text is not shown.
                     const APIError& e = r.error();
                     // A status other than 0 means that the server answered. With 0 there was no
                     // answer, and the error's own text is used if it has one.
                     finish(e.status() != 0 ? QStringLiteral("Failed to download invoice")
                                            : e.textOr(QStringLiteral("Download failed.")));
                     return;
                 }
                 self->m_saveFile(r.value(), name, QStringLiteral("application/pdf"),
                          [finish](const Result<bool>& saved) {
                              // A result that is ok ends without an error whatever its bool says.
                              finish(saved.ok() ? std::nullopt
                                                : std::optional<QString>(
                                                      saved.error().textOr(QStringLiteral("Download failed."))));
                          });
             }, ErrorRule::Pages);
}

// --- what the controls set ---

void BillingModel::setTopupAmount(const QString& text)
{
    // Filtered before it is stored, so the state holds numeric characters and dots alone: "-5"
    // becomes "5", and a typed sign does not reach parseAmount.
    m_state.topupAmount = BillingFmt::filterAmount(text);
    // A signal of its own, so a keystroke does not go through notify().
    emit topupChanged();
}

void BillingModel::setInterval(const QString& interval)
{
    // planView is given this to price the plans, and subscribe() sends it with the order.
    m_state.interval = interval;
    notify();
}

void BillingModel::setTxTab(const QString& tab)
{
    m_state.txTab = tab;
    notify();
}

void BillingModel::dismissNotice()
{
    m_state.notice.reset();
    notify();
}

void BillingModel::dismissError()
{
    m_state.err.reset();
    notify();
}

// Announces a page that was opened elsewhere. A second call replaces the first kind, so one
// activation handles one return.
void BillingModel::awaitReturn(const QString& kind) { m_state.awaitingReturn = kind; }

void BillingModel::switchAuto(bool on)
{
    // Set here and not in setAuto, so a change of amounts does not mark the switch as busy.
    m_state.autoBusy = true;
    notify();
    QPointer<BillingModel> self(this);
    setAuto(QJsonObject{{"enabled", on}}, [self] {
        if (self)
            self->m_state.autoBusy = false;
    });
}

BillingModel::PlanView BillingModel::planView(const PGPlans::Plan& p, const QString& interval,
                                              const std::optional<CurrentSubscription::Sub>& sub)
{
    PlanView v;
    // A plan that costs nothing has no yearly form, whatever interval is chosen.
    v.yearly = interval == QStringLiteral("yearly") && p.price != 0;
    // Without a yearly price the year counts as ten months: 20 a month gives 200.
    v.price = v.yearly ? p.yearlyPrice.value_or(p.price * 10) : p.price;
    // The credits follow the same choice as the price; an absent figure reads as 0.
    v.credits = (v.yearly ? p.yearlyCredits : p.includedCredits).value_or(0);
    // Without a subscription the free plan is the current one. A paid plan must match in interval
    // as well: a monthly subscriber looking at yearly prices does not see that plan as current. A
    // subscription without an interval counts as monthly.
    if (!sub)
        v.current = p.id == QStringLiteral("FREE");
    else if (sub->plan && *sub->plan == p.id)
        v.current = p.price == 0 || sub->interval.value_or(QStringLiteral("monthly")) == interval;
    return v;
}
