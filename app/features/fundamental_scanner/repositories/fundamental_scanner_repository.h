#pragma once

// The fundamental scanner's one way to the backend: the choices it offers, a scan and one
// company's latest fundamentals. Every failure reaches the caller as a
// FundamentalScannerException whose message is ready to show: a known error code's sentence,
// else the could-not-load sentence with the status, else the app's sentence for a transport
// failure. A server text that is no known code is logged, not shown.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/fundamental_scanner/models/fundamental_models.h"

namespace veltaro {

class VeltaroApiClient;

namespace fundamental {

// A failed fundamental request; what() is the sentence shown to the user.
class FundamentalScannerException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FundamentalScannerRepository {
 public:
  explicit FundamentalScannerRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~FundamentalScannerRepository() = default;

  // GET /api/fundamental/list.
  virtual void fetchDiscovery(LifetimeToken owner,
                              std::function<void(Outcome<FundamentalDiscovery>)> done);
  // GET /api/fundamental/scan with the query's parameters.
  virtual void scan(const FundamentalScanQuery& query, const FundamentalDiscovery& discovery,
                    LifetimeToken owner,
                    std::function<void(Outcome<FundamentalScanResponse>)> done);
  // GET /api/fundamental/symbol/<SYMBOL>, the symbol one encoded path segment.
  virtual void fetchSymbol(const std::string& symbol, LifetimeToken owner,
                           std::function<void(Outcome<FundamentalStock>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

}  // namespace fundamental

extern const Provider<std::shared_ptr<fundamental::FundamentalScannerRepository>>
    fundamentalScannerRepositoryProvider;

}  // namespace veltaro
