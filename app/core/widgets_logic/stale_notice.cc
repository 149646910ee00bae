/*
 * Words the age of data that stays on show. staleNoticeText puts the failure sentence before the
 * result of staleSinceText, which chooses between no stamp, a full date label and a bare clock
 * time.
 */
#include "app/core/widgets_logic/stale_notice.h"

#include <cstdio>

#include "app/core/utils/market_time.h"

namespace veltaro {

std::string staleNoticeText(std::optional<std::chrono::system_clock::time_point> asOf,
                            std::chrono::system_clock::time_point now) {
  return "Couldn't refresh. " + staleSinceText(asOf, now);
}

std::string staleSinceText(std::optional<std::chrono::system_clock::time_point> asOf,
                           std::chrono::system_clock::time_point now) {
  if (!asOf) return "Showing earlier data.";
  const std::tm at = MarketTime::fields(std::chrono::system_clock::to_time_t(*asOf));
  const std::tm today = MarketTime::fields(std::chrono::system_clock::to_time_t(now));
  // The day of the year alone would match the same day of another year, so both fields are
  // compared, in market time.
  if (at.tm_year != today.tm_year || at.tm_yday != today.tm_yday) {
    const auto moment = std::chrono::time_point_cast<std::chrono::microseconds>(*asOf);
    return "Showing data from " + MarketTime::label(Moment(moment.time_since_epoch())) + ".";
  }
  // Hour 0 reads 12 AM, 12 reads 12 PM and 15 reads 3 PM.
  const int hour = at.tm_hour % 12 == 0 ? 12 : at.tm_hour % 12;
  char time[16];
  std::snprintf(time, sizeof time, "%d:%02d %s", hour, at.tm_min, at.tm_hour < 12 ? "AM" : "PM");
  return std::string("Showing data from ") + time + ".";
}

}  // namespace veltaro
