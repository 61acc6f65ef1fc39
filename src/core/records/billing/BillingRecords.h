#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The replies of the billing endpoints under "/subscription" (the current
// subscription is CurrentSubscription, the usage limits UsageLimits). Money
// is in US dollars as JSON numbers; texts ending in "Formatted" are shown as
// the server wrote them; timestamps stay text.

// GET "/subscription/plans": the plans on offer, in the server's order.
struct PGPlans {
    struct Plan {
        QString id; // what a subscription checkout sends as "plan"
        QString name;
        double price = 0; // per month
        std::optional<QString> priceFormatted;
        std::optional<double> includedCredits; // in ten-thousandths of a dollar
        std::optional<qint64> maxProjects;     // -1: no limit
        std::optional<qint64> maxDatabases;
        std::optional<qint64> maxServices;
        std::optional<qint64> maxStudioSessions;
        std::optional<double> yearlyPrice;
        std::optional<double> yearlyCredits;
        std::optional<double> yearlySavings;
        std::optional<bool> adminOnly;

        static Plan read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),          o.req<QString>("name"),
                    o.req<double>("price"),        o.opt<QString>("priceFormatted"),
                    o.opt<double>("includedCredits"), o.opt<qint64>("maxProjects"),
                    o.opt<qint64>("maxDatabases"), o.opt<qint64>("maxServices"),
                    o.opt<qint64>("maxStudioSessions"), o.opt<double>("yearlyPrice"),
                    o.opt<double>("yearlyCredits"), o.opt<double>("yearlySavings"),
                    o.opt<bool>("adminOnly")};
        }
        bool operator==(const Plan&) const = default;
    };
    QList<Plan> plans;
    static PGPlans read(const dec::Obj& o) { return {o.req<QList<Plan>>("plans")}; }
    bool operator==(const PGPlans&) const = default;
};

// GET "/subscription/payment-status": the saved card and auto top-up.
struct PGPay {
    bool hasCard = false;
    std::optional<QString> last4;
    std::optional<QString> brand;
    bool autoChargeEnabled = false;
    double thresholdUsd = 0; // auto top-up charges below this balance
    double amountUsd = 0;    // what each auto top-up charges

    static PGPay read(const dec::Obj& o)
    {
        return {o.req<bool>("hasCard"),          o.opt<QString>("last4"),        o.opt<QString>("brand"),
                o.req<bool>("autoChargeEnabled"), o.req<double>("thresholdUsd"), o.req<double>("amountUsd")};
    }
    bool operator==(const PGPay&) const = default;
};

// POST "/subscription/auto-charge": the settings after the change.
struct PGAutoCharge {
    bool autoChargeEnabled = false;
    double thresholdUsd = 0;
    double amountUsd = 0;
    static PGAutoCharge read(const dec::Obj& o)
    {
        return {o.req<bool>("autoChargeEnabled"), o.req<double>("thresholdUsd"), o.req<double>("amountUsd")};
    }
    bool operator==(const PGAutoCharge&) const = default;
};

// GET "/subscription/trial": the credit a card check grants.
struct PGTrial {
    double amountUsd = 0;
    QString state; // "available", "rejected", "granted", or another word of the server's
    std::optional<QString> reason;
    static PGTrial read(const dec::Obj& o)
    {
        return {o.req<double>("amountUsd"), o.req<QString>("state"), o.opt<QString>("reason")};
    }
    bool operator==(const PGTrial&) const = default;
};

// GET "/subscription/invoices".
struct PGInvoices {
    struct I {
        QString id; // names the invoice in its PDF path
        QString number;
        std::optional<QString> date;
        double amountUsd = 0;
        std::optional<QString> description;
        static I read(const dec::Obj& o)
        {
            return {o.req<QString>("id"), o.req<QString>("number"), o.opt<QString>("date"),
                    o.req<double>("amountUsd"), o.opt<QString>("description")};
        }
        bool operator==(const I&) const = default;
    };
    QList<I> invoices;
    static PGInvoices read(const dec::Obj& o) { return {o.req<QList<I>>("invoices")}; }
    bool operator==(const PGInvoices&) const = default;
};

// GET "/subscription/wallet/transactions?...": one page of wallet movements.
struct PGTxList {
    struct T {
        QString id;
        QString type;  // "deployment_usage", "manual_topup", ...
        double amount = 0; // signed
        std::optional<QString> amountFormatted;
        std::optional<QString> description;
        std::optional<QString> balanceAfterFormatted;
        std::optional<QString> createdAt;
        static T read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),
                    o.req<QString>("type"),
                    o.req<double>("amount"),
                    o.opt<QString>("amountFormatted"),
                    o.opt<QString>("description"),
                    o.opt<QString>("balanceAfterFormatted"),
                    o.opt<QString>("createdAt")};
        }
        bool operator==(const T&) const = default;
    };
    QList<T> transactions;
    static PGTxList read(const dec::Obj& o) { return {o.req<QList<T>>("transactions")}; }
    bool operator==(const PGTxList&) const = default;
};

// The answer of every checkout request; every key is optional.
struct PGCheckout {
    std::optional<QString> checkoutUrl; // plan subscription and wallet top-up
    std::optional<QString> message;
    std::optional<QString> url;         // card check and add-on purchase
    static PGCheckout read(const dec::Obj& o)
    {
        return {o.opt<QString>("checkoutUrl"), o.opt<QString>("message"), o.opt<QString>("url")};
    }
    bool operator==(const PGCheckout&) const = default;
};
