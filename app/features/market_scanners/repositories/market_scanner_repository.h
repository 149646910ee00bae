#pragma once

// The level scanners' one door to the backend: a kind's options, a scan, and one stock's levels.
// Every failure reaches the caller as a MarketScannerException whose message is ready to show.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/market_scanners/models/market_scanner_models.h"

namespace veltaro {

class VeltaroApiClient;

class MarketScannerException : public std::runtime_error {
 public:
  explicit MarketScannerException(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
};

// "/api/pivot", "/api/capitalization", "/api/fibonacci", "/api/sr".
std::string marketScannerBasePath(MarketScannerKind kind);
// The text of an error for the scanner screens, without a leading "Exception: ".
std::string marketScannerErrorText(const std::exception_ptr& error);

// Tests replace the operations through a subclass.
class MarketScannerRepository {
 public:
  explicit MarketScannerRepository(std::shared_ptr<VeltaroApiClient> client);
  virtual ~MarketScannerRepository() = default;

  virtual void fetchDiscovery(MarketScannerKind kind, LifetimeToken owner,
                              std::function<void(Outcome<MarketScannerDiscovery>)> done);
  // A live pivot query asks the live path.
  virtual void scan(MarketScannerKind kind, const MarketScannerQuery& query, LifetimeToken owner,
                    std::function<void(Outcome<MarketScannerResponse>)> done);
  // The symbol travels trimmed, upper-cased and encoded as one path segment.
  virtual void fetchSymbol(MarketScannerKind kind, const std::string& symbol,
                           const MarketScannerQuery& query, LifetimeToken owner,
                           std::function<void(Outcome<MarketSymbolDetail>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<MarketScannerRepository>> marketScannerRepositoryProvider;

}  // namespace veltaro
