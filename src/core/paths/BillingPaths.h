#pragma once

#include <QString>

// The API paths of the subscription, the wallet and their spending (see
// WorkspacePaths for the rule every path builder follows).
namespace BillingPaths {
QString usageLimits();   // "/subscription/usage-limits"
QString plans();         // "/subscription/plans"
QString current();       // "/subscription/current"
QString paymentStatus(); // "/subscription/payment-status"
QString trial();         // "/subscription/trial"
QString trialCheckout(); // "/subscription/trial/checkout"
QString invoices();      // "/subscription/invoices"
// "/subscription/invoices/<id>/pdf", the id escaped as one segment.
QString invoicePdf(const QString& id);
// "/subscription/wallet/transactions?limit=10&offset=0&type=<type>".
QString transactions(const QString& type);
QString checkoutSubscription(); // "/subscription/checkout/subscription"
QString checkoutTopup();        // "/subscription/checkout/topup"
QString cancel();               // "/subscription/cancel"
QString reactivate();           // "/subscription/reactivate"
QString paymentMethod();        // "/subscription/payment-method"
QString autoCharge();           // "/subscription/auto-charge"
QString addons();               // "/subscription/addons"
QString addonsCheckout();       // "/subscription/addons/checkout"
QString addonsCancel();         // "/subscription/addons/cancel"
} // namespace BillingPaths
