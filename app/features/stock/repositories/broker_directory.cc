/*
 * Turns the documents of one cloud collection into sorted broker rows and passes them to a
 * callback. `watchBrokerDirectory` registers the listener, and each snapshot it delivers is
 * converted whole by `brokerRowsOfDocuments`, so the callback gets a full list rather than a
 * change. Errors arrive through the same callback.
 */
#include "app/features/stock/repositories/broker_directory.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "app/core/state/main_loop.h"

namespace veltaro {

namespace {

// A stored whole number, none for anything else.
std::optional<std::int64_t> directoryOrder(const CloudJson& data) {
  auto it = data.find("order");
  if (it == data.end() || !it->is_number_integer()) return std::nullopt;
  // An unsigned value above the signed maximum would turn negative in the conversion below and
  // sort first, so it counts as no order.
  if (it->is_number_unsigned() &&
      it->get<std::uint64_t>() >
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return std::nullopt;
  return it->get<std::int64_t>();
}

}  // namespace

std::vector<BrokerModel> brokerRowsOfDocuments(const QuerySnapshot& documents) {
  struct Row {
    BrokerModel broker;
    // Kept apart from the number, so a stored order equal to the model's default still counts as
    // ordered.
    bool ordered = false;
  };
  std::vector<Row> rows;
  for (const DocumentSnapshot& doc : documents.docs) {
    Row row;
    const CloudJson& data = doc.data;
    if (data.is_object()) {
      for (auto [key, member] : {std::pair{"name", &BrokerModel::name},
                                 {"brokerCode", &BrokerModel::brokerCode},
                                 {"email", &BrokerModel::email},
                                 {"phone", &BrokerModel::phone},
                                 {"address", &BrokerModel::address},
                                 {"website", &BrokerModel::website}}) {
        auto it = data.find(key);
        if (it != data.end() && it->is_string()) row.broker.*member = it->get<std::string>();
      }
      if (auto order = directoryOrder(data)) {
        row.broker.order = *order;
        row.ordered = true;
      }
    }
    // Set outside the object check: a document whose data is not an object still gives a row, with
    // just its id.
    row.broker.id = doc.id;
    rows.push_back(std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    // Orders 2, none, 1 come out as 1, 2, none. Rows without an order share the model's default,
    // so the id decides among them.
    if (a.ordered != b.ordered) return a.ordered;
    if (a.broker.order != b.broker.order) return a.broker.order < b.broker.order;
    return a.broker.id < b.broker.id;
  });
  std::vector<BrokerModel> out;
  out.reserve(rows.size());
  for (auto& r : rows) out.push_back(std::move(r.broker));
  return out;
}

ListenerRegistration watchBrokerDirectory(
    const std::shared_ptr<CloudDocuments>& documents,
    std::function<void(CloudResult<std::vector<BrokerModel>>)> onChange) {
  if (!documents) {
    // Posted rather than called here, so the caller has its registration before the error arrives.
    // The empty registration does not cancel this post.
    postToMainLoop([onChange] {
      onChange(CloudError{"unavailable", "The cloud document store is not available."});
    });
    return {};
  }
  return documents->listen(Query::collection("my_brokers"),
                           [onChange](CloudResult<QuerySnapshot> result) {
                             if (!result) return onChange(result.error());
                             onChange(brokerRowsOfDocuments(result.value()));
                           });
}

}  // namespace veltaro
