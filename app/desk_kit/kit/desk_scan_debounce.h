#pragma once

// The number row's wait: each field reports its last value 650 ms after its last change, on a
// timer of its own, so typing in one field never delays another. Dropping the debounce cancels
// every pending report.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/core/state/timer_source.h"

namespace veltaro {

class DeskScanDebounce {
 public:
  static constexpr std::chrono::milliseconds kDelay{650};
  explicit DeskScanDebounce(std::shared_ptr<TimerSource> timers = TimerSource::app(),
                            std::chrono::milliseconds delay = kDelay);
  // Field `index` now holds `value`: its pending report is replaced by one of `value` to
  // `report` after the delay.
  void changed(std::size_t index, std::optional<double> value,
               std::function<void(std::optional<double>)> report);
  bool pending(std::size_t index) const;
  // Cancels field `index`'s pending report (its text is refused: it reports nothing).
  void cancel(std::size_t index);
  // Cancels every pending report.
  void cancelAll();

 private:
  std::shared_ptr<TimerSource> timers_;
  std::chrono::milliseconds delay_;
  std::map<std::size_t, std::unique_ptr<Timer>> pending_;
};

}  // namespace veltaro
