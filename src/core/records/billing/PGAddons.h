#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// GET "/subscription/addons": the add-ons on offer and those the account
// holds, each list in the server's order.
struct PGAddons {
    struct Available {
        QString kind; // such as "own_servers"; sent by the buy and cancel requests
        QString name;
        std::optional<QString> blurb;
        double monthlyUsd = 0;
        double yearlyUsd = 0;
        static Available read(const dec::Obj& o)
        {
            return {o.req<QString>("kind"), o.req<QString>("name"), o.opt<QString>("blurb"),
                    o.req<double>("monthlyUsd"), o.req<double>("yearlyUsd")};
        }
        bool operator==(const Available&) const = default;
    };
    struct Held {
        QString kind;
        std::optional<QString> status;
        std::optional<QString> interval; // "yearly"; anything else counts as monthly
        std::optional<double> priceUsd;
        std::optional<QString> currentPeriodEnd;
        std::optional<QString> cancelledAt; // present: the holding ends at the period's end
        static Held read(const dec::Obj& o)
        {
            return {o.req<QString>("kind"),        o.opt<QString>("status"),
                    o.opt<QString>("interval"),    o.opt<double>("priceUsd"),
                    o.opt<QString>("currentPeriodEnd"), o.opt<QString>("cancelledAt")};
        }
        bool operator==(const Held&) const = default;
    };
    QList<Available> available;
    QList<Held> held;
    static PGAddons read(const dec::Obj& o) { return {o.req<QList<Available>>("available"), o.req<QList<Held>>("held")}; }
    bool operator==(const PGAddons&) const = default;
};
