#pragma once

// Reads and writes the operators' list of tradable stocks in the document store. Writes rely on
// the store's access rules: only accounts with the operator claim may make them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/market_lists/models/tradeable_stock.h"

namespace veltaro {

class TradeableStocksRepository {
 public:
  explicit TradeableStocksRepository(std::shared_ptr<CloudDocuments> documents)
      : documents_(std::move(documents)) {}

  // The active entries, newest first.
  static Query activeQuery();

  // One read. A document that does not read is logged and left out (the others still show); a
  // failed query is a failure.
  void fetchStocks(std::function<void(Outcome<std::vector<TradeableStock>>)> done);
  // A new active entry with the stock's symbol and note, made by `uid`, stamped by the server.
  void add(const TradeableStock& stock, const std::string& uid,
           std::function<void(Outcome<void>)> done);
  // New symbol and note for the entry of the stock's id, stamped by the server.
  void update(const TradeableStock& stock, std::function<void(Outcome<void>)> done);
  // Marks the entry inactive; the document stays.
  void deactivate(const std::string& id, std::function<void(Outcome<void>)> done);

 private:
  std::shared_ptr<CloudDocuments> documents_;
};

extern const Provider<std::shared_ptr<TradeableStocksRepository>> tradeableStocksRepositoryProvider;

}  // namespace veltaro
