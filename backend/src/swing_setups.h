#pragma once

// The swing-trade setups the sample backend finds in a stock's session bars: swing tops and
// dips, supply and demand zones, breaks of levels, ranges and trendlines, structure shifts and
// false breaks; the market scan that sorts stocks into the sixteen setups, and the scan options.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "indicators.h"

namespace veltaro::backend {

struct SwingParams {
  double thresholdPct = 8.0;  // how big a swing must be, in percent
  int64_t maxBarsSince = 10;  // how recent a break must be, in bars
  double nearZonePct = 2.0;   // how near a zone price must be
  double nearLinePct = 3.0;   // how near a trendline price must be
};

// The limits of the four settings, as the scan options send them; a value outside is refused.
struct SwingLimit {
  const char* name;
  double min, max, fallback;
};
inline constexpr SwingLimit kSwingLimits[] = {{"thresholdPct", 2, 25, 8},
                                              {"maxBarsSince", 1, 30, 10},
                                              {"nearZonePct", 0.5, 10, 2},
                                              {"nearLinePct", 0.5, 10, 3}};

struct SwingStock {
  std::string symbol, companyName, sector;
  std::vector<DayBar> bars;  // oldest first
};

// The reply of GET /api/swing/symbol/<SYMBOL>.
nlohmann::json swingAnalysisJson(const SwingStock& stock, const SwingParams& params);
// The reply of GET /api/swing/scan over the stocks given, as its JSON text (already narrowed to a
// sector); each list holds at most `limit` rows, the counts are the full ones.
std::string swingScanText(const std::vector<SwingStock>& stocks, const SwingParams& params,
                          int64_t limit);
// One stock's part in a scan: the setups it stands in and its row, written out in its two forms
// (with the break and structure signals, for the setups about a move, and without them).
struct SwingScanRow {
  std::vector<std::string> setups;
  std::string full, quiet;
};
// The row of one stock at `params`; none with fewer than 30 bars.
std::optional<SwingScanRow> swingScanRowOf(const SwingStock& stock, const SwingParams& params);
// The reply from the rows of the stocks scanned, in the stocks' order (a stock without a row
// left out), dated `lastDay` (the latest bar's day of every stock scanned; 0: none).
std::string swingScanTextOf(const std::vector<const SwingScanRow*>& rows, int64_t limit,
                            int64_t lastDay);
// The reply of GET /api/swing/list for the sector names given.
nlohmann::json swingListJson(const std::vector<std::string>& sectorNames);
// "Commercial Banks" gives "commercial-banks".
std::string swingSectorSlug(const std::string& sectorName);

}  // namespace veltaro::backend
