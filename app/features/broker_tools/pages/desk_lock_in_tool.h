#pragma once

// The desktop lock-in tracker: the lock-ins of the page's holder type and status in a table
// (the day each ends, how many shares, what share of the company, for how long), the picked
// record's stock with its lock-in facts in the inspector (the first record until another is
// picked), and a refresh that runs one at a time. The page owns the list, filters and order.

#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/core/ui/consumer.h"
#include "app/features/brokers/models/desk_lock_in_handover.h"

namespace veltaro {

class DeskLockInTool {
 public:
  // `now` gives the current time in microseconds since the epoch.
  explicit DeskLockInTool(std::function<std::int64_t()> now);
  ~DeskLockInTool();
  DeskLockInTool(const DeskLockInTool&) = delete;
  DeskLockInTool& operator=(const DeskLockInTool&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx, const DeskLockInHandover& handover);

  struct State;

 private:
  std::shared_ptr<State> s_;
};

}  // namespace veltaro
