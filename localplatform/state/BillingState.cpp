/*
 * Holds an account's billing data and applies the effects of paying for something. A purchase
 * takes two steps: startCheckout stores what is being bought under a new id, and complete looks
 * that id up, removes it and changes wallet, subscription, trial or add-ons according to its kind.
 * Most of the data stays as the JSON that was loaded, and is edited in place; add-ons are typed
 * and converted on the way in and out. Balance changes go through addBalance, which keeps the
 * wallet and its transaction list in step.
 */
#include "BillingState.h"

#include "SampleData.h"
#include "Stamp.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace lp {

namespace {

// Puts the sign before the currency symbol, which is why the digits come from the absolute value:
// -2.5 gives "-$2.50".
QString dollars(double amount)
{
    const QString digits = QString::asprintf("%.2f", std::fabs(amount));
    return (amount < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}


// Writes a random 64-bit number in base 36 after the prefix. Nothing here checks that it is
// unused; startCheckout does so for its own ids.
QString randomId(const char* prefix)
{
    return QLatin1String(prefix) + QString::number(QRandomGenerator::global()->generate64(), 36);
}

// Only the QString and double forms below are defined; another type needs its own specialisation,
// or the program will not link.
template <class T>
std::optional<T> optional(const QJsonObject& o, const char* key);
template <>
std::optional<QString> optional(const QJsonObject& o, const char* key)
{
    // A missing key, a null and a value of another type all give an empty optional.
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}
template <>
std::optional<double> optional(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
}

// An empty optional leaves its key out instead of writing null, so a field absent when read is
// absent again when written.
template <class T>
void put(QJsonObject& o, const char* key, const std::optional<T>& v)
{
    if (v)
        o.insert(QLatin1String(key), *v);
}

} // namespace

BillingState::AddonOffer BillingState::AddonOffer::fromJson(const QJsonObject& o)
{
    // The values are matched to the members by position, so their order has to follow the struct's
    // declaration.
    return {o.value(QStringLiteral("kind")).toString(), o.value(QStringLiteral("name")).toString(),
            optional<QString>(o, "blurb"), o.value(QStringLiteral("monthlyUsd")).toDouble(),
            o.value(QStringLiteral("yearlyUsd")).toDouble()};
}

QJsonObject BillingState::AddonOffer::toJson() const
{
    QJsonObject o{{"kind", kind}, {"name", name}, {"monthlyUsd", monthlyUsd}, {"yearlyUsd", yearlyUsd}};
    put(o, "blurb", blurb);
    return o;
}

BillingState::HeldAddon BillingState::HeldAddon::fromJson(const QJsonObject& o)
{
    // Filled by position too: status, interval and the two dates are all optional strings, so
    // swapping them would still compile.
    return {o.value(QStringLiteral("kind")).toString(), optional<QString>(o, "status"),
            optional<QString>(o, "interval"),           optional<double>(o, "priceUsd"),
            optional<QString>(o, "currentPeriodEnd"),   optional<QString>(o, "cancelledAt")};
}

QJsonObject BillingState::HeldAddon::toJson() const
{
    QJsonObject o{{"kind", kind}};
    put(o, "status", status);
    put(o, "interval", interval);
    put(o, "priceUsd", priceUsd);
    put(o, "currentPeriodEnd", currentPeriodEnd);
    put(o, "cancelledAt", cancelledAt);
    return o;
}

QJsonObject BillingState::addonsJson() const
{
    QJsonArray available, held;
    for (const AddonOffer& a : addonOffers)
        available.append(a.toJson());
    for (const HeldAddon& h : heldAddons)
        held.append(h.toJson());
    return {{"available", available}, {"held", held}};
}

// The pointer leads into addonOffers and stops being valid when load refills that list.
const BillingState::AddonOffer* BillingState::addonOffer(const QString& kind) const
{
    for (const AddonOffer& a : addonOffers)
        if (a.kind == kind)
            return &a;
    return nullptr;
}

bool BillingState::holdsAddon(const QString& kind, bool activeOnly) const
{
    return std::any_of(heldAddons.begin(), heldAddons.end(), [&](const HeldAddon& h) {
        // A cancelled add-on stays in the list with its date set, so it still counts as held
        // unless activeOnly is true.
        return h.kind == kind && (!activeOnly || !h.cancelledAt);
    });
}

bool BillingState::cancelAddon(const QString& kind)
{
    bool any = false;
    for (HeldAddon& h : heldAddons) {
        // Skipping cancelled entries preserves their first cancellation date, and makes a repeated
        // call return false.
        if (h.kind == kind && !h.cancelledAt) {
            h.cancelledAt = Stamp::nowSecs();
            any = true;
        }
    }
    return any;
}

// Replaces the whole state, so it can be called again to start over. Checkouts are dropped as
// well, and complete then returns false for their ids.
void BillingState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/billing.json"));
    current = all.value(QStringLiteral("current")).toObject();
    plans = all.value(QStringLiteral("plans")).toArray();
    payment = all.value(QStringLiteral("payment")).toObject();
    trial = all.value(QStringLiteral("trial")).toObject();
    invoices = all.value(QStringLiteral("invoices")).toArray();
    transactions = all.value(QStringLiteral("transactions")).toObject();
    const QJsonObject addons = all.value(QStringLiteral("addons")).toObject();
    addonOffers.clear();
    for (const QJsonValue& v : addons.value(QStringLiteral("available")).toArray())
        addonOffers.append(AddonOffer::fromJson(v.toObject()));
    heldAddons.clear();
    for (const QJsonValue& v : addons.value(QStringLiteral("held")).toArray())
        heldAddons.append(HeldAddon::fromJson(v.toObject()));
    checkouts.clear();
}

