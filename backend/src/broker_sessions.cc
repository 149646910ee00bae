/*
 * Produces the trades of past sessions from their price bars and adds trades up into figures per
 * stock and broker. Past trades are not stored: derivedSessionTrades rebuilds them from seeds made
 * of stock and bar, so the same data gives the same sheet each time. The last session is the
 * exception and uses the trades held in MarketData. BrokerGrid does the adding in whole paisa, and
 * BrokerBook keeps recent sheets and sums behind one mutex.
 */
#include "broker_sessions.h"

#include <algorithm>
#include <cmath>

namespace veltaro::backend {

namespace {

// splitmix64: a small generator whose stream is fixed by its seed.
struct Draw {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // The top 53 bits divided by 2^53, which a double holds exactly, so the result is at least 0 and
  // below 1.
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  size_t below(size_t n) { return static_cast<size_t>(next() % n); }
};

// The salt gives each use its own stream for the same stock and bar, so campaign draws do not
// shift trade draws.
uint64_t seedOf(uint64_t a, uint64_t b, uint64_t salt) {
  Draw d{a * 0x100000001b3ull ^ (b << 20) ^ salt};
  return d.next();
}

// Rates tick by 0.1 from 100 up and by 0.01 below.
double onTick(double price) {
  return price < 100 ? std::round(price * 100) / 100 : std::round(price * 10) / 10;
}

constexpr int kMaxTradesPerStock = 48;
constexpr int kCampaignSessions = 15;  // three weeks of five sessions

// The broker that accumulates (side 0) or distributes (side 1) a stock over one three-week
// window, or none (side -1) in windows without one.
struct Campaign {
  int broker = 0;
  int side = -1;
};
Campaign campaignOf(const MarketData& data, size_t company, int bar) {
  // Bars 0 to 14 share a seed, 15 to 29 the next, so the broker and side hold for a whole window.
  // Of the five kinds, 0 and 1 accumulate, 2 distributes, 3 and 4 mean no campaign.
  Draw d{seedOf(company, static_cast<uint64_t>(bar / kCampaignSessions), 0xca3a16u)};
  const uint64_t kind = d.next() % 5;
  if (kind >= 3 || data.brokers.empty()) return {};
  return {data.brokers[d.below(data.brokers.size())].number, kind == 2 ? 1 : 0};
}

}  // namespace

int64_t tradePaisa(const Trade& trade) {
  // Rounded by hand: llround costs more than the rest of summing a trade.
  const double paisa = trade.rate * 100;
  // The cast drops the fraction, so half is added away from zero first. Whole paisa make sums
  // exact in whatever order trades are added.
  return trade.quantity * static_cast<int64_t>(paisa < 0 ? paisa - 0.5 : paisa + 0.5);
}

// Broker numbers index a row directly, hence the extra slot for number maxBroker itself. cells_ is
// sized from stride_, so stride_ must be declared before it in the class.
BrokerGrid::BrokerGrid(size_t companies, int maxBroker)
    : stride_(static_cast<size_t>(maxBroker) + 1), cells_(companies * stride_, Cell{0, 0, 0, 0}) {}

void BrokerGrid::add(const Trade& t) {
  const int64_t paisa = tradePaisa(t);
  Cell& buyer = at(t.company, t.buyer);
  buyer.buyQty += t.quantity;
  buyer.buyPaisa += paisa;
  Cell& seller = at(t.company, t.seller);
  seller.sellQty += t.quantity;
  seller.sellPaisa += paisa;
}

void BrokerGrid::add(const BrokerFigures& figures) {
  for (const BrokerFigure& f : figures) {
    Cell& c = at(f.company, static_cast<int>(f.broker));
    c.buyQty += f.buyQty;
    c.sellQty += f.sellQty;
    c.buyPaisa += f.buyPaisa;
    c.sellPaisa += f.sellPaisa;
  }
}

BrokerFigures BrokerGrid::figures() const {
  BrokerFigures out;
  out.reserve(cells_.size() / 4);
  for (size_t i = 0; i < cells_.size(); ++i) {
    const Cell& c = cells_[i];
    if (c.buyQty == 0 && c.sellQty == 0) continue;
    // Undoes the cell position: with a stride of 100, cell 258 is stock 2, broker 58. The output
    // is therefore ordered by stock, then broker.
    out.push_back({static_cast<uint32_t>(i / stride_), static_cast<uint32_t>(i % stride_), c.buyQty,
                   c.sellQty, c.buyPaisa, c.sellPaisa});
  }
  return out;
}

void BrokerGrid::drainInto(BrokerFigures& out) {
  out.clear();
  for (size_t i = 0; i < cells_.size(); ++i) {
    Cell& c = cells_[i];
    if (c.buyQty == 0 && c.sellQty == 0) continue;
    out.push_back({static_cast<uint32_t>(i / stride_), static_cast<uint32_t>(i % stride_), c.buyQty,
                   c.sellQty, c.buyPaisa, c.sellPaisa});
    // Clearing each used cell leaves the grid empty for the next session without a new allocation.
    c = Cell{0, 0, 0, 0};
  }
}

std::vector<Trade> derivedSessionTrades(const MarketData& data, int bar) {
  std::vector<Trade> out;
  const size_t brokers = data.brokers.size();
  if (brokers < 2) return out;
  for (size_t c = 0; c < data.companies.size(); ++c) {
    const Bar& b = data.stockBars[c][static_cast<size_t>(bar)];
    if (b.volume <= 0) continue;
    Draw d{seedOf(c, static_cast<uint64_t>(bar), 0xf100u)};
    const int count =
        static_cast<int>(std::clamp<int64_t>(std::min(b.trades, b.volume), 1, kMaxTradesPerStock));
    // Quantities in proportion to skewed weights, adding up to the bar's volume.
    std::vector<double> weights(static_cast<size_t>(count));
    double total = 0;
    for (double& w : weights) {
      const double u = d.unit();
      w = 0.2 + 3 * u * u;
      total += w;
    }
    std::vector<int64_t> quantities(static_cast<size_t>(count));
    int64_t given = 0;
    for (size_t i = 0; i < quantities.size(); ++i) {
      quantities[i] = static_cast<int64_t>(static_cast<double>(b.volume) * weights[i] / total);
      given += quantities[i];
    }
    // Truncation leaves units over, handed out one by one from the front: volume 10 over three
    // equal weights gives 3, 3, 3, then 4, 3, 3.
    for (size_t i = 0; given < b.volume; i = (i + 1) % quantities.size(), ++given) ++quantities[i];
    // Times through the session, and rates from the open to the close inside the range, the
    // high and the low each met once.
    std::vector<int> seconds(static_cast<size_t>(count));
    for (int& s : seconds) s = 5 + static_cast<int>(d.below(4 * 3600 - 5));
    std::sort(seconds.begin(), seconds.end());
    const size_t highAt = count >= 4 ? 1 + d.below(static_cast<size_t>(count - 2)) : 0;
    size_t lowAt = count >= 4 ? 1 + d.below(static_cast<size_t>(count - 2)) : 0;
    // Moves the low to the next inner position, wrapping round: with 10 trades, 3 goes to 4 and 8
    // goes to 1. The first and last trade stay free for the open and close.
    if (lowAt == highAt) lowAt = count >= 4 ? (highAt % static_cast<size_t>(count - 2)) + 1 : 0;
    const Campaign campaign = campaignOf(data, c, bar);
    for (int i = 0; i < count; ++i) {
      const size_t k = static_cast<size_t>(i);
      // A small weight can end with no units: volume 4 over weights 3.2, 0.2, 0.2, 0.2 gives 4, 0,
      // 0, 0.
      if (quantities[k] == 0) continue;
      double rate;
      if (i == 0) {
        rate = b.open;
      } else if (i == count - 1) {
        rate = b.close;
      } else if (count >= 4 && k == highAt) {
        rate = b.high;
      } else if (count >= 4 && k == lowAt) {
        rate = b.low;
      } else {
        const double along = static_cast<double>(i) / (count - 1);
        const double mid = b.open + (b.close - b.open) * along;
        rate = std::clamp(mid + (d.unit() - 0.5) * 0.6 * (b.high - b.low), b.low, b.high);
      }
      Trade t;
      t.second = seconds[k];
      t.company = c;
      t.quantity = quantities[k];
      t.rate = onTick(rate);
      t.buyer = data.brokers[d.below(brokers)].number;
      t.seller = data.brokers[d.below(brokers)].number;
      if (campaign.side >= 0 && d.unit() < 0.5) {
        (campaign.side == 0 ? t.buyer : t.seller) = campaign.broker;
      }
      // Redraws the side opposite the campaign's, so its broker keeps the trade. The loop ends
      // only if two brokers have different numbers.
      while (t.seller == t.buyer) {
        int& other = campaign.side == 1 ? t.buyer : t.seller;
        other = data.brokers[d.below(brokers)].number;
      }
      out.push_back(t);
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const Trade& a, const Trade& b) {
    return a.second != b.second ? a.second < b.second : a.company < b.company;
  });
  // Numbered after the sort, so ids rise with time; bar 0 starts at 1,000,001 and bar 1 at
  // 2,000,001.
  const int64_t base = (static_cast<int64_t>(bar) + 1) * 1'000'000;
  for (size_t i = 0; i < out.size(); ++i) out[i].contractId = base + static_cast<int64_t>(i) + 1;
  return out;
}

// Rewrites buyers and sellers of the last session in place, leaving quantities and rates alone. It
// has to run before BrokerBook::sessionTrades keeps a copy of that session.
void leanCommittedSession(MarketData& data) {
  const int bar = data.sessions - 1;
  for (size_t c = 0; c < data.tradesOf.size(); ++c) {
    const std::vector<size_t>& sheet = data.tradesOf[c];
    if (sheet.size() < 2) continue;
    // The same odds as a derived session's: a buyer in two windows of five, a seller in one.
    Draw d{seedOf(c, static_cast<uint64_t>(bar), 0x1ea7u)};
    const uint64_t kind = d.next() % 5;
    if (kind >= 3) continue;
    const bool buys = kind < 2;
    const Trade& picked = data.trades[sheet[d.below(sheet.size())]];
    const int broker = buys ? picked.buyer : picked.seller;
    for (size_t i : sheet) {
      Trade& t = data.trades[i];
      if (d.unit() >= 0.5) continue;
      int& side = buys ? t.buyer : t.seller;
      int& other = buys ? t.seller : t.buyer;
      // If the broker already stands opposite, the two swap: buyer 12 and seller 7, leaning to
      // buyer 7, become buyer 7 and seller 12.
      if (other == broker) other = side;  // the broker stays on one side of a trade
      side = broker;
    }
  }
}

namespace {

int maxBrokerOf(const MarketData& data) {
  int top = 0;
  for (const Broker& b : data.brokers) top = std::max(top, b.number);
  // Trades are scanned too, as a number missing from the broker list would otherwise fall outside
  // its grid row.
  for (const Trade& t : data.trades) top = std::max({top, t.buyer, t.seller});
  return top;
}

}  // namespace

BrokerFigures sessionFigures(const MarketData& data, int bar) {
  BrokerGrid grid(data.companies.size(), maxBrokerOf(data));
  if (bar == data.sessions - 1) {
    for (const Trade& t : data.trades) grid.add(t);
  } else {
    for (const Trade& t : derivedSessionTrades(data, bar)) grid.add(t);
  }
  return grid.figures();
}

BrokerBook::BrokerBook(const MarketData& data) : data_(data), maxBroker_(maxBrokerOf(data)) {}

std::shared_ptr<const std::vector<Trade>> BrokerBook::sessionTrades(int bar) const {
  std::lock_guard lock(mutex_);
  auto it = sheets_.find(bar);
  if (it != sheets_.end()) return it->second;
  auto sheet = std::make_shared<const std::vector<Trade>>(
      bar == data_.sessions - 1 ? data_.trades : derivedSessionTrades(data_, bar));
  // Makes room before inserting, so the new sheet is not the one dropped. Callers still holding a
  // dropped sheet keep it alive through their shared_ptr.
  if (sheets_.size() >= 16) sheets_.erase(sheets_.begin());
  sheets_[bar] = sheet;
  return sheet;
}

// Sums past sessions only: with 250 sessions, 245 to 249 adds bars 245 to 248, and the caller must
// add the last one's trades. It derives trades directly because sessionTrades takes the same
// mutex.
std::shared_ptr<const BrokerFigures> BrokerBook::figuresOf(int from, int to) const {
  std::lock_guard lock(mutex_);
  auto it = sums_.find({from, to});
  if (it != sums_.end()) return it->second;
  BrokerGrid sum(data_.companies.size(), maxBroker_);
  BrokerGrid session(data_.companies.size(), maxBroker_);
  BrokerFigures figures;
  for (int bar = std::max(0, from); bar <= to && bar < data_.sessions - 1; ++bar) {
    for (const Trade& t : derivedSessionTrades(data_, bar)) session.add(t);
    session.drainInto(figures);
    sum.add(figures);
  }
  auto total = std::make_shared<const BrokerFigures>(sum.figures());
  if (sums_.size() >= 16) sums_.erase(sums_.begin());
  sums_[{from, to}] = total;
  return total;
}

}  // namespace veltaro::backend
