#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/async.h"
#include "app/features/portfolio/models/portfolio_style.h"

namespace veltaro {

class Box;

// The portfolio style and its one-time check-in, kept in the "cache_metadata" box. Every
// operation uses the box only when it is already open and otherwise works without it.
class PortfolioStyleStore {
 public:
  static constexpr const char* kStyleKey = "portfolio_style";
  static constexpr const char* kCheckInClockKey = "portfolio_style_checkin_clock";
  static constexpr const char* kCheckInDoneKey = "portfolio_style_checkin_done";

  // The stored style; the new style when the box or the value is missing.
  static PortfolioStyle read();
  // Stores the style's word; without the box nothing is stored, and a failed write is logged.
  // `done` runs in every case, once the store has answered.
  static void write(PortfolioStyle style, std::function<void()> done = {});
  // True when the box is missing or the check-in is marked done.
  static bool checkInDone();
  // Marks the check-in done; a failure is logged, `done` runs in every case.
  static void markCheckInDone(std::function<void()> done = {});
  // When the check-in count started (local time, ISO-8601 text), or none when missing or
  // unreadable.
  static std::optional<std::string> checkInClock();
  static void startCheckInClock(const std::string& isoLocalTime, std::function<void()> done = {});

  // Tests give their own box (null: none open).
  static void setBoxForTesting(std::function<std::shared_ptr<Box>()> source);

 private:
  static std::shared_ptr<Box> box();
};

}  // namespace veltaro
