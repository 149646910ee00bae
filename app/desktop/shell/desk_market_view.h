#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/app_state.h"
#include "app/features/stock/models/market_index_model.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

// The market as the desktop frame shows it (top bar ticker, status bar, tray): the index list,
// its NEPSE index, whether a summary has arrived and says open, and the "as of" text.
struct DeskMarketView {
  std::vector<MarketIndexModel> indices;
  std::optional<MarketIndexModel> nepse;
  bool hasSummary = false;
  bool open = false;
  std::optional<std::string> marketStatus;
  std::optional<std::string> asOf;
};

DeskMarketView deskMarketView(const AppState<IndexListPtr>& indices,
                              const std::optional<StockMarketSummary>& summary);

// The NEPSE index of a list: key "NEPSE", or the name "NEPSE" / "NEPSE Index" in any case.
std::optional<MarketIndexModel> deskNepseIndex(const std::vector<MarketIndexModel>& indices);

}  // namespace veltaro
