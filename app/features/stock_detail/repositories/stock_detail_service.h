#pragma once

// The detail document of a stock (GET /api/stocks/<SYMBOL>/detail), kept per symbol.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/stock_detail/models/stock_detail.h"

namespace veltaro {

class VeltaroApiClient;

class StockDetailService {
 public:
  explicit StockDetailService(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~StockDetailService() = default;
  // The upper-cased symbol's detail; none for a 404 (silently) and for another status or a body
  // that is not an object (logged as a warning); transport failures are logged and passed on.
  virtual void getDetail(const std::string& symbol, LifetimeToken owner,
                         std::function<void(Outcome<std::optional<StockDetail>>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<StockDetailService>> stockDetailServiceProvider;

class StockDetailRecordNotifier : public ReloadingNotifier<std::optional<StockDetail>> {
 public:
  explicit StockDetailRecordNotifier(std::string symbol) : symbol_(std::move(symbol)) {}

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::optional<StockDetail>>)> done) override;

 private:
  std::string symbol_;
};

// Keeps each symbol's detail until refreshed; a reload keeps the last detail readable. (The
// stock record of the stock page is `stockDetailProvider` of the stock feature.)
extern const NotifierProviderFamily<StockDetailRecordNotifier, std::string>
    stockDetailRecordProvider;

}  // namespace veltaro
