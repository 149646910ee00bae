#pragma once

#include <optional>
#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// What the market pages' app bars show of the market: whether it is open (only a summary whose
// status is "open" counts) and the "as of" label of the NEPSE index and the summary. Watches its
// sources in the region of `ctx`.
struct MarketStatusView {
  bool open = false;
  std::optional<std::string> asOf;
};
MarketStatusView watchMarketStatus(ui::BuildContext& ctx);

}  // namespace veltaro
