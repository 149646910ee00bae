#pragma once

// The sample backend's broker dominance list (GET /api/broker-dominance).

#include <nlohmann/json.hpp>

#include <string>

#include "market.h"

namespace veltaro::backend {

// Per stock over the duration: the top `group` buyers by bought units against the top sellers
// by sold units, the rows whose ratio reaches `minRatio` and whose leading side is `side`
// ("buyers", "sellers" or "" for both), of the broker sector `sector` ("" for all), most
// one-sided first, with the period's "dateRange".
nlohmann::json brokerDominanceJson(const MarketView& view, const std::string& duration, int group,
                                   double minRatio, const std::string& side,
                                   const std::string& sector);

}  // namespace veltaro::backend
