#pragma once

// What the dominance tool hands the desktop dominance view: the list's state and every filter
// with the callback that changes it, all read from and written to the shared providers, so the
// phone and desktop layouts show the same choices.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/provider.h"
#include "app/features/brokers/models/broker_records.h"

namespace veltaro {

struct DeskDominanceHandover {
  bool loading = true;
  std::optional<std::string> error;
  std::optional<std::string> dateRange;
  std::vector<BrokerDominanceRow> rows;
  AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
  std::function<void(AccDistTimeframe)> onTimeframe;
  std::optional<std::string> sector;
  std::function<void(std::optional<std::string>)> onSector;
  BrokerDominanceGroup group = BrokerDominanceGroup::top5;
  std::function<void(BrokerDominanceGroup)> onGroup;
  std::optional<DominanceSide> side;
  std::function<void(std::optional<DominanceSide>)> onSide;
  DominanceRatioThreshold ratio = DominanceRatioThreshold::x2;
  std::function<void(DominanceRatioThreshold)> onRatio;
  // Fetches the current combination again; `done` runs when it has ended.
  std::function<void(std::function<void()> done)> onRefresh;
};

DeskDominanceHandover deskDominanceHandover(ProviderContainer& container);

}  // namespace veltaro
