// The operators' broker list on the cloud document store.

#include <algorithm>
#include <limits>
#include <optional>

#include "app/core/state/main_loop.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

namespace {

constexpr const char* kBrokers = "my_brokers";
// The order the next added broker takes ("nextOrder"), kept apart from the list so that reading
// the list never shows it.
constexpr const char* kOrderCounter = "app_config/my_brokers";

void answerLater(CloudStatusCallback done, CloudStatus status) {
  postToMainLoop([done = std::move(done), status = std::move(status)] { done(status); });
}

CloudError noStore() {
  return {"unavailable", "The cloud document store is not available."};
}

// The broker's document path; none when the id cannot name a document.
std::optional<std::string> brokerPath(const std::string& id) {
  return cloud_path::join({kBrokers, id});
}

CloudError badId() {
  return {"invalid-argument", "The broker id is not a valid document id."};
}

// A stored whole number that fits an int64 (a stored number reads back unsigned when it is not
// negative); none for anything else.
std::optional<std::int64_t> orderNumberOf(const CloudJson& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned() &&
      value.get<std::uint64_t>() <=
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  }
  return std::nullopt;
}

// One past a stored broker's "order" (a missing one counts as 0); none when it is not a whole
// number, or the largest.
std::optional<std::int64_t> orderAfter(const CloudJson& broker) {
  auto it = broker.find("order");
  if (it == broker.end() || it->is_null()) return 1;
  const std::optional<std::int64_t> order = orderNumberOf(*it);
  if (!order || *order == std::numeric_limits<std::int64_t>::max()) return std::nullopt;
  return *order + 1;
}

CloudJson brokerTexts(const BrokerModel& b) {
  return {{"name", b.name},       {"email", b.email},
          {"phone", b.phone},     {"brokerCode", b.brokerCode},
          {"address", b.address}, {"website", b.website}};
}

}  // namespace

void StockRepository::addBroker(const BrokerModel& broker, CloudStatusCallback done) {
  if (!documents_) return answerLater(std::move(done), noStore());
  std::shared_ptr<CloudDocuments> documents = documents_;
  CloudJson data = brokerTexts(broker);
  documents->query(
      Query::collection(kBrokers).orderBy("order", true).limit(1),
      [documents, data = std::move(data),
       done = std::move(done)](CloudResult<QuerySnapshot> top) mutable {
        if (!top) return done(top.error());
        std::optional<std::int64_t> pastHighest =
            top.value().empty() ? 0 : orderAfter(top.value().docs.front().data);
        if (!pastHighest) {
          return done(CloudError{"failed-precondition",
                                 "The broker list holds an \"order\" that is not a whole number."});
        }
        auto path = brokerPath(documents->newDocumentId());
        if (!path) return done(badId());
        data["createdAt"] = FieldValue::serverTimestamp();
        // The order is taken from the list's counter inside the transaction, so two adds at
        // once (from two windows or two computers) never get the same one; the highest stored
        // order still counts, for a list written before its counter was kept.
        documents->runTransaction(
            [path = *path, data = std::move(data),
             pastHighest = *pastHighest](Transaction& tx) -> CloudResult<CloudJson> {
              auto counter = tx.get(kOrderCounter);
              if (!counter) return counter.error();
              std::int64_t order = pastHighest;
              const CloudJson& kept = counter.value().data;
              if (auto it = kept.find("nextOrder"); it != kept.end()) {
                order = std::max(order, orderNumberOf(*it).value_or(order));
              }
              if (order == std::numeric_limits<std::int64_t>::max()) {
                return CloudError{"failed-precondition", "The broker list has no order left."};
              }
              // A hosted store runs the body again after a clash: `data` stays as it was.
              CloudJson document = data;
              document["order"] = order;
              tx.set(path, std::move(document));
              tx.set(kOrderCounter, {{"nextOrder", order + 1}}, true);
              return CloudJson(order);
            },
            [done](CloudResult<CloudJson> added) {
              if (!added) return done(added.error());
              done(CloudDone{});
            });
      });
}

void StockRepository::updateBroker(const BrokerModel& broker, CloudStatusCallback done) {
  // An edit that would write nothing is not reported as done.
  if (!broker.id) {
    return answerLater(std::move(done),
                       CloudError{"invalid-argument", "The broker has no id: nothing was saved."});
  }
  if (!documents_) return answerLater(std::move(done), noStore());
  auto path = brokerPath(*broker.id);
  if (!path) return answerLater(std::move(done), badId());
  CloudJson fields = brokerTexts(broker);
  fields["updatedAt"] = FieldValue::serverTimestamp();
  documents_->update(*path, std::move(fields), std::move(done));
}

void StockRepository::deleteBroker(const std::string& id, CloudStatusCallback done) {
  if (!documents_) return answerLater(std::move(done), noStore());
  auto path = brokerPath(id);
  if (!path) return answerLater(std::move(done), badId());
  documents_->remove(*path, std::move(done));
}

void StockRepository::reorderBrokers(const std::vector<BrokerModel>& brokers,
                                     CloudStatusCallback done) {
  if (!documents_) return answerLater(std::move(done), noStore());
  WriteBatch batch;
  for (std::size_t i = 0; i < brokers.size(); ++i) {
    if (!brokers[i].id) continue;
    auto path = brokerPath(*brokers[i].id);
    if (!path) return answerLater(std::move(done), badId());
    batch.update(*path, {{"order", static_cast<std::int64_t>(i)}});
  }
  documents_->commit(batch, std::move(done));
}

}  // namespace veltaro
