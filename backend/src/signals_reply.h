#pragma once

// The full per-stock signals reply of GET /api/signals/<SYMBOL>: the levels and swings of
// signalsJson plus the verdict, indicator snapshot and series, candles, odds, seasonality,
// capitalization, volume and live sections, all worked out from the stock's daily bars.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "indicators.h"
#include "market_data.h"

namespace veltaro::backend {

// `open`: the session is trading now, so the live section says so; `stamp` is when the figures
// were taken.
nlohmann::json fullSignalsJson(const Company& company, const std::vector<DayBar>& daily, bool open,
                               const std::string& stamp);

}  // namespace veltaro::backend
