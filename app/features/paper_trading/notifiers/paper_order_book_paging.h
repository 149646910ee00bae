#pragma once

// The completed orders of the terminal's order book, read 15 at a time as the user scrolls.
// A refresh starts again from the first page; a page that arrives after a refresh, or after the
// book is gone, is dropped. A failed read stops the paging and is kept as the error, so it is
// never shown as "no orders".

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/request_generation.h"
#include "app/features/paper_trading/repository/paper_trading_repository.h"

namespace veltaro {

class PaperOrderBookPaging {
 public:
  struct State {
    std::vector<StockTransaction> orders;  // newest first
    bool hasMore = true;
    bool loadingMore = false;
    bool firstPageLoaded = false;
    std::exception_ptr error;  // the failed read that stopped the paging
  };

  // Waits for the paper portfolio and gives its id, or none without a portfolio.
  using PortfolioWait = std::function<void(std::function<void(std::optional<std::string>)>)>;
  using PageRead =
      std::function<void(const std::string& portfolioId, std::optional<DocumentSnapshot> startAfter,
                         std::function<void(Outcome<PaperTransactionsPage>)>)>;

  PaperOrderBookPaging(PortfolioWait portfolio, PageRead read, std::function<void()> onChange);

  const State& state() const { return state_; }

  // The first page; `done` runs once it is in (or was dropped or there is no portfolio).
  void loadFirst(std::function<void()> done = {});
  // The page after the last one loaded: only when none is loading, more may follow and a page
  // has been read.
  void loadMore();
  // Back to the start (the list empties) and the first page again.
  void refresh(std::function<void()> done = {});
  // Stops every read under way: their pages are dropped.
  void cancel() { generation_.cancelAll(); }

  // Whether a list scrolled to `position` of `maxExtent` is within 200 px of its end.
  static bool nearTheEnd(double position, double maxExtent) { return position >= maxExtent - 200; }

 private:
  void changed();

  PortfolioWait portfolio_;
  PageRead read_;
  std::function<void()> onChange_;
  State state_;
  std::optional<DocumentSnapshot> cursor_;
  RequestGeneration generation_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltaro
