#pragma once

// One period's accumulation and distribution rows read together (page 1 of each side), with the
// broker names filled in: what the heatmap and the sector-wise list condense on the device.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/brokers/models/acc_dist_response.h"

namespace veltaro {

struct BothSides {
  std::vector<AccDistEntry> entries;  // accumulation rows, then distribution rows
  std::optional<std::string> dateRange;
  // The first failed side's text; a failure is never an empty answer.
  std::optional<std::string> error;
};

// `done` runs once both sides have answered (and only while `owner` lives).
void loadBothSides(ProviderContainer& container, const AccDistQuery& query, LifetimeToken owner,
                   std::function<void(BothSides)> done);

}  // namespace veltaro
