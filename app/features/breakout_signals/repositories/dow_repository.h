#pragma once

// The breakout scanner's backend: each kind's discovery ("/list": defaults, sectors, sort keys)
// and its scan ("/scan"). Failures arrive as a DowException whose message is the sentence to
// show.

#include <functional>
#include <memory>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/breakout_signals/models/dow_scan.h"

namespace veltaro {

class VeltaroApiClient;

class DowRepository {
 public:
  explicit DowRepository(std::shared_ptr<VeltaroApiClient> client) : client_(std::move(client)) {}
  virtual ~DowRepository() = default;

  virtual void fetchDiscovery(DowKind kind, LifetimeToken owner,
                              std::function<void(Outcome<DowDiscovery>)> done);
  virtual void scan(DowKind kind, const DowQuery& query, LifetimeToken owner,
                    std::function<void(Outcome<DowResponse>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<DowRepository>> dowRepositoryProvider;

}  // namespace veltaro
