#pragma once

// Applies for one public issue with several saved MeroShare logins in one call of the backend's
// "apply_ipo" function. The call carries whole logins, so it goes only to an https or loopback
// address, and nothing of a login is logged.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_functions.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/depository/models/ipo_apply.h"

namespace veltaro {

class ApplyRepository {
 public:
  static constexpr std::chrono::milliseconds kTimeout{130'000};
  explicit ApplyRepository(std::shared_ptr<CloudFunctions> functions);

  // {"symbol", "applications": [each item's callable form, in order]}.
  static nlohmann::ordered_json payload(const std::vector<ApplyRequestItem>& items,
                                        const std::string& symbol);
  // Throws std::logic_error on a reply that is not a map and std::invalid_argument on results
  // of the wrong shape; no "results" is an empty batch.
  static ApplyBatchResult readReply(const nlohmann::json& reply);

  void apply(const std::vector<ApplyRequestItem>& items, const std::string& symbol,
             std::function<void(Outcome<ApplyBatchResult>)> done) const;

 private:
  std::shared_ptr<CloudFunctions> functions_;
};

extern const Provider<std::shared_ptr<ApplyRepository>> applyRepositoryProvider;

// The apply flow of one issue, keyed by its symbol.
class ApplyNotifier : public Notifier<ApplyState> {
 public:
  explicit ApplyNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  ApplyState build() override { return ApplyIdle{}; }
  const std::string& symbol() const { return symbol_; }
  // Ignored while a call runs; `done` once the new state is set (or at once when ignored).
  void submit(const std::vector<ApplyRequestItem>& items, std::function<void()> done = {});
  void reset() { setState(ApplyIdle{}); }

 private:
  std::string symbol_;
};

extern const NotifierProviderFamily<ApplyNotifier, std::string> applyProvider;

}  // namespace veltaro
