#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "app/core/state/timer_source.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/portfolio/models/portfolio_style.h"

namespace veltaro {

// The one-time question about the portfolio style, held by the new-style portfolio page. The
// count starts when the user first meets the new style (the clock is stored on the device, so
// it survives leaving the page and restarts); 180 s later the style sheet opens once, when the
// page is on top, and otherwise the check-in tries again every 20 s while the page lives.
class PortfolioStyleCheckIn {
 public:
  static constexpr std::chrono::milliseconds kWait{180000};
  static constexpr std::chrono::milliseconds kShortest{1500};
  static constexpr std::chrono::milliseconds kRetry{20000};

  struct Page {
    // Whether the page is still shown.
    std::function<bool()> shown;
    // Whether nothing covers it (no page, sheet or dialog above it).
    std::function<bool()> onTop;
    // Opens the style sheet with the check-in's texts.
    std::function<void()> open;
  };

  // `timers` and `now` (local time) default to the app's.
  explicit PortfolioStyleCheckIn(Page page, std::shared_ptr<TimerSource> timers = nullptr,
                                 std::function<DateTime()> now = {});
  ~PortfolioStyleCheckIn() { dispose(); }
  PortfolioStyleCheckIn(const PortfolioStyleCheckIn&) = delete;
  PortfolioStyleCheckIn& operator=(const PortfolioStyleCheckIn&) = delete;

  // Arms the check-in unless it is done or the style is not the new one; `restartClock` starts
  // the count again from now (the page's intro was shown on this visit).
  void scheduleStyleCheckIn(PortfolioStyle current, bool restartClock);
  // Cancels the pending timer.
  void dispose();

  // The wait before the sheet opens: clock + 180 s - now, at least 1.5 s.
  static std::chrono::milliseconds delayFrom(const DateTime& clock, const DateTime& now);

 private:
  void arm(std::chrono::milliseconds delay);
  void showCheckIn();

  Page page_;
  Timer timer_;
  std::function<DateTime()> now_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltaro
