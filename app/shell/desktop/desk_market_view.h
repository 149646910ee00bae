#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/state/app_state.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/stock/models/market_index_model.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

// The market as the desktop frame shows it (top bar ticker, status bar, tray): the index list,
// its NEPSE index, the last market summary (none until the first one), whether it says open, and
// the "as of" text.
struct DeskMarketView {
  // The index list as the stock hub shares it (none until the first one): read, never copied,
  // at each push.
  IndexListPtr indexList;
  std::optional<MarketIndexModel> nepse;
  std::optional<MarketSummary> summary;
  bool open = false;
  std::optional<std::string> asOf;

  bool hasSummary() const { return summary.has_value(); }
  const std::vector<MarketIndexModel>& indices() const {
    static const std::vector<MarketIndexModel> none;
    return indexList ? *indexList : none;
  }
};

DeskMarketView deskMarketView(const AppState<IndexListPtr>& indices,
                              const std::optional<MarketSummary>& summary);

}  // namespace veltaro
