#pragma once

#include <compare>
#include <string>

#include "app/core/state/provider.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/desk_workspace/kit/workspace_rules.h"

namespace veltaro {

// The bars of one chart pane: one symbol (or index key) on one timeframe.
struct WsCandleKey {
  std::string symbol;
  CandleTimeframe timeframe = CandleTimeframe::oneDay;
  auto operator<=>(const WsCandleKey&) const = default;
};

// Loads the bars once after it is made (the first state is loading) and again on `load`; a
// failure keeps the bars already loaded, stale (`candleHealth`). Live prices grow the last bar at
// most once per 900 ms.
class WsCandlesNotifier : public Notifier<CandleChartState> {
 public:
  explicit WsCandlesNotifier(WsCandleKey key) : key_(std::move(key)) {}
  CandleChartState build() override;
  void load();
  void onLiveTick(const LiveTick& tick);

 private:
  WsCandleKey key_;
  WsTickGate gate_;
};

extern const NotifierProviderFamily<WsCandlesNotifier, WsCandleKey> wsCandlesProvider;

}  // namespace veltaro
