#pragma once

// The line chart of one stock (GET /api/stocks/<symbol>/chart?range=...), one notifier per
// symbol holding the range in view.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/stock_detail/models/stock_chart_data.h"

namespace veltaro {

class VeltaroApiClient;

class StockChartException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StockChartService {
 public:
  explicit StockChartService(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~StockChartService() = default;
  // The range upper-cased; 1D points are labelled with clock times. A reply without a "points"
  // list, or another status, fails with a StockChartException; transport failures are logged
  // and passed on.
  virtual void getStockPriceGraph(const std::string& symbol, const std::string& range,
                                  LifetimeToken owner,
                                  std::function<void(Outcome<StockChartDataResponse>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<StockChartService>> stockChartServiceProvider;

// Loading, then a chart state; a failed load is a state without points whose `error` holds the
// failure's message. Only the newest load lands.
class StockChartNotifier : public Notifier<AsyncValue<StockChartState>> {
 public:
  explicit StockChartNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  AsyncValue<StockChartState> build() override;
  // Reloads the current range; `done` runs when the new state is set (or at once when gone).
  void refreshData(std::function<void()> done = {});
  // Switches to another range and loads it; the current range does nothing.
  void selectTimeframe(StockChartTimeframe timeframe, std::function<void()> done = {});
  StockChartTimeframe timeframe() const { return timeframe_; }

 private:
  void load(std::function<void()> done);
  std::string symbol_;
  StockChartTimeframe timeframe_ = StockChartTimeframe::d1;
  RequestGeneration generation_;
};

extern const NotifierProviderFamily<StockChartNotifier, std::string> stockChartProvider;

}  // namespace veltaro
