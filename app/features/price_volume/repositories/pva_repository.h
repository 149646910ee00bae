#pragma once

// The price-volume scanner's one door to the backend: GET /api/pva/live/scan or /api/pva/scan
// and GET /api/pva/live/list. Every failure reaches the caller as a PvaException carrying a
// sentence ready to show: a known backend code's sentence, else "Price & Volume could not load
// right now (" with the status, else the app's sentence for a transport failure. A server text
// that is no known code is logged, not shown.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/price_volume/models/pva_models.h"

namespace veltaro {

class VeltaroApiClient;

class PvaException : public std::runtime_error {
 public:
  explicit PvaException(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
};

// A PvaException's message, else the error's text without one leading "Exception: ".
std::string pvaErrorText(const std::exception_ptr& error);

// Tests replace the operations through a subclass.
class PvaRepository {
 public:
  explicit PvaRepository(std::shared_ptr<VeltaroApiClient> client);
  virtual ~PvaRepository() = default;
  virtual void scan(const PvaQuery& query, LifetimeToken owner,
                    std::function<void(Outcome<PvaResponse>)> done);
  virtual void fetchDiscovery(LifetimeToken owner, std::function<void(Outcome<PvaDiscovery>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

// Kept for the life of the provider scope.
extern const Provider<std::shared_ptr<PvaRepository>> pvaRepositoryProvider;

}  // namespace veltaro
