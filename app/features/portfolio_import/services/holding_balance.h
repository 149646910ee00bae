#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// A depository or export holdings row states a balance: how many units of a stock the account
// holds now. Bringing it into a portfolio writes only the difference between that balance and
// what the portfolio already holds of the stock, whichever way those units came in (a sync, a
// file, the user's own entries), so the same shares are never counted twice.

// The units each stock's transactions hold now (buys and bonuses less sales), by upper-case
// symbol.
std::map<std::string, double> unitsHeldBySymbol(const std::vector<StockTransaction>& transactions);

// The buy or the sale, at `price`, that takes a stock from `held` units to `balance`; none when
// it holds the balance already. Only the symbol, type, units and price are set.
std::optional<StockTransaction> transactionToBalance(const std::string& symbol, double balance,
                                                     double held, double price);

}  // namespace veltaro
