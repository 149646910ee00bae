// The exchange's clock: Nepal time is UTC + 5:45 all year. Reads the backend's stamps and labels
// moments in Nepal time with fixed English names. Holds no trading hours: whether the market is
// open comes from the market status only.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace veltaro {

using Moment = std::chrono::sys_time<std::chrono::microseconds>;

class MarketTime {
 public:
  static constexpr std::chrono::seconds kNepalOffset{20700};

  // The moment shifted by +5:45, so that its calendar fields read as Nepal time.
  static Moment toNepal(Moment utc) { return utc + kNepalOffset; }
  // A backend stamp as a UTC moment: with a zone (Z, +hh:mm, -hh:mm) as given, without one as
  // Nepal time. "2026-01-05 15:00:00" -> 09:15 UTC. None for anything else.
  static std::optional<Moment> parse(const std::optional<std::string>& text);
  // "Mon, Jan 5, 3:23 PM": to the nearest minute, in Nepal time.
  static std::string label(Moment utc);
  // The day part ("Thu, Feb 29") of a yyyy-MM-dd text that names a real date, else none.
  static std::optional<std::string> dayLabel(std::string_view text);
  // The Nepal-time date of the moment, yyyy-MM-dd.
  static std::string dayKey(Moment utc);
};

}  // namespace veltaro
