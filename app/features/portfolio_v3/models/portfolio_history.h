#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_v3/models/daily_closes.h"

namespace veltaro {

// One calendar day of the value history: what the units held were worth and what they cost.
struct PortfolioPoint {
  DateTime date;  // local midnight of the day
  double value = 0;
  double invested = 0;

  bool operator==(const PortfolioPoint&) const = default;
};

enum class HistoryRange { oneMonth, threeMonths, sixMonths, oneYear, all };

// The window of a range in seconds; none for `all`.
std::optional<std::int64_t> historyWindowSeconds(HistoryRange range);
std::string historyRangeText(HistoryRange range);

class PortfolioHistoryBuilder {
 public:
  // One point per day from the first shown day through today (leading days without any value
  // trimmed). `nowMicros` is the current local time.
  static std::vector<PortfolioPoint> build(const ClosesMap& closes,
                                           const std::unordered_map<std::string, double>& live,
                                           HistoryRange range,
                                           const std::vector<StockTransaction>& transactions,
                                           std::int64_t nowMicros);
  // Local midnight of the day the time shows.
  static DateTime dayOf(const DateTime& time);
};

}  // namespace veltaro
