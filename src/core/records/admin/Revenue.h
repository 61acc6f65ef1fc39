/*
 * Decodes the revenue reply into one record of single figures, nested groups and lists. The outer
 * read picks values by key, while the nested types decode their own objects, Spender for three of
 * the lists. Values are stored as they arrive: no sum, average or date is worked out or checked
 * here. The values in each read fill the members by position, so both orders must change together.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The reply of GET "/admin/revenue": recurring revenue, the last 30 days,
// the months for the chart and the people lists. Nothing is required.
struct Revenue {
    struct Breakdown {
        // Members declared on one line are still filled left to right, so plansUsd takes the first
        // value in read and scheduledToEndUsd the third.
        std::optional<double> plansUsd, addonsUsd, scheduledToEndUsd;
        std::optional<qint64> cancellingCustomers;
        static Breakdown read(const dec::Obj& o)
        {
            return {o.opt<double>("plansUsd"), o.opt<double>("addonsUsd"), o.opt<double>("scheduledToEndUsd"),
                    o.opt<qint64>("cancellingCustomers")};
        }
        bool operator==(const Breakdown&) const = default;
    };
    struct Last30 {
        std::optional<qint64> newPaid, churned;
        std::optional<double> topupsUsd;
        std::optional<qint64> topupCount;
        std::optional<double> usageChargedUsd;
        static Last30 read(const dec::Obj& o)
        {
            return {o.opt<qint64>("newPaid"), o.opt<qint64>("churned"), o.opt<double>("topupsUsd"),
                    o.opt<qint64>("topupCount"), o.opt<double>("usageChargedUsd")};
        }
        bool operator==(const Last30&) const = default;
    };
    // Shares newPaid and churned with Last30 but names its usage figure usageUsd, not
    // usageChargedUsd, so one read can't stand in for the other.
    struct Month {
        std::optional<QString> month;
        std::optional<double> subscriptionsUsd, topupsUsd, usageUsd;
        std::optional<qint64> newPaid, churned;
        static Month read(const dec::Obj& o)
        {
            return {o.opt<QString>("month"),  o.opt<double>("subscriptionsUsd"), o.opt<double>("topupsUsd"),
                    o.opt<double>("usageUsd"), o.opt<qint64>("newPaid"),         o.opt<qint64>("churned")};
        }
        bool operator==(const Month&) const = default;
    };
    struct Spender {
        // Even userId may be absent, so code that looks a person up by it has to test it first.
        std::optional<QString> userId, email, plan;
        std::optional<double> usageUsd, walletBalanceUsd;
        static Spender read(const dec::Obj& o)
        {
            return {o.opt<QString>("userId"), o.opt<QString>("email"), o.opt<QString>("plan"),
                    o.opt<double>("usageUsd"), o.opt<double>("walletBalanceUsd")};
        }
        bool operator==(const Spender&) const = default;
    };

    std::optional<QString> generatedAt;
    std::optional<double> mrrUsd;
    std::optional<Breakdown> mrrBreakdown;
    std::optional<qint64> usersWithoutSubscription;
    std::optional<qint64> paidCustomers;
    std::optional<double> arpuUsd;
    std::optional<Last30> last30d;
    std::optional<QList<Month>> monthly;
    std::optional<QList<Spender>> topSpenders;
    std::optional<QList<Spender>> pastDue;
    std::optional<QList<Spender>> lowBalance;
    std::optional<QList<QString>> notes;

    static Revenue read(const dec::Obj& o)
    {
        // Three neighbouring values are lists of Spender; mixing up their order compiles and puts
        // people in the wrong list.
        return {o.opt<QString>("generatedAt"),
                o.opt<double>("mrrUsd"),
                o.opt<Breakdown>("mrrBreakdown"),
                o.opt<qint64>("usersWithoutSubscription"),
                o.opt<qint64>("paidCustomers"),
                o.opt<double>("arpuUsd"),
                o.opt<Last30>("last30d"),
                o.opt<QList<Month>>("monthly"),
                o.opt<QList<Spender>>("topSpenders"),
                o.opt<QList<Spender>>("pastDue"),
                o.opt<QList<Spender>>("lowBalance"),
                o.opt<QList<QString>>("notes")};
    }
    // generatedAt takes part in the comparison, so two replies with equal figures but different
    // generatedAt texts are unequal.
    bool operator==(const Revenue&) const = default;
};
