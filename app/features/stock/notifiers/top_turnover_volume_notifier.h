#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/utils/ordered_view.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// An ordered stock list shared by every copy of the state that holds it: a live push hands each
// reader the orders the stock worker made, over the list they index, without copying the stocks.
// Reads as the stocks in that order; empty by default.
class SharedStocks : public OrderedView<StockModel> {
 public:
  SharedStocks() = default;
  explicit SharedStocks(OrderedView<StockModel> stocks);
  explicit SharedStocks(std::vector<StockModel> list);

  // Same stocks in the same order; the same list in the same order is equal without a look.
  bool operator==(const SharedStocks& other) const { return sameRecords(other); }
};

// The stock list ordered by turnover, by volume and by trades (largest first).
struct TopTurnoverVolumeState {
  SharedStocks topTurnover;
  SharedStocks topVolume;
  SharedStocks topTraded;
  bool isLoading = false;
  std::optional<std::string> error;
  bool operator==(const TopTurnoverVolumeState&) const = default;
  std::string toString() const;
};

TopTurnoverVolumeState topTurnoverVolumeFrom(const std::vector<StockModel>* stocks, bool isLoading,
                                             const std::optional<std::string>& error);

extern const Provider<TopTurnoverVolumeState> topTurnoverVolumeProvider;
extern const Provider<std::vector<StockModel>> filteredTopTurnoverProvider;
extern const Provider<std::vector<StockModel>> filteredTopVolumeProvider;

}  // namespace veltaro
