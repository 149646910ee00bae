#include "app/features/market_lists/models/trending_stocks_view.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "app/features/trending/models/trending_format.h"

namespace veltaro {

int trendingNearestPeriodIndex(std::int64_t windowDays) {
  const TrendingPeriod nearest = trendingNearestPeriod(windowDays);
  const auto* at = std::find(std::begin(kTrendingPeriods), std::end(kTrendingPeriods), nearest);
  return static_cast<int>(at - std::begin(kTrendingPeriods));
}

bool trendingIsCustomised(const TrendingState& state) {
  const TrendingDefaults& d = state.defaults();
  const TrendingQuery& q = state.query;
  // A turnover that is not a number compares unequal.
  return q.limit != d.limit || !(q.minTurnover == d.minTurnover) || q.minTxns != d.minTxns ||
         TrendingPreset::matching(q.filters) == nullptr;
}

std::string trendingResultsTitle(std::size_t count) {
  return count == 0 ? std::string("NO MATCHES") : "TOP " + std::to_string(count);
}

}  // namespace veltaro
