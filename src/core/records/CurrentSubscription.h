/*
 * Holds the reply about the user's plan and wallet as plain values. CurrentSubscription::read()
 * decodes the outer object, and the nested plan goes through Sub::read(). Each field is optional,
 * so an absent value stays distinct from false, zero or an empty text, and callers must handle its
 * absence.
 */
#pragma once

#include "core/Decode.h"
#include "core/records/Wallet.h"

#include <QString>

#include <optional>

// Reply of GET "/subscription/current": the plan held and the wallet.
struct CurrentSubscription {
    struct Sub {
        std::optional<QString> id;
        std::optional<QString> plan; // plan code, such as "PRO"; "FREE" is the free plan
        std::optional<QString> planName;
        std::optional<double> priceUsd;
        std::optional<QString> priceFormatted;
        std::optional<QString> status;
        std::optional<QString> interval;
        // The period's bounds stay as the text received; nothing here parses them.
        std::optional<QString> currentPeriodStart;
        std::optional<QString> currentPeriodEnd;
        std::optional<double> daysRemaining; // may be fractional
        std::optional<QString> cancelledAt;

        static Sub read(const dec::Obj& o)
        {
            // The values fill the fields by position, so this order must match the declarations.
            // Swapping two texts, such as status and interval, would still compile and mix them
            // up.
            return {o.opt<QString>("id"),
                    o.opt<QString>("plan"),
                    o.opt<QString>("planName"),
                    o.opt<double>("priceUsd"),
                    o.opt<QString>("priceFormatted"),
                    o.opt<QString>("status"),
                    o.opt<QString>("interval"),
                    o.opt<QString>("currentPeriodStart"),
                    o.opt<QString>("currentPeriodEnd"),
                    o.opt<double>("daysRemaining"),
                    o.opt<QString>("cancelledAt")};
        }
        bool operator==(const Sub&) const = default;
    };

    std::optional<bool> hasSubscription;
    std::optional<Sub> subscription;
    std::optional<Wallet> wallet;

    static CurrentSubscription read(const dec::Obj& o)
    {
        return {o.opt<bool>("hasSubscription"), o.opt<Sub>("subscription"), o.opt<Wallet>("wallet")};
    }
    bool operator==(const CurrentSubscription&) const = default;
};
