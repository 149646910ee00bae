#pragma once

// The Bollinger scanner's one way to the backend: the choices it offers, a scan, the live
// summary counts, a stock's latest band reading and its band history. Every failure but the
// summary's reaches the caller as a BollingerScannerException whose message is ready to show.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/bollinger_scanner/models/bollinger_scanner_models.h"

namespace veltaro {

class VeltaroApiClient;

namespace bollinger {

// A failed Bollinger request; what() is the sentence shown to the user.
class BollingerScannerException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BollingerScannerRepository {
 public:
  explicit BollingerScannerRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~BollingerScannerRepository() = default;

  // GET /api/bollinger/live/list.
  virtual void fetchDiscovery(LifetimeToken owner,
                              std::function<void(Outcome<BollingerDiscovery>)> done);
  // GET /api/bollinger/live/scan for a live query, else /api/bollinger/scan.
  virtual void scan(const BollingerScanQuery& query, LifetimeToken owner,
                    std::function<void(Outcome<BollingerScanResponse>)> done);
  // GET /api/bollinger/live/summary; none on any failure (logged, except a reply that is no
  // object).
  virtual void fetchLiveSummary(const std::string& timeframe, std::int64_t period,
                                double multiplier, LifetimeToken owner,
                                std::function<void(std::optional<BollingerLiveSummary>)> done);
  // GET /api/bollinger/symbol/<SYMBOL>, the symbol one encoded path segment.
  virtual void fetchSymbol(const std::string& symbol, const std::string& timeframe,
                           std::int64_t period, double multiplier, double proximity,
                           LifetimeToken owner,
                           std::function<void(Outcome<BollingerSymbolSnapshot>)> done);
  // GET /api/bollinger/symbol/<SYMBOL>/series from the local calendar day of `from`.
  virtual void fetchSeries(const std::string& symbol, const std::string& timeframe,
                           std::int64_t period, double multiplier, Moment from, LifetimeToken owner,
                           std::function<void(Outcome<BollingerSeriesResponse>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

}  // namespace bollinger

extern const Provider<std::shared_ptr<bollinger::BollingerScannerRepository>>
    bollingerScannerRepositoryProvider;

}  // namespace veltaro
