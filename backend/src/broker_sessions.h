#pragma once

// The broker side of every session: the floor sheet of each session (the committed trades for
// the last one, derived from the bar for earlier ones), each session's per-broker figures, and
// their sums over a run of sessions, worked out on demand and kept for later requests.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "market_data.h"

namespace veltaro::backend {

// One broker's trading in one stock over one session or a run of them; amounts in paisa, so
// sums are exact.
struct BrokerFigure {
  uint32_t company = 0;
  uint32_t broker = 0;
  int64_t buyQty = 0, sellQty = 0;
  int64_t buyPaisa = 0, sellPaisa = 0;
};
// Figures ordered by company, then broker; one entry per broker that traded the stock.
using BrokerFigures = std::vector<BrokerFigure>;

// A trade's amount in paisa (rates carry at most two decimals).
int64_t tradePaisa(const Trade& trade);

// Sums trades and figures in a dense grid of companies by broker numbers, then reads the cells
// that traded back in order.
class BrokerGrid {
 public:
  BrokerGrid(size_t companies, int maxBroker);
  void add(const Trade& trade);
  void add(const BrokerFigures& figures);
  BrokerFigures figures() const;
  // Puts the cells that traded into `out` (emptied first, its room kept) and empties the grid
  // in the same pass, ready for the next session.
  void drainInto(BrokerFigures& out);

 private:
  struct Cell {
    int64_t buyQty, sellQty, buyPaisa, sellPaisa;
  };
  Cell& at(size_t company, int broker) {
    return cells_[company * stride_ + static_cast<size_t>(broker)];
  }
  size_t stride_;
  std::vector<Cell> cells_;
};

// The floor sheet of an earlier session, derived from that session's bar: quantities that add up
// to its volume, rates from its open to its close inside its range, and brokers of which some
// accumulate or distribute a stock for three weeks at a time. Ordered by time.
std::vector<Trade> derivedSessionTrades(const MarketData& data, int bar);

// Gives the committed floor sheet (the last session's) the campaigns every derived session
// has: for some stocks one broker of those in the stock's trades takes the buying (or the
// selling) side of about half of them. Quantities, rates and times stay as they are, and no
// broker is brought into the sheet.
void leanCommittedSession(MarketData& data);

// The figures of session `bar`'s trades (the committed floor sheet for the last session).
BrokerFigures sessionFigures(const MarketData& data, int bar);

class BrokerBook {
 public:
  explicit BrokerBook(const MarketData& data);

  // Session `bar`'s floor sheet; the last session's is the committed one.
  std::shared_ptr<const std::vector<Trade>> sessionTrades(int bar) const;
  // The figures of the closed sessions `from` to `to` (bar positions, both included) summed.
  std::shared_ptr<const BrokerFigures> figuresOf(int from, int to) const;
  int maxBroker() const { return maxBroker_; }

 private:
  const MarketData& data_;
  int maxBroker_ = 0;
  mutable std::mutex mutex_;
  mutable std::map<std::pair<int, int>, std::shared_ptr<const BrokerFigures>> sums_;
  mutable std::map<int, std::shared_ptr<const std::vector<Trade>>> sheets_;
};

}  // namespace veltaro::backend
