#include "app/features/market_lists/models/trending_stocks_view.h"

#include <cstdlib>
#include <iterator>

#include "app/features/trending/models/trending_format.h"

namespace veltaro {

int trendingNearestPeriod(std::int64_t windowDays) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(std::size(kTrendingPeriods)); ++i) {
    const auto gap = [&](int k) {
      return std::llabs(periodDays(kTrendingPeriods[k]) - windowDays);
    };
    if (gap(i) < gap(best)) best = i;
  }
  return best;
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
