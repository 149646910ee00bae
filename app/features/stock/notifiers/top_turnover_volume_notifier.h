#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// An ordered stock list shared by every copy of the state that holds it: a live push hands the
// lists the stock worker made to each reader without copying the stocks. Never null; reads as the
// list itself.
class SharedStocks {
 public:
  SharedStocks() = default;
  explicit SharedStocks(std::shared_ptr<const std::vector<StockModel>> list);
  explicit SharedStocks(std::vector<StockModel> list);

  const std::vector<StockModel>& operator*() const { return list_ ? *list_ : none(); }
  operator const std::vector<StockModel>&() const { return **this; }  // NOLINT: reads as the list
  const std::vector<StockModel>* operator->() const { return &**this; }
  std::size_t size() const { return (**this).size(); }
  bool empty() const { return (**this).empty(); }
  const StockModel& operator[](std::size_t i) const { return (**this)[i]; }
  auto begin() const { return (**this).begin(); }
  auto end() const { return (**this).end(); }
  // Same stocks in the same order; the same shared list is equal without a look.
  bool operator==(const SharedStocks& other) const {
    return list_ == other.list_ || **this == *other;
  }

 private:
  static const std::vector<StockModel>& none();
  std::shared_ptr<const std::vector<StockModel>> list_;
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
