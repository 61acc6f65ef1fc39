#pragma once

#include "core/paths/ApiPath.h"
#include "core/records/CurrentSubscription.h"
#include "core/records/billing/BillingRecords.h"
#include "core/records/shell/UsageLimits.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Nav;
class Poller;
class PGAddonsSection;
class QLineEdit;
class QAbstractButton;
class Screen;
class Session;

// The "Plans & Billing" pane: wallet and top-ups, the plan and its
// subscription, the saved card and auto top-up, the trial credit, the plans
// on offer, add-ons, the last charges, invoices and usage limits. Payments
// happen on the payment provider's page in the browser; the pane opens it and
// reloads (or watches for the trial credit) when the user comes back to the
// application.
//
// Loads belong to the pane; the actions belong to the session, so a payment
// request runs to its end when the pane closes meanwhile, and reach the pane
// through a guarded pointer.
class BillingView : public QWidget {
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

    static const QString LoadFailedText; // "Billing could not be loaded. Refresh to try again."

    explicit BillingView(Session* session, Nav* nav, QWidget* parent = nullptr);
    ~BillingView() override;

    const State& state() const { return m_state; }
    Screen* screen() const { return m_screen; }
    PGAddonsSection* addons() const { return m_addons; }

    // The three stages of the load; `done` runs after the last.
    void loadData(std::function<void()> done = {});
    // After the card check: polls the trial up to ten times, 2 s apart.
    void watchTrial();

    // The actions.
    void startTrial();
    void subscribe(const QString& planId);
    void addFunds();
    void cancel();
    void reactivate();
    void removeCard();
    void setAuto(const QJsonObject& body, std::function<void()> done = {});
    void download(const PGInvoices::I& invoice);
    // The confirmations before cancelling the plan and removing the card.
    void askCancel();
    void askRemoveCard();

    // What the controls set.
    void setTopupAmount(const QString& text);
    void setInterval(const QString& interval);
    void setTxTab(const QString& tab);
    void dismissNotice();
    void dismissError();

private:
    struct LoadRun;
    void stage1Done(const std::shared_ptr<LoadRun>& run);
    void loadStage2(const std::shared_ptr<LoadRun>& run);
    void loadStage3(const std::shared_ptr<LoadRun>& run);
    void trialPass(const std::function<void()>& done);
    void onActivated();
    void simpleAction(const ApiPath& path, const QString& okText, const QString& fallback);

    // Redraws the content from the state.
    void changed();
    void rebuild();
    QWidget* buildContent();
    QWidget* trialCard(const PGTrial& t);
    QWidget* standing();
    QWidget* walletCell();
    QWidget* planCell();
    QWidget* payCell();
    QWidget* plansPanel();
    QWidget* planCard(const PGPlans::Plan& p);
    QWidget* historyPanel();
    QWidget* invoicesPanel();
    QWidget* limitsPanel(const UsageLimits& l);
    QWidget* limitCell(const QString& title, const std::optional<UsageLimits::UL>& ul);
    QWidget* spendCell(const UsageLimits::Spend& s);
    QWidget* tips();
    QWidget* loadError(const QString& why, const char* name);
    void updateTopupControls();

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    State m_state;
    Screen* m_screen;
    Poller* m_trialPoll; // the rounds of the trial check
    PGAddonsSection* m_addons = nullptr;
    bool m_everLoaded = false; // a load's main figures have arrived once
    quint64 m_amountSeq = 0;   // the latest auto top-up amount request
    // Controls the amount field updates without a redraw.
    QPointer<QLineEdit> m_amountField;
    QPointer<QAbstractButton> m_addFunds;
    QList<QPointer<QAbstractButton>> m_chips;
};
