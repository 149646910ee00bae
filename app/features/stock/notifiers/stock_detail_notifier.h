#pragma once

#include <optional>
#include <string>

#include "app/core/state/app_state.h"
#include "app/core/state/provider.h"
#include "app/core/state/refresh_health.h"
#include "app/core/state/request_generation.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// One stock by symbol for the stock page: success with the stock, success with none when the
// backend does not list it, or error when the first read failed. A refresh over a shown record
// keeps it (no loading state); a failed one keeps it too and marks it stale
// (`stockDetailHealthProvider`) until the next good read.
class StockDetailNotifier : public Notifier<AppState<std::optional<StockModel>>> {
 public:
  explicit StockDetailNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  AppState<std::optional<StockModel>> build() override;
  void refresh(const std::string& symbol);

 private:
  void fetchStockDetail(const std::string& symbol);
  std::string symbol_;
};

extern const NotifierProviderFamily<StockDetailNotifier, std::string> stockDetailProvider;

// Whether the record of one symbol shown on the stock page is current.
class StockDetailHealthNotifier : public RefreshHealthNotifier {
 public:
  explicit StockDetailHealthNotifier(const std::string&) {}
};
extern const NotifierProviderFamily<StockDetailHealthNotifier, std::string>
    stockDetailHealthProvider;

}  // namespace veltaro
