#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The stock list ordered by turnover, by volume and by trades (largest first).
struct TopTurnoverVolumeState {
  std::vector<StockModel> topTurnover;
  std::vector<StockModel> topVolume;
  std::vector<StockModel> topTraded;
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
