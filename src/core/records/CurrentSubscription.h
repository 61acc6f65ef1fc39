#pragma once

#include "core/Decode.h"
#include "core/records/Wallet.h"

#include <QString>

#include <optional>

// Reply of GET "/subscription/current": the plan held and the wallet.
struct CurrentSubscription {
    struct Sub {
        std::optional<QString> plan; // plan code, such as "PRO"
        std::optional<QString> planName;
        std::optional<QString> status;
        std::optional<QString> priceFormatted;
        std::optional<QString> interval;
        std::optional<QString> currentPeriodEnd;
        std::optional<qint64> daysRemaining;
        std::optional<QString> cancelledAt;

        static Sub read(const dec::Obj& o)
        {
            return {o.opt<QString>("plan"),           o.opt<QString>("planName"),
                    o.opt<QString>("status"),         o.opt<QString>("priceFormatted"),
                    o.opt<QString>("interval"),       o.opt<QString>("currentPeriodEnd"),
                    o.opt<qint64>("daysRemaining"), o.opt<QString>("cancelledAt")};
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
