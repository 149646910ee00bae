#pragma once

// Reads pages of bulk deals (the day's large block trades) from /api/bulk-transactions. A failed
// request reaches the callback as a StockBrokerDataError whose text is ready to show; a reply
// with a bad status as a MessageException, shown in its text form.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/brokers/models/bulk_deals.h"

namespace veltaro {

class VeltaroApiClient;

// Tests replace the operation through a subclass.
class BulkTransactionsRepository {
 public:
  explicit BulkTransactionsRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~BulkTransactionsRepository() = default;

  // One page of bulk deals; `symbol` and `date` (yyyy-MM-dd) are sent only when not empty.
  virtual void fetchBulkTransactions(std::int64_t page, std::int64_t size,
                                     const std::string& symbol, const std::string& date,
                                     LifetimeToken owner,
                                     std::function<void(Outcome<BulkTransactionsResult>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<BulkTransactionsRepository>>
    bulkTransactionsRepositoryProvider;

}  // namespace veltaro
