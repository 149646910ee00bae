/*
 * Keeps each strategy as one cloud document whose id is the strategy's id. The path is worked out
 * from the current user on each call, so a change of user applies from the next call on. The id
 * travels only in the path: documentOf() strips it on the way out and strategiesOf() puts it back
 * on the way in. The cloud callbacks capture `done` and not the store, so they do not depend on
 * the store still existing.
 */
#include "app/features/services/strategy_builder/repositories/strategy_store.h"

#include "app/core/errors/message_exception.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/state/main_loop.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

namespace {

std::exception_ptr strategyStoreFailure(const std::string& message) {
  return std::make_exception_ptr(std::runtime_error(message));
}

}  // namespace

// Missing cloud services, no user and an empty uid all give nullopt, and the callers treat each of
// them as signed out.
std::optional<std::string> StrategyStore::collection() const {
  if (!services_.auth || !services_.documents) return std::nullopt;
  auto user = services_.auth->currentUser();
  if (!user || user->uid.empty()) return std::nullopt;
  return cloud_path::join({"users", user->uid, "strategies"});
}

// Callers ask for collection() first: when that succeeds and this gives nullopt, the id is what
// the path refused.
std::optional<std::string> StrategyStore::document(const std::string& id) const {
  if (!services_.auth || !services_.documents) return std::nullopt;
  auto user = services_.auth->currentUser();
  if (!user || user->uid.empty()) return std::nullopt;
  // Segment by segment: the collection's path as one segment would be refused.
  return cloud_path::join({"users", user->uid, "strategies", id});
}

std::vector<Strategy> StrategyStore::strategiesOf(const std::vector<DocumentSnapshot>& docs) {
  std::vector<Strategy> out;
  for (const DocumentSnapshot& doc : docs) {
    // Setting a string key on a JSON array or scalar throws, so data that is not an object is
    // replaced by an empty one and left for Strategy::fromJson to judge.
    nlohmann::json data = doc.data.is_object() ? doc.data : nlohmann::json::object();
    data["id"] = doc.id;
    if (auto s = Strategy::fromJson(data)) out.push_back(std::move(*s));
  }
  return out;
}

nlohmann::json StrategyStore::documentOf(const Strategy& strategy, std::int64_t nowMicros) {
  Strategy stamped = strategy;
  // An existing creation time is kept, so saving an edited strategy does not move it in the order
  // load() asks for: one created at 100 and saved again at 900 still sorts by 100.
  if (!stamped.createdAtMicros) stamped.createdAtMicros = nowMicros;
  nlohmann::json data = stamped.toJson();
  data.erase("id");
  return data;
}

void StrategyStore::load(std::function<void(Outcome<std::vector<Strategy>>)> done) {
  using Result = Outcome<std::vector<Strategy>>;
  const auto path = collection();
  if (!path) {
    postToMainLoop([done] { done(Result::success({})); });
    return;
  }
  services_.documents->query(
      Query::collection(*path).orderBy("createdAt", true), [done](CloudResult<QuerySnapshot> snap) {
        if (!snap.ok()) return done(Result::failure(strategyStoreFailure(snap.error().toString())));
        done(Result::success(strategiesOf(snap.value().docs)));
      });
}

void StrategyStore::save(const Strategy& strategy, std::function<void(Outcome<void>)> done) {
  const auto path = collection();
  const auto doc = path ? document(strategy.id) : std::nullopt;
  if (!path || !doc) {
    // The two causes get different messages, since only the first can be cured by signing in.
    const std::string why = path ? "Invalid strategy id" : kNotSignedIn;
    postToMainLoop([done, why] { done(Outcome<void>::failure(strategyStoreFailure(why))); });
    return;
  }
  // The document is replaced whole, so a field that toJson() leaves out does not survive a save.
  services_.documents->set(
      *doc, documentOf(strategy, DateTime::now().microsecondsSinceEpoch), false,
      [done](CloudStatus status) {
        if (!status.ok()) {
          return done(Outcome<void>::failure(strategyStoreFailure(status.error().toString())));
        }
        done(Outcome<void>::success());
      });
}

void StrategyStore::remove(const std::string& id, std::function<void(Outcome<void>)> done) {
  // Both paths are worked out to tell two cases apart: no collection means signed out and counts
  // as success, while a collection without a document path means a bad id and fails.
  const auto path = collection();
  const auto doc = path ? document(id) : std::nullopt;
  if (!doc) {
    // Signed out, nothing is stored here; an id no path can hold is no stored strategy.
    const bool signedOut = !path;
    // The cause is captured as a value, so a sign-in before the posted callback runs does not
    // change the answer.
    postToMainLoop([done, signedOut] {
      if (signedOut) return done(Outcome<void>::success());
      done(Outcome<void>::failure(strategyStoreFailure("Invalid strategy id")));
    });
    return;
  }
  services_.documents->remove(*doc, [done](CloudStatus status) {
    if (!status.ok()) {
      return done(Outcome<void>::failure(strategyStoreFailure(status.error().toString())));
    }
    done(Outcome<void>::success());
  });
}

const Provider<std::shared_ptr<StrategyStore>> strategyStoreProvider(
    "strategyStoreProvider",
    [](Ref& ref) { return std::make_shared<StrategyStore>(ref.read(cloudServicesProvider)); });

}  // namespace veltaro
