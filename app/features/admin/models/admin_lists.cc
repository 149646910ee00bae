/*
 * Formats dates as card text by reducing either kind of date to whole seconds since the epoch and
 * handing them to one helper, which takes the calendar fields from MarketTime.
 */
#include "app/features/admin/models/admin_lists.h"

#include <array>
#include <ctime>

#include "app/core/utils/market_time.h"

namespace veltaro {

namespace {

std::string adminDayText(std::time_t when) {
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::tm f = MarketTime::fields(when);
  return std::string(kMonths[static_cast<std::size_t>(f.tm_mon) % 12]) + " " +
         std::to_string(f.tm_mday) + ", " + std::to_string(f.tm_year + 1900);
}

}  // namespace

std::string adminDateText(const std::optional<DateTime>& date) {
  if (!date) return "N/A";
  std::int64_t micros = date->microsecondsSinceEpoch;
  // Division truncates toward zero, so a negative remainder takes off one more second: -1
  // microsecond gives 0 - 1 = -1, not 0.
  std::int64_t seconds = micros / 1000000 - (micros % 1000000 < 0 ? 1 : 0);
  return adminDayText(static_cast<std::time_t>(seconds));
}

std::string adminDateText(std::chrono::system_clock::time_point date) {
  return adminDayText(std::chrono::system_clock::to_time_t(date));
}

}  // namespace veltaro
