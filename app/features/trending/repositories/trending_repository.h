#pragma once

// The trending list's one door to the backend: GET /api/trending and GET /api/trending/list.
// Every failure of the list reaches the caller as a TrendingException carrying a sentence ready
// to show: a known backend code's sentence, else "Trending stocks could not load right now (" with
// the status, else the app's sentence for a transport failure. A server text that is no known
// code is logged, not shown. The discovery never fails: the built-in one stands in.

#include <functional>
#include <memory>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/trending/models/trending_models.h"

namespace veltaro {

class VeltaroApiClient;

// The sentence of an error for the trending screens: a TrendingException's message, else the
// error's text without one leading "Exception: ".
std::string trendingErrorText(const std::exception_ptr& error);

// Tests replace the operations through a subclass.
class TrendingRepository {
 public:
  explicit TrendingRepository(std::shared_ptr<VeltaroApiClient> client);
  virtual ~TrendingRepository() = default;

  virtual void fetchTrending(const TrendingQuery& query, LifetimeToken owner,
                             std::function<void(Outcome<TrendingResponse>)> done);
  // Always succeeds: a failure or a body that is no object gives TrendingDiscovery::builtIn().
  virtual void fetchDiscovery(LifetimeToken owner, std::function<void(TrendingDiscovery)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

// Kept for the life of the provider scope.
extern const Provider<std::shared_ptr<TrendingRepository>> trendingRepositoryProvider;

}  // namespace veltaro
