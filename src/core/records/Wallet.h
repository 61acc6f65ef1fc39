#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// The prepaid balance.
struct Wallet {
    std::optional<double> balance;
    std::optional<QString> balanceFormatted;
    std::optional<bool> hasSubscription;
    std::optional<bool> canUseWallet;

    static Wallet read(const dec::Obj& o)
    {
        return {o.opt<double>("balance"), o.opt<QString>("balanceFormatted"), o.opt<bool>("hasSubscription"),
                o.opt<bool>("canUseWallet")};
    }
    bool operator==(const Wallet&) const = default;
};
