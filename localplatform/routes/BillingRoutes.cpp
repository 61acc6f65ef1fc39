/*
 * Answers the billing requests out of one shared BillingState, which the handlers hold by
 * reference and change in place. A purchase runs in two steps: a POST handler validates the
 * request, stores a Checkout through startCheckout() and returns its URL, and the page behind that
 * URL later calls complete() with the id. Between the two steps the paid plan, top-up or add-on
 * lives in the Checkout record alone. Changes that need no payment, such as cancelling, removing
 * the card or moving to a plan priced at 0, are written straight into the state.
 * installBillingRoutes() loads that state before it registers a route.
 */
#include "RouteKit.h"
#include "Routes.h"

#include <QDateTime>

#include <cmath>

// The account's plans, subscription, wallet, saved card, trial credit,
// invoices, wallet transactions and add-ons. The usage limits are the shell's
// (ShellRoutes). Every payment goes through a checkout page of this platform
// ("/checkout/<id>"), which stands in for the payment provider: opening it
// pays the checkout.
namespace lp {

namespace {

constexpr char kPaidPage[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head><meta charset=\"utf-8\"><title>Bremlo checkout</title></head>\n"
    "<body><p>Payment complete. You can return to Bremlo.</p></body>\n"
    "</html>\n";

// Sent for an id that complete() turns down. One text covers both cases because complete() gives
// the route no more than a yes or no.
constexpr char kUnknownPage[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head><meta charset=\"utf-8\"><title>Bremlo checkout</title></head>\n"
    "<body><p>This checkout has expired or was already paid.</p></body>\n"
    "</html>\n";

// A small valid PDF that names the invoice.
QByteArray invoicePdf(const QString& number)
{
    // The PDF string is written one byte per character, so the number is converted to Latin-1
    // before it is escaped and measured.
    QByteArray text = number.toLatin1();
    // Parentheses delimit a PDF string and the backslash escapes them. Backslashes must be doubled
    // first, or the ones added for the parentheses would be doubled as well. The number A(1) ends
    // up as A\(1\).
    text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    // Coordinates are in points counted from the bottom left, so on the 612 by 792 page the text
    // starts 72 points from the left edge and 72 below the top.
    const QByteArray stream = "BT /F1 18 Tf 72 720 Td (Invoice " + text + ") Tj ET";
    // An object's number is its place in this list plus one, and the references inside the strings
    // rely on that: "4 0 R" is the content stream and "5 0 R" the font. Moving or inserting an
    // entry means renumbering them. /Length is taken from the finished stream, after escaping.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray out = "%PDF-1.4\n";
    // Byte position of each object, in object order, for the cross-reference table below.
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the first digit of "1 0 obj". The
        // header is 9 bytes long, which makes the first offset 9.
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    // The table's own position, needed again after startxref, so it has to be read before the
    // table is written.
    const qsizetype xref = out.size();
    // The count is 6 for five objects, because entry 0 is the mandatory head of the free list. An
    // entry must be exactly 20 bytes, which is why a space precedes the newline.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Offsets are padded to ten digits: 9 is written as 0000000009.
    for (qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    // /Size counts the free entry too, so it must agree with the count in the xref header.
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// Builds the absolute address of a checkout. The path has to match the "/checkout/{id}" route
// registered by installBillingCheckoutPageRoutes().
QString checkoutUrl(const State& state, const QString& id)
{
    return state.origin.toString() + QStringLiteral("/checkout/") + id;
}

// The plans and the subscription: the current one, a change of plan through a
// checkout, cancelling and reactivating.
void installBillingPlanRoutes(RouteTable& t, State& state)
{
    // The lambdas capture the object behind this reference, not a copy, so the State has to
    // outlive the registered handlers.
    BillingState& billing = state.billing;
    t.get(QStringLiteral("/api/subscription/current"), [&billing](const Request&, const Params&) { return Reply::json(billing.current); });

    t.get(QStringLiteral("/api/subscription/plans"), [&billing](const Request&, const Params&) {
        return Reply::json(QJsonObject{{"plans", billing.plans}});
    });

    t.post(QStringLiteral("/api/subscription/checkout/subscription"), [&state, &billing](const Request& r, const Params&) {
        Body body(r);
        // Both fields are read before ok() is asked, and refusal() then supplies the reply for
        // whatever was wrong with them.
        const QString plan = body.text(QStringLiteral("plan"), QStringLiteral("plan is required."));
        const QString interval = body.oneOf(QStringLiteral("interval"),
                                            {QStringLiteral("monthly"), QStringLiteral("yearly")},
                                            QStringLiteral("interval must be monthly or yearly."));
        if (!body.ok())
            return body.refusal();
        // An empty object means that no plan has this name.
        const QJsonObject p = billing.findPlan(plan);
        if (p.isEmpty())
            return notFound(QStringLiteral("Unknown plan"));
        // Stays false unless authorized() sets it. The flag is all that is used here, to keep
        // plans marked adminOnly from other callers.
        bool admin = false;
        state.auth.authorized(r, &admin);
        if (p.value(QStringLiteral("adminOnly")).toBool() && !admin)
            return forbidden();
        // Plan and interval must both match to be refused, so going from monthly to yearly on the
        // same plan still reaches the checkout. Without a subscription object the interval reads
        // as empty and equals neither value, so asking for the free plan again simply repeats the
        // step below.
        const QJsonObject sub = billing.current.value(QStringLiteral("subscription")).toObject();
        if (billing.plan() == plan && sub.value(QStringLiteral("interval")).toString() == interval)
            return badRequest(QStringLiteral("You are already on this plan."));
        if (p.value(QStringLiteral("price")).toDouble() == 0) {
            // Moving to the free plan needs no payment.
            billing.current[QStringLiteral("hasSubscription")] = false;
            // Dropped together with the flag, so no old interval or cancelledAt mark is left for
            // the other handlers to find.
            billing.current.remove(QStringLiteral("subscription"));
            return Reply::json(QJsonObject{{"message", QStringLiteral("You are on the Free plan now.")}});
        }
        // The wanted plan and interval travel in the checkout record. This handler leaves
        // billing.current alone, so a checkout that is never opened changes no plan.
        BillingState::Checkout c{QStringLiteral("subscription")};
        c.plan = plan;
        c.interval = interval;
        return Reply::json(QJsonObject{{"checkoutUrl", checkoutUrl(state, billing.startCheckout(c))}});
    });

    t.post(QStringLiteral("/api/subscription/cancel"), [&billing](const Request&, const Params&) {
        // toObject() returns a copy, so the edited subscription has to be stored back into
        // billing.current further down or the change would be lost.
        QJsonObject sub = billing.current.value(QStringLiteral("subscription")).toObject();
        if (billing.plan() == QLatin1String("FREE"))
            return badRequest(QStringLiteral("There is no paid plan to cancel."));
        // The presence of cancelledAt is what marks a subscription as cancelled. Cancelling again
        // is refused, which keeps the first time stamp.
        if (sub.contains(QStringLiteral("cancelledAt")))
            return badRequest(QStringLiteral("The subscription is already cancelled."));
        // Only the mark is added. The plan and hasSubscription stay as they are, and that is what
        // lets reactivation work by removing the mark.
        sub[QStringLiteral("cancelledAt")] = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        billing.current[QStringLiteral("subscription")] = sub;
        return Reply::json(QJsonObject{{"ok", true}});
    });

    t.post(QStringLiteral("/api/subscription/reactivate"), [&billing](const Request&, const Params&) {
        QJsonObject sub = billing.current.value(QStringLiteral("subscription")).toObject();
        if (!sub.contains(QStringLiteral("cancelledAt")))
            return badRequest(QStringLiteral("The subscription is not cancelled."));
        // Undoes the cancellation by deleting the key. Setting it to null would not do, because
        // the tests use contains().
        sub.remove(QStringLiteral("cancelledAt"));
        billing.current[QStringLiteral("subscription")] = sub;
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

// The trial credit and the card check that grants it.
void installBillingTrialRoutes(RouteTable& t, State& state)
{
    BillingState& billing = state.billing;
    t.get(QStringLiteral("/api/subscription/trial"), [&billing](const Request&, const Params&) { return Reply::json(billing.trial); });

    // The card check: the trial credit is granted once the page is paid.
    t.post(QStringLiteral("/api/subscription/trial/checkout"), [&state, &billing](const Request&, const Params&) {
        // Only "granted" blocks a new card check. A trial that is still "pending" may start
        // another checkout, so a client that left the page unpaid can try again.
        const QString s = billing.trial.value(QStringLiteral("state")).toString();
        if (s == QLatin1String("granted"))
            return Reply::message(400, QStringLiteral("The trial credit was already granted."));
        // Pending is recorded before the page is opened, so the trial route already reports it
        // while the payment is outstanding.
        billing.trial[QStringLiteral("state")] = QStringLiteral("pending");
        const QString id = billing.startCheckout({QStringLiteral("trial")});
        return Reply::json(QJsonObject{{"url", checkoutUrl(state, id)}});
    });
}

// The invoices and each one as a PDF.
void installBillingInvoiceRoutes(RouteTable& t, BillingState& billing)
{
    t.get(QStringLiteral("/api/subscription/invoices"), [&billing](const Request&, const Params&) {
        return Reply::json(QJsonObject{{"invoices", billing.invoices}});
    });

    t.get(QStringLiteral("/api/subscription/invoices/{id}/pdf"), [&billing](const Request&, const Params& p) {
        // A linear search by id, where the first match wins. The PDF is built anew for each
        // request and shows the invoice's number, not its id.
        for (const QJsonValue& v : billing.invoices) {
            const QJsonObject i = v.toObject();
            if (i.value(QStringLiteral("id")).toString() == p.at(0))
                return Reply::raw(200, invoicePdf(i.value(QStringLiteral("number")).toString()),
                                  "application/pdf");
        }
        return notFound(QStringLiteral("Invoice not found"));
    });
}

// The wallet: its transactions, a top-up through a checkout, the saved card
// and auto top-up.
void installBillingWalletRoutes(RouteTable& t, State& state)
{
    BillingState& billing = state.billing;
    t.get(QStringLiteral("/api/subscription/payment-status"), [&billing](const Request&, const Params&) { return Reply::json(billing.payment); });

    // The client asks for one kind at a time: ?limit=10&offset=0&type=deployments|databases.
    t.get(QStringLiteral("/api/subscription/wallet/transactions"), [&billing](const Request& r, const Params&) {
        // The type doubles as the key into billing.transactions, so it is checked against the two
        // known names before it is used for the lookup.
        const QString type = r.queryItem(QStringLiteral("type"));
        if (type != QLatin1String("deployments") && type != QLatin1String("databases"))
            return badRequest(QStringLiteral("type must be deployments or databases."));
        // toInt() returns 0 on failure, and 0 is a valid offset, so success is tracked separately.
        // A missing parameter fails to parse too, which makes both of them required.
        bool okLimit = false;
        bool okOffset = false;
        const int limit = r.queryItem(QStringLiteral("limit")).toInt(&okLimit);
        const int offset = r.queryItem(QStringLiteral("offset")).toInt(&okOffset);
        if (!okLimit || !okOffset || limit < 1 || limit > 100 || offset < 0)
            return badRequest(QStringLiteral("limit must be 1 to 100 and offset 0 or more."));
        const QJsonArray all = billing.transactions.value(type).toArray();
        QJsonArray page;
        // Stops at the end of the list or at a full page, whichever comes first. With 25 entries,
        // limit 10 and offset 20 it returns entries 20 to 24, and an offset past the end gives an
        // empty page.
        for (qsizetype i = offset; i < all.size() && page.size() < limit; ++i)
            page.append(all.at(i));
        return Reply::json(QJsonObject{{"transactions", page}});
    });

    t.post(QStringLiteral("/api/subscription/checkout/topup"), [&state, &billing](const Request& r, const Params&) {
        // The amount must be a JSON number: the string "20" is refused and not converted.
        const QJsonValue amount = r.json().value(QStringLiteral("amount"));
        if (!amount.isDouble())
            return badRequest(QStringLiteral("amount must be a number."));
        const double a = amount.toDouble();
        // Written as a negated comparison so that a value that is not a number would be refused as
        // well. The limits apply before rounding, so 4.999 is refused although it would round to
        // 5.00.
        if (!(a >= 5))
            return badRequest(QStringLiteral("The smallest top-up is $5."));
        if (a > 10000)
            return badRequest(QStringLiteral("The largest top-up is $10,000."));
        BillingState::Checkout c{QStringLiteral("topup")};
        // Rounds to whole cents: 19.999 becomes 1999.9, then 2000, then 20.00.
        c.amount = std::round(a * 100.0) / 100.0;
        return Reply::json(QJsonObject{{"checkoutUrl", checkoutUrl(state, billing.startCheckout(c))}});
    });

    t.del(QStringLiteral("/api/subscription/payment-method"), [&billing](const Request&, const Params&) {
        if (!billing.payment.value(QStringLiteral("hasCard")).toBool())
            return notFound(QStringLiteral("No card is saved."));
        // The card's details and auto top-up go with the card. Leaving autoChargeEnabled on would
        // break the rule, kept by the auto-charge route, that it needs a saved card.
        billing.payment[QStringLiteral("hasCard")] = false;
        billing.payment.remove(QStringLiteral("last4"));
        billing.payment.remove(QStringLiteral("brand"));
        billing.payment[QStringLiteral("autoChargeEnabled")] = false;
        return Reply::json(QJsonObject{{"ok", true}});
    });

    // One change per request: {"enabled": flag} or {"amountUsd": 10|20|50|100}.
    t.post(QStringLiteral("/api/subscription/auto-charge"), [&billing](const Request& r, const Params&) {
        // If both keys are sent, "enabled" is applied and "amountUsd" is ignored.
        const QJsonObject body = r.json();
        QJsonObject& pay = billing.payment;
        if (body.contains(QStringLiteral("enabled"))) {
            const QJsonValue on = body.value(QStringLiteral("enabled"));
            if (!on.isBool())
                return badRequest(QStringLiteral("enabled must be true or false."));
            // Only turning it on needs a card. Turning it off works without one.
            if (on.toBool() && !pay.value(QStringLiteral("hasCard")).toBool())
                return Reply::message(402, QStringLiteral("Save a card with a top-up before turning on auto top-up."));
            pay[QStringLiteral("autoChargeEnabled")] = on.toBool();
        } else if (body.contains(QStringLiteral("amountUsd"))) {
            // Anything that is not a number becomes -1, which matches none of the four amounts.
            // Comparing doubles exactly is fine here, since whole numbers this small have exact
            // representations.
            const double a = body.value(QStringLiteral("amountUsd")).toDouble(-1);
            if (a != 10 && a != 20 && a != 50 && a != 100)
                return badRequest(QStringLiteral("amountUsd must be 10, 20, 50 or 100."));
            pay[QStringLiteral("amountUsd")] = a;
        } else {
            return badRequest(QStringLiteral("Send enabled or amountUsd."));
        }
        // Replies with the settings as they stand after the change. The threshold is reported but
        // cannot be set through this route.
        return Reply::json(QJsonObject{{"autoChargeEnabled", pay.value(QStringLiteral("autoChargeEnabled"))},
                                       {"thresholdUsd", pay.value(QStringLiteral("thresholdUsd"))},
                                       {"amountUsd", pay.value(QStringLiteral("amountUsd"))}});
    });
}

// The add-ons: those on offer and held, one bought through a checkout, one
// cancelled.
void installBillingAddonRoutes(RouteTable& t, State& state)
{
    BillingState& billing = state.billing;
    t.get(QStringLiteral("/api/subscription/addons"), [&billing](const Request&, const Params&) { return Reply::json(billing.addonsJson()); });

    t.post(QStringLiteral("/api/subscription/addons/checkout"), [&state, &billing](const Request& r, const Params&) {
        Body body(r);
        const QString kind = body.text(QStringLiteral("kind"), QStringLiteral("kind is required."));
        const QString interval = body.oneOf(QStringLiteral("interval"),
                                            {QStringLiteral("monthly"), QStringLiteral("yearly")},
                                            QStringLiteral("interval must be monthly or yearly."));
        if (!body.ok())
            return body.refusal();
        // The order decides which error a caller sees: an unknown add-on is 404 even on the free
        // plan, and the free plan is 402 before the check for one already held.
        if (!billing.addonOffer(kind))
            return notFound(QStringLiteral("Unknown add-on"));
        if (billing.plan() == QLatin1String("FREE"))
            return Reply::message(402, QStringLiteral("Add-ons need a paid plan."));
        if (billing.holdsAddon(kind, true))
            return badRequest(QStringLiteral("You already have this add-on."));
        // Carries the add-on and its interval to the checkout page; nothing is added to the
        // account here.
        BillingState::Checkout c{QStringLiteral("addon")};
        c.addon = kind;
        c.interval = interval;
        return Reply::json(QJsonObject{{"url", checkoutUrl(state, billing.startCheckout(c))}});
    });

    t.post(QStringLiteral("/api/subscription/addons/cancel"), [&billing](const Request& r, const Params&) {
        Body body(r);
        const QString kind = body.text(QStringLiteral("kind"), QStringLiteral("kind is required."));
        if (!body.ok())
            return body.refusal();
        // cancelAddon() does the work and also reports whether there was something to cancel, so
        // no separate lookup comes first.
        if (!billing.cancelAddon(kind))
            return notFound(QStringLiteral("You do not have this add-on."));
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

// The payment provider's page, opened without a token: visiting it pays the
// checkout.
void installBillingCheckoutPageRoutes(RouteTable& open, BillingState& billing)
{
    open.get(QStringLiteral("/checkout/{id}"), [&billing](const Request&, const Params& p) {
        // This GET changes state: complete() settles the checkout and its result picks the page.
        // It goes in the table with open access because the browser arrives from a plain link.
        if (!billing.complete(p.at(0)))
            return Reply::raw(404, kUnknownPage, "text/html; charset=utf-8");
        return Reply::raw(200, kPaidPage, "text/html; charset=utf-8");
    });
}

} // namespace

void installBillingRoutes(Server& server, State& state)
{
    // The handlers read the state on demand, so it is filled before the first route is registered.
    state.billing.load();
    RouteTable t(server, state);
    RouteTable open(server, state, RouteTable::Access::Open);
    installBillingPlanRoutes(t, state);
    installBillingTrialRoutes(t, state);
    installBillingInvoiceRoutes(t, state.billing);
    installBillingWalletRoutes(t, state);
    installBillingAddonRoutes(t, state);
    installBillingCheckoutPageRoutes(open, state.billing);
}

} // namespace lp
