#pragma once

// The comparable-stock tool's way to the backend: a stock's closest peers and the session's top
// movers. Every failure reaches the caller as a ComparableException whose message is ready to
// show; a server text that is no known code is logged and the status sentence shown instead.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/comparable_stocks/models/comparable_models.h"

namespace veltaro {

class VeltaroApiClient;

namespace comparable {

class ComparableException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ComparableRepository {
 public:
  explicit ComparableRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~ComparableRepository() = default;

  // GET /api/comparable/<SYMBOL>?limit=10, the symbol one encoded path segment.
  virtual void fetchComparable(const std::string& symbol, LifetimeToken owner,
                               std::function<void(Outcome<ComparableResult>)> done);
  // GET /api/movers?count=10.
  virtual void fetchMovers(LifetimeToken owner, std::function<void(Outcome<MoversResult>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

}  // namespace comparable

extern const Provider<std::shared_ptr<comparable::ComparableRepository>>
    comparableRepositoryProvider;

}  // namespace veltaro
