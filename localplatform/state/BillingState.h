#pragma once

#include <QJsonObject>

namespace lp {

// The signed-in account's subscription and wallet.
struct BillingState {
    QJsonObject current; // reply of GET /subscription/current

    // Loads data/billing.json.
    void load();

    // The plan code of the current subscription ("FREE" without one).
    QString plan() const;
};

} // namespace lp
