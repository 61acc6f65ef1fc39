#include "core/paths/BillingPaths.h"

#include "core/API.h"

namespace {
QString sub(const char* rest) { return QStringLiteral("/subscription") + QLatin1String(rest); }
} // namespace

QString BillingPaths::usageLimits() { return sub("/usage-limits"); }
QString BillingPaths::plans() { return sub("/plans"); }
QString BillingPaths::current() { return sub("/current"); }
QString BillingPaths::paymentStatus() { return sub("/payment-status"); }
QString BillingPaths::trial() { return sub("/trial"); }
QString BillingPaths::trialCheckout() { return sub("/trial/checkout"); }
QString BillingPaths::invoices() { return sub("/invoices"); }
QString BillingPaths::invoicePdf(const QString& id)
{
    return invoices() + QLatin1Char('/') + API::seg(id) + QStringLiteral("/pdf");
}
QString BillingPaths::transactions(const QString& type)
{
    return sub("/wallet/transactions?limit=10&offset=0&type=") + API::queryValue(type);
}
QString BillingPaths::checkoutSubscription() { return sub("/checkout/subscription"); }
QString BillingPaths::checkoutTopup() { return sub("/checkout/topup"); }
QString BillingPaths::cancel() { return sub("/cancel"); }
QString BillingPaths::reactivate() { return sub("/reactivate"); }
QString BillingPaths::paymentMethod() { return sub("/payment-method"); }
QString BillingPaths::autoCharge() { return sub("/auto-charge"); }
QString BillingPaths::addons() { return sub("/addons"); }
QString BillingPaths::addonsCheckout() { return sub("/addons/checkout"); }
QString BillingPaths::addonsCancel() { return sub("/addons/cancel"); }
