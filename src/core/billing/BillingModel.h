#pragma once

#include "core/Result.h"
#include "core/paths/ApiPath.h"
#include "core/records/CurrentSubscription.h"
#include "core/records/billing/BillingRecords.h"
#include "core/records/shell/UsageLimits.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class Poller;
class Session;

// The state of the "Plans & Billing" pane and everything it does, without
// widgets: wallet and top-ups, the plan and its subscription, the saved card
// and auto top-up, the trial credit and its watch, the plans on offer, the
// last charges, invoices and usage limits. Payments happen on the payment
// provider's page in the browser; the model opens it and reloads (or watches
// for the trial credit) when the user comes back to the application.
//
// Loads belong to the model; the actions belong to the session, so a payment
// request runs to its end when the pane closes meanwhile, and reach the model
// through a guarded pointer. The pane draws state() on changed().
class BillingModel : public QObject {
    Q_OBJECT
public:
    struct State {
        bool loading = true;     // the first load's main figures have not arrived
        bool loadFailed = false; // they never arrived: the pane says so instead of showing empty figures
        QList<PGPlans::Plan> plans;
        std::optional<CurrentSubscription::Sub> sub;
        std::optional<Wallet> wallet;
        QList<PGTxList::T> deployTx;
        QList<PGTxList::T> dbTx;
        // Why the last load of a charge list or of the invoices failed: the
        // panel says so (with a retry) instead of reading as an empty list.
        std::optional<QString> deployTxErr;
        std::optional<QString> dbTxErr;
        std::optional<QString> invoicesErr;
        bool txLoading = true;
        QString txTab = QStringLiteral("deployments");
        std::optional<QString> subscribing; // the plan whose checkout is starting
        QString interval = QStringLiteral("yearly");
        QString topupAmount;
        bool addingFunds = false;
        bool cancelling = false;
        std::optional<PGPay> pay;
        bool autoBusy = false;
        QList<PGInvoices::I> invoices;
        std::optional<QString> dlInvoice;
        std::optional<UsageLimits> limits;
        std::optional<QString> notice;
        std::optional<QString> err;
        std::optional<PGTrial> trial;
        bool trialBusy = false;
        std::optional<QString> awaitingReturn; // "trial", "subscription", "topup" or "addon"

        // A subscription other than the plan "FREE".
        bool paid() const;
        // Whether the trial card is shown.
        bool showsTrial() const;
    };

    // How a plan's card reads under the chosen interval.
    struct PlanView {
        bool yearly = false;  // the yearly figures (a free plan has none)
        double price = 0;     // a year's or a month's
        double credits = 0;   // the credits of that period
        bool current = false; // the subscription's plan at its interval
    };

    // Asks where to save `bytes` (offered as `name` of `contentType`) and
    // writes them there: `done(true)` when written, false when the user
    // cancelled, or the write's error. The pane's file chooser.
    using SaveFile = std::function<void(const QByteArray& bytes, const QString& name, const QString& contentType,
                                        std::function<void(const Result<bool>&)> done)>;

    BillingModel(Session* session, SaveFile saveFile, QObject* parent = nullptr);
    ~BillingModel() override;

    const State& state() const { return m_state; }
    // How `plan` reads under `interval` for the subscription `sub` (none:
    // the free plan is the current one).
    static PlanView planView(const PGPlans::Plan& plan, const QString& interval,
                             const std::optional<CurrentSubscription::Sub>& sub);
    PlanView planView(const PGPlans::Plan& plan) const { return planView(plan, m_state.interval, m_state.sub); }

    // The three stages of the load; `done` runs after the last.
    void loadData(std::function<void()> done = {});
    // After the card check: polls the trial up to ten times, 2 s apart.
    void watchTrial();
    // A checkout of `kind` ("addon"...) opened in the browser: coming back reloads.
    void awaitReturn(const QString& kind);

    // The actions.
    void startTrial();
    void subscribe(const QString& planId);
    void addFunds();
    void cancel();
    void reactivate();
    void removeCard();
    void setAuto(const QJsonObject& body, std::function<void()> done = {});
    // The auto top-up switch: busy until the server answers.
    void switchAuto(bool on);
    void download(const PGInvoices::I& invoice);

    // What the controls set.
    void setTopupAmount(const QString& text);
    void setInterval(const QString& interval);
    void setTxTab(const QString& tab);
    void dismissNotice();
    void dismissError();

signals:
    void changed();
    // The top-up amount changed (the pane updates its field and chips without a redraw).
    void topupChanged();

private:
    struct LoadRun;
    void stage1Done(const std::shared_ptr<LoadRun>& run);
    void loadStage2(const std::shared_ptr<LoadRun>& run);
    void loadStage3(const std::shared_ptr<LoadRun>& run);
    void trialPass(const std::function<void()>& done);
    void onActivated();
    void simpleAction(const ApiPath& path, const QString& okText, const QString& fallback);
    void notify() { emit changed(); }

    QPointer<Session> m_session;
    SaveFile m_saveFile;
    State m_state;
    Poller* m_trialPoll; // the rounds of the trial check
    bool m_everLoaded = false; // a load's main figures have arrived once
    quint64 m_amountSeq = 0;   // the latest auto top-up amount request
};
