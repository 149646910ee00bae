#pragma once

// The operators' broker directory as it is read: the documents of "my_brokers" (which
// `StockRepository` writes) as rows in their display order, once or followed live.

#include <functional>
#include <memory>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/features/stock/models/broker_model.h"

namespace veltaro {

// Each document's id and texts (a field of another kind reads as empty), by "order" ascending,
// documents without a whole-number order after the others, then by id.
std::vector<BrokerModel> brokerRowsOfDocuments(const QuerySnapshot& documents);

// The directory as it stands, then again after every change, until the registration ends; a
// failed read reaches `onChange` as the store's error (none: "unavailable").
ListenerRegistration watchBrokerDirectory(
    const std::shared_ptr<CloudDocuments>& documents,
    std::function<void(CloudResult<std::vector<BrokerModel>>)> onChange);

}  // namespace veltaro
