#pragma once

// The desktop top brokers tool: for one period, the brokers that bought and sold the most by
// amount side by side, twenty rows a side and twenty more per "Show more", the shorter lists
// kept on show while the longer ones load. A row opens the broker's focus page. The page owns
// the period, the row limit and the query; the tool keeps nothing.

#include <functional>
#include <optional>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/async_value.h"
#include "app/features/brokers/models/acc_dist_response.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct DeskTopBrokersTool {
  AsyncValue<TopBrokersResponse> data;
  std::optional<TopBrokersResponse> previous;  // the 20-row-shorter list, while this one loads
  AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
  std::function<void(AccDistTimeframe)> onTimeframe;
  std::function<void()> onRefresh;
  std::function<void()> onShowMore;  // none when no more can come
  std::function<void(const TopBrokerEntry&)> onOpenBroker;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