QString BillingState::plan() const
{
    // The flag decides, not the presence of a subscription object: details left behind with the
    // flag off still give "FREE".
    if (!current.value(QStringLiteral("hasSubscription")).toBool())
        return QStringLiteral("FREE");
    return current.value(QStringLiteral("subscription")).toObject().value(QStringLiteral("plan")).toString(
        QStringLiteral("FREE"));
}

QJsonObject BillingState::findPlan(const QString& id) const
{
    for (const QJsonValue& p : plans)
        if (p.toObject().value(QStringLiteral("id")).toString() == id)
            return p.toObject();
    return {};
}

// A missing wallet or balance reads as 0.
double BillingState::balance() const
{
    return current.value(QStringLiteral("wallet")).toObject().value(QStringLiteral("balance")).toDouble();
}

// Only records the purchase; wallet, card and plan stay untouched until complete is called with
// the returned id.
QString BillingState::startCheckout(const Checkout& c)
{
    QString id;
    do {
        id = randomId("cs_");
    } while (checkouts.contains(id));
    checkouts.insert(id, c);
    return id;
}

void BillingState::addBalance(double amount, const QString& type, const QString& description)
{
    // Rounding to whole cents stops binary fractions from piling up over many movements: 0.1 plus
    // 0.2 is stored as 0.3.
    const double after = std::round((balance() + amount) * 100.0) / 100.0;
    QJsonObject wallet = current.value(QStringLiteral("wallet")).toObject();
    wallet[QStringLiteral("balance")] = after;
    wallet[QStringLiteral("balanceFormatted")] = dollars(after);
    // The wallet taken out above is a copy, so the change counts only once it is written back. The
    // same goes for the transaction list below.
    current[QStringLiteral("wallet")] = wallet;

    QJsonArray list = transactions.value(QStringLiteral("deployments")).toArray();
    // Goes in front to keep the newest first. The plus sign is added here because dollars() writes
    // only the minus: 5 shows as "+$5.00", -5 as "-$5.00".
    list.prepend(QJsonObject{{"id", randomId("tx_")},
                             {"type", type},
                             {"amount", amount},
                             {"amountFormatted", (amount >= 0 ? QStringLiteral("+") : QString()) + dollars(amount)},
                             {"description", description},
                             {"balanceAfterFormatted", dollars(after)},
                             {"createdAt", Stamp::nowSecs()}});
    transactions[QStringLiteral("deployments")] = list;
}

void BillingState::addInvoice(double amount, const QString& description)
{
    // The number comes from the count before the new invoice is added, plus 10, padded to four
    // digits: with three invoices present it ends in "0013".
    const QString number =
        QStringLiteral("BRM-%1-%2").arg(QDate::currentDate().year()).arg(invoices.size() + 10, 4, 10, QLatin1Char('0'));
    invoices.prepend(QJsonObject{{"id", randomId("in_")},
                                 {"number", number},
                                 {"date", Stamp::nowSecs()},
                                 {"amountUsd", amount},
                                 {"description", description}});
}

