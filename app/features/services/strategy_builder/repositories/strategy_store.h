#pragma once

// The user's rule strategies in the documents of `users/{uid}/strategies`. Every callback runs
// on the main loop. Signed out: the list is empty, a delete does nothing and a save fails with
// "not_signed_in".

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/services/strategy_builder/models/strategy_models.h"

namespace veltaro {

class StrategyStore {
 public:
  static constexpr const char* kNotSignedIn = "not_signed_in";

  explicit StrategyStore(CloudServices services) : services_(std::move(services)) {}
  virtual ~StrategyStore() = default;

  // Newest first; an unreadable document is left out.
  virtual void load(std::function<void(Outcome<std::vector<Strategy>>)> done);
  // Replaces the whole document under the strategy's id, stamped with its `createdAt` (now when
  // it has none).
  virtual void save(const Strategy& strategy, std::function<void(Outcome<void>)> done);
  virtual void remove(const std::string& id, std::function<void(Outcome<void>)> done);

  // The strategies of a query's documents, in order, each under its document id.
  static std::vector<Strategy> strategiesOf(const std::vector<DocumentSnapshot>& docs);
  // The stored form of a strategy: its JSON without "id", always with "createdAt".
  static nlohmann::json documentOf(const Strategy& strategy, std::int64_t nowMicros);

 private:
  std::optional<std::string> collection() const;
  // The path of the signed-in user's strategy `id`; none signed out or for an id no path holds.
  std::optional<std::string> document(const std::string& id) const;
  CloudServices services_;
};

extern const Provider<std::shared_ptr<StrategyStore>> strategyStoreProvider;

}  // namespace veltaro
