// GET /api/broker-dominance: per stock, how far the period's top buyers outweigh its top sellers
// (or the reverse), from the same per-broker totals as the accumulation and distribution rows.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "broker_dominance.h"

#include "broker_data.h"
#include "request_parsing.h"
#include "server.h"

namespace veltaro::backend {

namespace {

using nlohmann::json;

// One broker's quantities in one stock. Both sides are kept through the picking, so a broker that
// bought and sold a lot can stand in both lists, with the same two figures in each.
struct Side {
  int broker = 0;
  int64_t buy = 0, sell = 0;
};

// A plain search through the brokers. A number that is not found gives an empty name, so its row
// still goes out.
std::string nameOf(const MarketData& data, int number) {
  for (const Broker& b : data.brokers) {
    if (b.number == number) return b.name;
  }
  return "";
}

// The larger over the smaller, whichever side it is on: 300 against 200 and 200 against 300 both
// give 1.5. A side below 1 gives infinity, which passes any minimum and sorts first.
double ratioOf(int64_t a, int64_t b) {
  const int64_t lo = std::min(a, b), hi = std::max(a, b);
  return lo < 1 ? std::numeric_limits<double>::infinity()
                : static_cast<double>(hi) / static_cast<double>(lo);
}

}  // namespace

// An empty side or sector switches that filter off. The group must be positive, because it is cast
// to an unsigned size when the lists are cut.
json brokerDominanceJson(const MarketView& view, const std::string& duration, int group,
                         double minRatio, const std::string& side, const std::string& sector) {
  const MarketData& data = view.data();
  const int sessions = sessionsOfDuration(duration).value_or(1);
  // Totals come ordered by stock, then broker.
  const BrokerStockList totals = brokerStockTotals(view, std::nullopt, sessions);
  // The ratio stays beside the body because it serves the sort alone and can be infinite, which
  // JSON has no number for.
  struct Row {
    size_t company;
    json body;
    double ratio;
  };
  std::vector<Row> rows;
  // No step here: the inner loop moves i past the stock's brokers. It must run before any continue
  // below, or the scan would stay on the same stock. It also relies on the order of the totals,
  // since a stock split over two runs would give two rows.
  for (size_t i = 0; i < totals.size();) {
    const size_t company = totals[i].first.second;
    std::vector<Side> brokers;
    for (; i < totals.size() && totals[i].first.second == company; ++i) {
      brokers.push_back({totals[i].first.first, totals[i].second.buyQty, totals[i].second.sellQty});
    }
    const Company& c = data.companies[company];
    if (!sector.empty() && brokerSectorSlug(c) != sector) continue;
    int64_t total = 0;
    // Counts both sides of all the stock's brokers, not just the picked ones: 300 bought and 100
    // sold add 400.
    for (const Side& s : brokers) total += s.buy + s.sell;
    // Picks the largest brokers of one side. Those with nothing on that side are left out, so the
    // list can be shorter than the group, and equal quantities keep the broker order of the
    // totals.
    auto top = [&](bool buyers) {
      std::vector<Side> picked;
      for (const Side& s : brokers) {
        if ((buyers ? s.buy : s.sell) > 0) picked.push_back(s);
      }
      std::stable_sort(picked.begin(), picked.end(), [buyers](const Side& a, const Side& b) {
        return buyers ? a.buy > b.buy : a.sell > b.sell;
      });
      if (picked.size() > static_cast<size_t>(group)) picked.resize(group);
      return picked;
    };
    const std::vector<Side> buyers = top(true), sellers = top(false);
    int64_t buyQty = 0, sellQty = 0;
    for (const Side& s : buyers) buyQty += s.buy;
    for (const Side& s : sellers) sellQty += s.sell;
    // Without this a stock with nothing on either side would get an infinite ratio and head the
    // list.
    if (buyQty == 0 && sellQty == 0) continue;
    const double ratio = ratioOf(buyQty, sellQty);
    if (ratio < minRatio) continue;
    // Equal sums count as led by the buyers; their ratio is 1, so they get this far when the
    // minimum is 1.
    const bool buyersLead = buyQty >= sellQty;
    if ((side == "buyers" && !buyersLead) || (side == "sellers" && buyersLead)) continue;
    auto list = [&](const std::vector<Side>& sides) {
      json out = json::array();
      for (const Side& s : sides) {
        out.push_back({{"brokerId", std::to_string(s.broker)},
                       {"brokerName", nameOf(data, s.broker)},
                       {"buyQty", s.buy},
                       {"sellQty", s.sell}});
      }
      return out;
    };
    rows.push_back({company,
                    {{"symbol", c.symbol},
                     {"sector", c.sectorName},
                     {"topBuyersBuyQty", buyQty},
                     {"topSellersSellQty", sellQty},
                     {"totalVol", total},
                     {"topBuyers", list(buyers)},
                     {"topSellers", list(sellers)}},
                    ratio});
  }
  // The most one-sided first; ties by symbol.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.ratio > b.ratio; });
  json content = json::array();
  for (Row& r : rows) content.push_back(std::move(r.body));
  return {{"content", std::move(content)}, {"dateRange", sessionsDateRange(view, sessions)}};
}

void Backend::brokerDominance(const Request& req, Response& res) const {
  auto param = [&req](const char* name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
  };
  // A refused query says why in "error", which the app shows.
  auto refuse = [&res](const std::string& why) {
    res.status = 400;
    res.set_content(json{{"error", why}}.dump(), "application/json");
  };
  std::string duration = param("duration");
  if (duration.empty()) duration = "1D";
  // Checked here, so the fallback to one session in brokerDominanceJson does not come into play
  // for this route.
  if (!sessionsOfDuration(duration)) return refuse("unknown duration " + duration);
  const std::string groupText = param("group");
  if (!groupText.empty() && groupText != "5" && groupText != "10") {
    return refuse("group must be 5 or 10");
  }
  const int group = groupText == "10" ? 10 : 5;
  double minRatio = 1.5;
  if (const std::string text = param("minRatio"); !text.empty()) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), minRatio);
    // The whole text must be a number, so "1.5x" is refused. The negated comparison also catches
    // "nan", which parses but is not at least 1.
    if (ec != std::errc() || end != text.data() + text.size() || !(minRatio >= 1)) {
      return refuse("minRatio must be a number of at least 1");
    }
  }
  const std::string side = param("side");
  if (!side.empty() && side != "buyers" && side != "sellers") {
    return refuse("side must be buyers or sellers");
  }
  const std::string sector = param("sector");
  if (!sector.empty() && !isBrokerSector(sector)) return refuse("unknown sector " + sector);
  res.status = 200;
  res.set_content(brokerDominanceJson(viewNow(), duration, group, minRatio, side, sector).dump(),
                  "application/json");
}

}  // namespace veltaro::backend