// Sets the same sample card each time and leaves the other payment fields alone.
void BillingState::saveCard()
{
    payment[QStringLiteral("hasCard")] = true;
    payment[QStringLiteral("brand")] = QStringLiteral("visa");
    payment[QStringLiteral("last4")] = QStringLiteral("4242");
}

bool BillingState::complete(const QString& id)
{
    const auto it = checkouts.constFind(id);
    if (it == checkouts.constEnd())
        return false;
    // Copied because removing the entry invalidates the iterator. Removing it before anything is
    // booked means a checkout pays out once; a second call with the same id returns false.
    const Checkout c = *it;
    checkouts.remove(id);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (c.kind == QLatin1String("topup")) {
        saveCard();
        addBalance(c.amount, QStringLiteral("manual_topup"), QStringLiteral("Top-up"));
        addInvoice(c.amount, QStringLiteral("Wallet top-up"));
    } else if (c.kind == QLatin1String("trial")) {
        saveCard();
        // The credit comes from the trial record; the amount in the checkout is not used for this
        // kind.
        const double amount = trial.value(QStringLiteral("amountUsd")).toDouble();
        trial[QStringLiteral("state")] = QStringLiteral("granted");
        trial.remove(QStringLiteral("reason"));
        addBalance(amount, QStringLiteral("trial_credit"), QStringLiteral("Trial credit"));
    } else if (c.kind == QLatin1String("subscription")) {
        saveCard();
        const QJsonObject p = findPlan(c.plan);
        const bool yearly = c.interval == QLatin1String("yearly");
        const double monthly = p.value(QStringLiteral("price")).toDouble();
        // A plan without a yearly price costs ten monthly ones: 20 a month becomes 200 a year.
        const double price = yearly ? p.value(QStringLiteral("yearlyPrice")).toDouble(monthly * 10) : monthly;
        // Plan credits are divided by 10000 to become wallet dollars, so 200000 credits add
        // $20.00.
        const double credits = (yearly ? p.value(QStringLiteral("yearlyCredits")) : p.value(QStringLiteral("includedCredits")))
                                   .toDouble() / 10000.0;
        // Calendar arithmetic: a month from 31 January ends on the last day of February.
        const QDateTime end = yearly ? now.addYears(1) : now.addMonths(1);
        current[QStringLiteral("hasSubscription")] = true;
        // The new object takes the place of a previous subscription entirely; none of its fields
        // carry over.
        current[QStringLiteral("subscription")] = QJsonObject{
            {"id", randomId("sub_")},
            {"plan", c.plan},
            {"planName", p.value(QStringLiteral("name"))},
            {"priceUsd", price},
            {"priceFormatted", dollars(price)},
            {"status", QStringLiteral("active")},
            {"interval", c.interval},
            {"currentPeriodStart", now.toString(Qt::ISODate)},
            {"currentPeriodEnd", end.toString(Qt::ISODate)},
            {"daysRemaining", double(now.daysTo(end))},
        };
        addInvoice(price, p.value(QStringLiteral("name")).toString() + (yearly ? QStringLiteral(" plan, yearly")
                                                                               : QStringLiteral(" plan, monthly")));
        // A plan without credits leaves no empty entry among the transactions.
        if (credits > 0)
            addBalance(credits, QStringLiteral("subscription_credit"),
                       p.value(QStringLiteral("name")).toString() + QStringLiteral(" plan credits"));
    } else if (c.kind == QLatin1String("addon")) {
        const AddonOffer* offer = addonOffer(c.addon);
        const bool yearly = c.interval == QLatin1String("yearly");
        // The price is looked up at payment, not at checkout; without a matching offer it is 0.
        const double price = offer ? (yearly ? offer->yearlyUsd : offer->monthlyUsd) : 0.0;
        // Earlier holdings of this kind go first, cancelled ones included, so the kind is held
        // once and buying it again clears the cancellation.
        heldAddons.removeIf([&](const HeldAddon& h) { return h.kind == c.addon; });
        HeldAddon h;
        h.kind = c.addon;
        h.status = QStringLiteral("active");
        h.interval = c.interval;
        h.priceUsd = price;
        h.currentPeriodEnd = (yearly ? now.addYears(1) : now.addMonths(1)).toString(Qt::ISODate);
        heldAddons.append(h);
        addInvoice(price, (offer ? offer->name : QString()) + QStringLiteral(" add-on"));
    }
    return true;
}

} // namespace lp
