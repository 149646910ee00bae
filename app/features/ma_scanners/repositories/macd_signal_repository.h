#pragma once

// The MACD filter's one way to the backend: the choices it offers, a scan, and a stock's MACD
// history (the indicator chart reads it too) and latest reading. Every failure reaches the
// caller as a MacdSignalException whose message is ready to show: a known backend code's
// sentence, else the backend's own message, else the filter's sentence for the status, else the
// app's sentence for a transport failure.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/ma_scanners/models/macd_signal_models.h"

namespace veltaro {

class VeltaroApiClient;

namespace macd_signal {

// A failed MACD request; what() is the sentence shown to the user.
class MacdSignalException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MacdSignalRepository {
 public:
  explicit MacdSignalRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~MacdSignalRepository() = default;

  // GET /api/macd/list.
  virtual void fetchDiscovery(LifetimeToken owner,
                              std::function<void(Outcome<MacdDiscovery>)> done);
  // GET /api/macd/scan with the query's parameters.
  virtual void scan(const MacdScanQuery& query, LifetimeToken owner,
                    std::function<void(Outcome<MacdScanResponse>)> done);
  // GET /api/macd/symbol/<SYMBOL>/series, the symbol one encoded path segment; "from" (the
  // local calendar day of `from`) only when given.
  virtual void fetchSeries(const std::string& symbol, const std::string& timeframe,
                           std::optional<std::chrono::system_clock::time_point> from,
                           LifetimeToken owner,
                           std::function<void(Outcome<MacdSeriesResponse>)> done);
  // GET /api/macd/symbol/<SYMBOL>.
  virtual void fetchSymbol(const std::string& symbol, const std::string& timeframe,
                           LifetimeToken owner,
                           std::function<void(Outcome<MacdSymbolSnapshot>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

}  // namespace macd_signal

extern const Provider<std::shared_ptr<macd_signal::MacdSignalRepository>>
    macdSignalRepositoryProvider;

}  // namespace veltaro
