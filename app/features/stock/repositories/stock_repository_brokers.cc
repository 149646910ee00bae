// The operators' broker list on the cloud document store.

#include <limits>

#include "app/core/state/main_loop.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

namespace {

constexpr const char* kBrokers = "my_brokers";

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
        std::int64_t order = 0;
        if (!top.value().empty()) {
          const CloudJson& highest = top.value().docs.front().data;
          auto it = highest.find("order");
          if (it == highest.end() || it->is_null()) {
            order = 1;
          } else if (it->is_number_integer() && !it->is_number_unsigned()) {
            order = it->get<std::int64_t>() + 1;
          } else if (it->is_number_unsigned() &&
                     it->get<std::uint64_t>() <
                         static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            order = static_cast<std::int64_t>(it->get<std::uint64_t>()) + 1;
          } else {
            return done(
                CloudError{"failed-precondition",
                           "The broker list holds an \"order\" that is not a whole number."});
          }
        }
        data["order"] = order;
        data["createdAt"] = FieldValue::serverTimestamp();
        documents->add(kBrokers, std::move(data), [done](CloudResult<std::string> added) {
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
