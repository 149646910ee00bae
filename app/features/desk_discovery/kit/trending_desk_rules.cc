#include "app/features/desk_discovery/kit/trending_desk_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/core/utils/plain_number.h"
#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {

std::int64_t trendingNearestLimit(std::int64_t limit) {
  std::int64_t best = 10;
  for (std::int64_t step : {10, 30, 50, 100}) {
    if (std::llabs(step - limit) < std::llabs(best - limit)) best = step;
  }
  return best;
}

std::vector<double> trendingWithCurrent(std::vector<double> steps, double current) {
  if (std::find(steps.begin(), steps.end(), current) == steps.end()) steps.push_back(current);
  std::sort(steps.begin(), steps.end());
  return steps;
}

std::string trendingTurnoverLabel(double rupees) {
  if (rupees == 0) return "Any";
  return DeskFormat::compact(rupees, 0);
}

std::string trendingTradesLabel(double trades) {
  if (trades == 0) return "Any";
  if (trades < 1000) return std::to_string(static_cast<long long>(std::llround(trades)));
  const double k = trades / 1000;
  return plainFixed(k, k == std::floor(k) ? 0 : 1) + "K";
}

bool trendingSameOptions(const TrendingQuery& a, const TrendingQuery& b) {
  if (a.limit != b.limit || a.minTurnover != b.minTurnover || a.minTxns != b.minTxns) return false;
  if (a.filters.size() != b.filters.size()) return false;
  for (const auto& [key, value] : a.filters) {
    const auto other = b.filter(key);
    if (!other || *other != value) return false;
  }
  return true;
}

std::string trendingPeriodTitle(std::int64_t days) {
  if (const auto p = periodFromDays(days)) {
    switch (*p) {
      case TrendingPeriod::day:
        return "Latest session";
      case TrendingPeriod::week:
        return "Last week";
      case TrendingPeriod::twoWeeks:
        return "Last 2 weeks";
      case TrendingPeriod::month:
        return "Last month";
      case TrendingPeriod::quarter:
        return "Last 3 months";
    }
  }
  return "Last " + std::to_string(days) + " sessions";
}

}  // namespace veltaro
