#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// The depository sync into a new-style portfolio: pick a saved MeroShare login; its holdings
// become buys. `done` gets the number of transactions written after a commit, or none when the
// sheet is closed before one.
struct Pv3SyncSheet {
  static void show(ui::BuildContext& ctx, const std::string& portfolioId,
                   std::function<void(std::optional<int>)> done);
};

}  // namespace veltaro
