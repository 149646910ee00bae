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
  ui::Observable<View> view_{View{}};
  // The desktop tool's period and row limit (20 at first, 20 more per "Show more").
  ui::Observable<View> desk_{View{}};
  bool desktop_ = false;
};

}  // namespace veltaro
