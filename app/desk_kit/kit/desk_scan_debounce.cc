/*
 * Keeps one timer per field index in pending_, made on the field's first change and used again
 * after that, so cancelling leaves the entry in place.
 */
#include "app/desk_kit/kit/desk_scan_debounce.h"

namespace veltaro {

DeskScanDebounce::DeskScanDebounce(std::shared_ptr<TimerSource> timers,
                                   std::chrono::milliseconds delay)
    : timers_(std::move(timers)), delay_(delay) {}

void DeskScanDebounce::changed(std::size_t index, std::optional<double> value,
                               std::function<void(std::optional<double>)> report) {
  auto& timer = pending_[index];
  if (!timer) timer = std::make_unique<Timer>(timers_);
  // The callback holds its own copy of the value, so it reports what the field held at this
  // change; an empty `report` is skipped.
  timer->start(delay_, [report = std::move(report), value] {
    if (report) report(value);
  });
}

bool DeskScanDebounce::pending(std::size_t index) const {
  const auto it = pending_.find(index);
  return it != pending_.end() && it->second->pending();
}

void DeskScanDebounce::cancel(std::size_t index) {
  const auto it = pending_.find(index);
  if (it != pending_.end()) it->second->cancel();
}

void DeskScanDebounce::cancelAll() {
  for (auto& [index, timer] : pending_) timer->cancel();
}

}  // namespace veltaro
