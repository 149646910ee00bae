#pragma once

// The client of GET /api/stocks/<SYMBOL>/chart and the shared loader of daily, weekly or monthly
// bars keyed by symbol, timeframe and range.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/charts/models/ohlc.h"

namespace veltaro {

class VeltaroApiClient;

// A failed chart load; what() is the sentence shown to the user.
class PriceChartException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  std::string message() const { return what(); }
};

class PriceChartRepository {
 public:
  explicit PriceChartRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~PriceChartRepository() = default;

  // The bars of `symbol` (trimmed and upper-cased, sent as one path segment); `from` is sent as
  // its local calendar date. Fails with PriceChartException.
  virtual void fetchSeries(const std::string& symbol, const std::string& timeframe,
                           std::optional<std::chrono::system_clock::time_point> from,
                           std::optional<int> limit, LifetimeToken owner,
                           std::function<void(Outcome<OhlcSeries>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<PriceChartRepository>> priceChartRepositoryProvider;

// The clock that dates chart ranges (tests replace it).
using ChartClock = std::function<std::chrono::system_clock::time_point()>;
extern const Provider<ChartClock, Notify::always> chartClockProvider;

// One load per distinct request; dropped when no screen watches it; invalidating the family
// reloads every live entry.
class PriceChartNotifier : public ReloadingNotifier<OhlcSeries> {
 public:
  explicit PriceChartNotifier(PriceChartRequest request) : request_(std::move(request)) {}
  const PriceChartRequest& request() const { return request_; }

 protected:
  void fetch(LifetimeToken owner, std::function<void(Outcome<OhlcSeries>)> done) override;

 private:
  PriceChartRequest request_;
};

extern const NotifierProviderFamily<PriceChartNotifier, PriceChartRequest> priceChartProvider;

}  // namespace veltaro
