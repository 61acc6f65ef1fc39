#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace lp {

// The signed-in account's subscription, wallet, saved card, trial credit,
// invoices, wallet transactions and add-ons, and the checkouts started but
// not yet paid. A checkout is paid by visiting its page ("/checkout/<id>"),
// which stands in for the payment provider.
struct BillingState {
    QJsonObject current;  // reply of GET /subscription/current
    QJsonArray plans;     // the plans on offer
    QJsonObject payment;  // reply of GET /subscription/payment-status
    QJsonObject trial;    // reply of GET /subscription/trial
    QJsonArray invoices;  // newest first
    QJsonObject transactions; // {"deployments": [...], "databases": [...]}, newest first
    QJsonObject addons;   // reply of GET /subscription/addons

    struct Checkout {
        QString kind;     // "topup", "subscription", "trial" or "addon"
        double amount = 0; // topup
        QString plan = {};     // subscription
        QString interval = {}; // subscription, addon
        QString addon = {};    // addon kind
    };
    QHash<QString, Checkout> checkouts; // by id

    // Loads data/billing.json.
    void load();

    // The plan code of the current subscription ("FREE" without one).
    QString plan() const;
    // The plan record with that id; empty when there is none.
    QJsonObject findPlan(const QString& id) const;
    double balance() const;

    // Records a checkout and gives its id.
    QString startCheckout(const Checkout& c);
    // Pays a checkout: the wallet, the plan, the trial or the add-ons change
    // as the payment provider would have them. False for an unknown id.
    bool complete(const QString& id);

    // Wallet movements and invoices of a payment made now.
    void addBalance(double amount, const QString& type, const QString& description);
    void addInvoice(double amount, const QString& description);
    void saveCard();
};

} // namespace lp
