#pragma once

// The price history of a symbol (a stock or an index key) from GET /udf/history.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/charts/models/candle.h"

namespace veltaro {

class VeltaroApiClient;

class UdfChartRepository {
 public:
  using Clock = std::function<CandleClock::time_point()>;
  explicit UdfChartRepository(std::shared_ptr<VeltaroApiClient> client, Clock now = nullptr);
  virtual ~UdfChartRepository() = default;

  // The bars of `timeframe` up to now. A transport failure is a CandleChartException with the
  // user's sentence; an unusable reply (another status, a body that is not an object) is an empty
  // series; a numeric text that does not parse fails the load.
  virtual void fetchCandles(const std::string& symbol, CandleTimeframe timeframe,
                            std::optional<int> countback, LifetimeToken owner,
                            std::function<void(Outcome<CandleSeries>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
  Clock now_;
};

extern const Provider<std::shared_ptr<UdfChartRepository>> udfChartRepositoryProvider;

}  // namespace veltaro
