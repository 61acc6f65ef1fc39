#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// The prepaid balance. Other keys the server sends with it (such as
// "hasSubscription" or "canUseWallet") are not part of the record and are
// ignored, whatever their type.
struct Wallet {
    std::optional<double> balance;
    std::optional<QString> balanceFormatted;

    static Wallet read(const dec::Obj& o) { return {o.opt<double>("balance"), o.opt<QString>("balanceFormatted")}; }
    bool operator==(const Wallet&) const = default;
};
