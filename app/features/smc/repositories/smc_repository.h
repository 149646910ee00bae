#pragma once

// The smart-money hub's one door to the backend: a concept's options and a scan. Every failure
// reaches the caller as an SmcException whose message is a sentence ready to show: a known
// backend code's sentence, else the concept's own sentence for the status, else the app's
// sentence for a transport failure. A server text that is no known code is logged, not shown.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/smc/models/smc_query.h"

namespace veltaro {

class VeltaroApiClient;

class SmcException : public std::runtime_error {
 public:
  explicit SmcException(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
};

// The text of an error for the hub's screens: an SmcException's message, else the error's text
// without one leading "Exception: ".
std::string smcErrorText(const std::exception_ptr& error);

// Tests replace the operations through a subclass.
class SmcRepository {
 public:
  explicit SmcRepository(std::shared_ptr<VeltaroApiClient> client);
  virtual ~SmcRepository() = default;

  // GET apiBase/list.
  virtual void fetchDiscovery(SmcConcept kind, LifetimeToken owner,
                              std::function<void(Outcome<SmcDiscovery>)> done);
  // GET apiBase/scan with the query's parameters.
  virtual void scan(SmcConcept kind, const SmcQuery& query, LifetimeToken owner,
                    std::function<void(Outcome<SmcResponse>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<SmcRepository>> smcRepositoryProvider;

}  // namespace veltaro
