#include "app/features/brokers/models/desk_handovers.h"

namespace veltaro {

std::optional<std::string> deskPeriodDates(ProviderContainer* container,
                                           AccDistTimeframe timeframe) {
  if (container == nullptr) return std::nullopt;
  const std::string range =
      accDistDateRangeText(container->read(accDistDateRangeProvider(timeframe)));
  if (range.empty()) return std::nullopt;
  return range;
}

BrokerFlow brokerFlowOfTab(int tab) {
  return tab == 1 ? BrokerFlow::holding : tab == 2 ? BrokerFlow::sell : BrokerFlow::buy;
}

DeskPaneSectionSpec deskTimeframeSection(AccDistTimeframe timeframe,
                                         std::function<void(AccDistTimeframe)> onPick) {
  return {.kind = DeskPaneSectionSpec::Kind::timeframe,
          .title = "Timeframe",
          .timeframe = timeframe,
          .onTimeframe = std::move(onPick)};
}

DeskBrokerLists deskBrokerLists(std::string title, std::string icon, const std::string& dateRange,
                                const BrokerAnalysisState& state, int tab, bool loaded) {
  const std::vector<BrokerStockEntry>* lists[] = {&state.topBuyStocks, &state.topHoldingStocks,
                                                  &state.topSellStocks};
  DeskBrokerLists out;
  out.tool.title = std::move(title);
  out.tool.icon = std::move(icon);
  if (!dateRange.empty()) out.tool.dateRange = dateRange;
  for (int i = 0; i < 3; ++i) {
    if (loaded) out.counts[i] = lists[i]->size();
  }
  out.tool.flow = brokerFlowOfTab(tab);
  out.tool.rows = *lists[tab == 1 || tab == 2 ? tab : 0];
  out.tool.isLoading = state.isLoading;
  out.tool.error = state.error;
  return out;
}

}  // namespace veltaro
