#pragma once

#include <QHash>
#include <QList>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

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

    // An add-on on offer and one the account holds (the client reads the
    // two lists as PGAddons).
    struct AddonOffer {
        QString kind;
        QString name;
        std::optional<QString> blurb;
        double monthlyUsd = 0;
        double yearlyUsd = 0;
        static AddonOffer fromJson(const QJsonObject& o);
        QJsonObject toJson() const;
    };
    struct HeldAddon {
        QString kind;
        std::optional<QString> status;
        std::optional<QString> interval;
        std::optional<double> priceUsd;
        std::optional<QString> currentPeriodEnd;
        std::optional<QString> cancelledAt; // set: the holding ends at the period's end
        static HeldAddon fromJson(const QJsonObject& o);
        QJsonObject toJson() const;
    };
    QList<AddonOffer> addonOffers; // in the order shown
    QList<HeldAddon> heldAddons;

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

    // The reply of GET /subscription/addons.
    QJsonObject addonsJson() const;
    // The offer of that kind (nullptr when none).
    const AddonOffer* addonOffer(const QString& kind) const;
    // The account holds an add-on of that kind (with `activeOnly`, one not
    // cancelled).
    bool holdsAddon(const QString& kind, bool activeOnly) const;
    // Marks the active holdings of that kind cancelled now; false when there
    // is none.
    bool cancelAddon(const QString& kind);

    // Wallet movements and invoices of a payment made now.
    void addBalance(double amount, const QString& type, const QString& description);
    void addInvoice(double amount, const QString& description);
    void saveCard();
};

} // namespace lp
