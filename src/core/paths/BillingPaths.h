#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// The API paths of the subscription, the wallet and their spending (see
// WorkspacePaths for the rule every path builder follows).
namespace BillingPaths {
ApiPath usageLimits();   // "/subscription/usage-limits"
ApiPath plans();         // "/subscription/plans"
ApiPath current();       // "/subscription/current"
ApiPath paymentStatus(); // "/subscription/payment-status"
ApiPath trial();         // "/subscription/trial"
ApiPath trialCheckout(); // "/subscription/trial/checkout"
ApiPath invoices();      // "/subscription/invoices"
// "/subscription/invoices/<id>/pdf", the id escaped as one segment.
ApiPath invoicePdf(const QString& id);
// "/subscription/wallet/transactions?limit=10&offset=0&type=<type>".
ApiPath transactions(const QString& type);
ApiPath checkoutSubscription(); // "/subscription/checkout/subscription"
ApiPath checkoutTopup();        // "/subscription/checkout/topup"
ApiPath cancel();               // "/subscription/cancel"
ApiPath reactivate();           // "/subscription/reactivate"
ApiPath paymentMethod();        // "/subscription/payment-method"
ApiPath autoCharge();           // "/subscription/auto-charge"
ApiPath addons();               // "/subscription/addons"
ApiPath addonsCheckout();       // "/subscription/addons/checkout"
ApiPath addonsCancel();         // "/subscription/addons/cancel"
} // namespace BillingPaths
