/*
 * Decides when the style question is due and opens it through the page's callbacks.
 * scheduleStyleCheckIn takes the start of the count from PortfolioStyleStore, or stores a new one,
 * and arms a single timer. When that fires, showCheckIn retries, gives up, or marks the question
 * done and then opens it. Store callbacks may outlive this object, so they hold a weak reference
 * to `alive_` and test it before using any member.
 */
#include "app/features/portfolio/services/portfolio_style_check_in.h"

#include <optional>
#include <stdexcept>

#include "app/features/portfolio/services/portfolio_style_store.h"

namespace veltaro {

PortfolioStyleCheckIn::PortfolioStyleCheckIn(Page page, std::shared_ptr<TimerSource> timers,
                                             std::function<DateTime()> now)
    : page_(std::move(page)),
      timer_(timers ? std::move(timers) : TimerSource::app()),
      now_(now ? std::move(now) : std::function<DateTime()>(&DateTime::now)) {}

std::chrono::milliseconds PortfolioStyleCheckIn::delayFrom(const DateTime& clock,
                                                           const DateTime& now) {
  // Counted in microseconds, then cut to milliseconds. A clock 60 s old leaves 120000 ms, and one
  // 200 s old gives -20000, which is raised to 1500.
  const std::int64_t remainingMicros =
      clock.microsecondsSinceEpoch + kWait.count() * 1000 - now.microsecondsSinceEpoch;
  const std::chrono::milliseconds remaining(remainingMicros / 1000);
  return remaining >= kShortest ? remaining : kShortest;
}

void PortfolioStyleCheckIn::scheduleStyleCheckIn(PortfolioStyle current, bool restartClock) {
  if (PortfolioStyleStore::checkInDone()) return;
  if (current != PortfolioStyle::fresh) return;
  // Read once, so the stored clock and the delay rest on the same instant and a new count waits
  // the full kWait.
  const DateTime now = now_();
  std::optional<DateTime> clock;
  if (auto text = PortfolioStyleStore::checkInClock()) {
    try {
      clock = readStoredInstant(*text);
    } catch (const std::exception&) {
      clock.reset();  // unreadable: the count starts anew
    }
  }
  auto arming = [this, now, alive = std::weak_ptr<bool>(alive_)](DateTime from) {
    if (alive.expired()) return;
    arm(delayFrom(from, now));
  };
  if (!clock || restartClock) {
    // The timer is armed from the store's callback, which also runs after a failed write, so the
    // question can still come on this visit.
    PortfolioStyleStore::startCheckInClock(storedInstantText(now), [arming, now] { arming(now); });
    return;
  }
  arming(*clock);
}

void PortfolioStyleCheckIn::arm(std::chrono::milliseconds delay) {
  // At most one timer is pending: a new call replaces the earlier wait.
  timer_.cancel();
  // A page without a `shown` callback never gets a timer, which is why showCheckIn can call it
  // untested.
  if (!page_.shown || !page_.shown()) return;
  timer_.start(delay, [this] { showCheckIn(); });
}

void PortfolioStyleCheckIn::showCheckIn() {
  if (!page_.shown() || PortfolioStyleStore::checkInDone()) return;
  if (!page_.onTop()) {
    arm(kRetry);
    return;
  }
  // Marked first, so the check-in happens once whatever the user does in the sheet.
  PortfolioStyleStore::markCheckInDone([this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired() || !page_.shown()) return;
    page_.open();
  });
}

void PortfolioStyleCheckIn::dispose() {
  // The timer's callback holds a bare `this`, so it must be cancelled before the object goes.
  timer_.cancel();
}

}  // namespace veltaro
