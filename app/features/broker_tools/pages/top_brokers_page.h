#pragma once

#include <cstdint>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/refreshable.h"

namespace veltaro {

// The brokers that bought and sold the most over a period, side by side, five rows at first and
// more on "View More".
class TopBrokersPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;

  struct View {
    AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
    std::int64_t visibleCount = 5;
    std::int64_t limit = 20;
    bool operator==(const View&) const = default;
  };

 private:
  ProviderContainer* container_ = nullptr;
  // The list's pull, kept through the rebuilds its reload causes.
  ui::PullRun pull_;
  // The period, rows shown and rows asked for, one state for both layouts: a window that
  // crosses the desktop width keeps them.
  ui::Observable<View> view_{View{}};
  bool desktop_ = false;
};

}  // namespace veltaro
