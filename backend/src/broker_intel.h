#pragma once

// The broker-intelligence lists of the sample backend, worked out from the per-broker session
// figures: brokers whose buying (or selling) is a large share of a stock's volume, stocks that
// brokers kept large positions in over a year, and the day's largest buyer and largest seller
// of a stock whose units match within a tolerance.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "market.h"

namespace veltaro::backend {

struct IntelPage {
  int64_t page = 1;
  int64_t size = 100;
};

// Rows of the brokers whose share of a stock's volume over the duration is at least 5 % of
// buying (accumulators) or 2 % of selling (distribution leaders), with their tier, largest share
// first.
nlohmann::json shareOfVolumeJson(const MarketView& view, bool buySide, const std::string& duration,
                                 const std::optional<std::string>& sector, IntelPage page);

enum class KeptSort { accUnits, pbvLow, epsHigh, floatedShares };
// The wire names "acc_units", "pbv_low", "eps_high", "floated_shares"; none for another text.
std::optional<KeptSort> keptSortOf(const std::string& wire);
// The stocks in which brokers kept at least `threshold` units (the sum of the net buying of every
// broker that bought more than it sold) over the duration, with their valuation.
nlohmann::json keptUnitsJson(const MarketView& view, const std::string& duration, int64_t threshold,
                             KeptSort sort, IntelPage page);

// Per stock, the duration's largest buyer and largest seller (two brokers) when the smaller of
// their units is within `tolerance` (a fraction) of the larger and at least `threshold`.
nlohmann::json matchingPairsJson(const MarketView& view, const std::string& duration,
                                 int64_t threshold, double tolerance,
                                 const std::optional<std::string>& sector, IntelPage page);

}  // namespace veltaro::backend
