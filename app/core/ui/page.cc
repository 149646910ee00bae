/*
 * Runs a state change, then requests a rebuild.
 */
#include "app/core/ui/page.h"

namespace veltaro::ui {

Page::~Page() = default;

void Page::setState(const std::function<void()>& change) {
  if (change) change();
  // During dispose() `region_` is still set; only the ended lifetime stops this.
  if (region_ != nullptr && lifetime_.alive()) region_->markDirty();
}

}  // namespace veltaro::ui
