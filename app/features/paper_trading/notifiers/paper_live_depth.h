#pragma once

// The trade tab's market depth kept in step with the live stock list: the depth is one read of
// the order book, so a push that moves the picked stock's row (a trade, a new high) reads the
// book again. A push while a read is under way is kept and read once that read has landed, so a
// burst of pushes costs one read at a time and the last push is never left out.

#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

class PaperLiveDepth {
 public:
  // Follows `symbol` in `container` until destroyed; the depth provider stays alive meanwhile.
  PaperLiveDepth(ProviderContainer& container, std::string symbol);
  PaperLiveDepth(const PaperLiveDepth&) = delete;
  PaperLiveDepth& operator=(const PaperLiveDepth&) = delete;

  // Reads of the book started for pushes (the first read, when the provider starts, not counted).
  int reloads() const { return reloads_; }

 private:
  void onStocks();
  // Reads the book for an owed push once no read is under way, from the main loop (never inside
  // a listener of the provider it changes).
  void settle();
  bool reading() const;

  ProviderContainer& container_;
  std::string symbol_;
  std::optional<StockModel> row_;  // the symbol's row at the last read of the book
  bool owed_ = false;              // a push moved the row since the last read began
  bool queued_ = false;            // a settle is posted
  int reloads_ = 0;
  Lifetime lifetime_;
  ProviderSubscription depth_;
  ProviderSubscription stocks_;
};

}  // namespace veltaro
