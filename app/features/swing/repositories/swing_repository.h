#pragma once

// The swing tool's door to the backend: the market scan, one stock's analysis and the scan
// options. Every failure reaches the caller as a SwingException whose message is ready to show.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/network/query_parameters.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/swing/models/swing_models.h"
#include "app/features/swing/models/swing_query.h"

namespace veltaro {

class VeltaroApiClient;

class SwingException : public std::runtime_error {
 public:
  explicit SwingException(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
};

// The sentence for a non-200 reply's body and status, or none when the body has no usable text.
std::optional<std::string> swingMessageFromBody(const nlohmann::json& body,
                                                std::optional<int> status);
// The text of an error for the swing screens, without a leading "Exception: ".
std::string swingErrorMessage(const std::exception_ptr& error);

// Tests replace the operations through a subclass.
class SwingRepository {
 public:
  explicit SwingRepository(std::shared_ptr<VeltaroApiClient> client);
  virtual ~SwingRepository() = default;

  virtual void scan(const SwingQuery& query, LifetimeToken owner,
                    std::function<void(Outcome<SwingScanResult>)> done);
  virtual void fetchSymbol(const std::string& symbol, std::int64_t maxBarsSince,
                           double thresholdPct, LifetimeToken owner,
                           std::function<void(Outcome<SwingAnalysis>)> done);
  virtual void fetchDiscovery(LifetimeToken owner,
                              std::function<void(Outcome<SwingDiscovery>)> done);

 private:
  // GET `path`; `done` gets the decoded body of a 200 reply or a SwingException.
  void get(const std::string& path, QueryParameters query, LifetimeToken owner,
           std::function<void(Outcome<nlohmann::json>)> done);

  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<SwingRepository>> swingRepositoryProvider;

}  // namespace veltaro
