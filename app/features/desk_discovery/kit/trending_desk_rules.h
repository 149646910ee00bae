#pragma once

// What the desktop trending page decides without a display: the period a window is nearest to,
// the "Show top" step a limit is nearest to, the turnover and trade steps with the working value
// among them and their labels, whether two queries filter alike, and the header's period title.

#include <cstdint>
#include <string>
#include <vector>

#include "app/features/trending/models/trending_models.h"

namespace veltaro {

// Of 10, 30, 50 and 100, the one nearest to `limit` (the smaller on a tie).
std::int64_t trendingNearestLimit(std::int64_t limit);
// `steps` with `current` among them, ascending.
std::vector<double> trendingWithCurrent(std::vector<double> steps, double current);
// "Any" for 0, else the compact amount without decimals: 1000000 -> "10 L".
std::string trendingTurnoverLabel(double rupees);
// "Any" for 0, the number below 1000, else thousands: 1000 -> "1K", 1500 -> "1.5K".
std::string trendingTradesLabel(double trades);
// The same limit, minimum turnover, minimum trades and filters; the window is not compared.
bool trendingSameOptions(const TrendingQuery& a, const TrendingQuery& b);
// "Latest session", "Last week", "Last 2 weeks", "Last month", "Last 3 months", or
// "Last N sessions".
std::string trendingPeriodTitle(std::int64_t days);

}  // namespace veltaro
