/*
 * Builds the billing paths by putting a common "/subscription" prefix before each ending through
 * one local helper. Changing the prefix there moves them all, invoicePdf() included, as it extends
 * invoices().
 */
#include "core/paths/BillingPaths.h"

#include "core/API.h"

namespace {
// Adds no separator, so `rest` has to begin with "/". It is read as Latin-1, which suits the plain
// ASCII literals passed here; a value from data is escaped and appended by the caller instead.
QString sub(const char* rest) { return QStringLiteral("/subscription") + QLatin1String(rest); }
} // namespace

ApiPath BillingPaths::usageLimits() { return ApiPath::fromText(sub("/usage-limits")); }
ApiPath BillingPaths::plans() { return ApiPath::fromText(sub("/plans")); }
ApiPath BillingPaths::current() { return ApiPath::fromText(sub("/current")); }
ApiPath BillingPaths::paymentStatus() { return ApiPath::fromText(sub("/payment-status")); }
ApiPath BillingPaths::trial() { return ApiPath::fromText(sub("/trial")); }
ApiPath BillingPaths::trialCheckout() { return ApiPath::fromText(sub("/trial/checkout")); }
ApiPath BillingPaths::invoices() { return ApiPath::fromText(sub("/invoices")); }
ApiPath BillingPaths::invoicePdf(const QString& id)
{
    // The id "in_7" gives "/subscription/invoices/in_7/pdf".
    return ApiPath::fromText(invoices() + QLatin1Char('/') + API::seg(id) + QStringLiteral("/pdf"));
}
ApiPath BillingPaths::transactions(const QString& type)
{
    // The page is fixed at 10 entries from offset 0; only the type varies, and it comes last so
    // that its escaped value can simply be appended.
    return ApiPath::fromText(sub("/wallet/transactions?limit=10&offset=0&type=") + API::queryValue(type));
}
ApiPath BillingPaths::checkoutSubscription() { return ApiPath::fromText(sub("/checkout/subscription")); }
ApiPath BillingPaths::checkoutTopup() { return ApiPath::fromText(sub("/checkout/topup")); }
ApiPath BillingPaths::cancel() { return ApiPath::fromText(sub("/cancel")); }
ApiPath BillingPaths::reactivate() { return ApiPath::fromText(sub("/reactivate")); }
ApiPath BillingPaths::paymentMethod() { return ApiPath::fromText(sub("/payment-method")); }
ApiPath BillingPaths::autoCharge() { return ApiPath::fromText(sub("/auto-charge")); }
ApiPath BillingPaths::addons() { return ApiPath::fromText(sub("/addons")); }
ApiPath BillingPaths::addonsCheckout() { return ApiPath::fromText(sub("/addons/checkout")); }
ApiPath BillingPaths::addonsCancel() { return ApiPath::fromText(sub("/addons/cancel")); }
