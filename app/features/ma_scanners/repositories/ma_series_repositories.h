#pragma once

// The moving-average (EMA/SMA) scanners' way to the backend: the crossover scanner's scan, filter
// list, a stock's latest reading and its history (which the indicator chart reads too). The MACD
// history is the MACD filter's (app/features/macd_signal).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/json_values.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/ma_scanners/models/ema_sma_scanner_models.h"

namespace veltaro {

class VeltaroApiClient;

namespace ma_scanners {

class EmaScannerException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One dated pair of averages, on the calendar day its stamp writes (in its own zone).
struct EmaSeriesPoint {
  Day date{};
  std::optional<double> close;
  std::optional<double> fast;  // "fast", else "fastMa"
  std::optional<double> slow;  // "slow", else "slowMa"
  bool operator==(const EmaSeriesPoint&) const = default;
};

struct EmaSeriesResponse {
  std::string symbol;     // upper-cased
  std::string indicator;  // lower-cased
  int fast = 0;
  int slow = 0;
  std::string timeframe;
  std::vector<EmaSeriesPoint> series;  // points without a date are dropped
  static EmaSeriesResponse fromJson(const nlohmann::json& map);
  bool operator==(const EmaSeriesResponse&) const = default;
};

class EmaScannerRepository {
 public:
  explicit EmaScannerRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~EmaScannerRepository() = default;
  // GET /api/ema/symbol/<SYMBOL>/series; `timeframe` is sent as it comes.
  virtual void fetchSeries(const std::string& symbol, const std::string& indicator, int fast,
                           int slow, const std::string& timeframe,
                           std::optional<std::chrono::system_clock::time_point> from,
                           LifetimeToken owner,
                           std::function<void(Outcome<EmaSeriesResponse>)> done);
  // GET /api/ema/scan with the query's parameters.
  virtual void scan(const ema_sma_scanner::EmaScanQuery& query, LifetimeToken owner,
                    std::function<void(Outcome<ema_sma_scanner::EmaScanResponse>)> done);
  // GET /api/ema/list: the presets, kinds, timeframes, sectors and period bounds offered.
  virtual void fetchDiscovery(LifetimeToken owner,
                              std::function<void(Outcome<ema_sma_scanner::EmaDiscovery>)> done);
  // GET /api/ema/symbol/<SYMBOL>, the symbol one encoded path segment.
  virtual void fetchSymbol(const std::string& symbol, const std::string& indicator, int fast,
                           int slow, const std::string& timeframe, LifetimeToken owner,
                           std::function<void(Outcome<ema_sma_scanner::EmaSymbolSnapshot>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

}  // namespace ma_scanners

extern const Provider<std::shared_ptr<ma_scanners::EmaScannerRepository>>
    emaScannerRepositoryProvider;

}  // namespace veltaro
