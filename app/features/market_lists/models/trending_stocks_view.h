#pragma once

// The phone trending-stocks page without a display: the period segment a window highlights, the
// quick scan its filters select, whether the query differs from the defaults, and the results
// header's title.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/features/trending/notifiers/trending_notifier.h"

namespace veltaro {

// The index of the period nearest to `windowDays`; a window half-way between two highlights the
// shorter one, anything above 60 the last, 0 or less the first.
int trendingNearestPeriodIndex(std::int64_t windowDays);

// Whether the query's limit, minimum turnover (a value that is not a number counts as changed)
// or minimum trades differ from the defaults, or its filters match no preset. The window does
// not count.
bool trendingIsCustomised(const TrendingState& state);

// "TOP 30", or "NO MATCHES" for none.
std::string trendingResultsTitle(std::size_t count);

}  // namespace veltaro
