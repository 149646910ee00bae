// GET /api/broker-intel/aggressive-accumulators, /distribution-leaders, /aggressive-holding and
// /matching-pairs: the broker-intelligence lists, from the same per-broker totals as the
// accumulation and distribution rows.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "broker_data.h"
#include "broker_intel.h"
#include "request_parsing.h"
#include "server.h"
#include "stock_facts.h"

namespace veltaro::backend {

using nlohmann::json;

namespace {

// Caps the period at the sessions the market holds: a code for 20 sessions on a market of 12
// yields 12. The fallback of 1 is for an unknown code, which durationOf refuses before an HTTP
// request gets this far.
int sessionsFor(const MarketView& view, const std::string& duration) {
  return std::min(sessionsOfDuration(duration).value_or(1), view.data().sessions);
}

std::map<int, std::string> brokerNames(const MarketData& data) {
  std::map<int, std::string> out;
  for (const Broker& b : data.brokers) out[b.number] = b.name;
  return out;
}

// Rows carry this newest date even when the duration spans several sessions; the span itself goes
// out as "dateRange".
std::string lastDay(const MarketView& view) {
  return dateText(view.dayOf(view.data().sessions - 1));
}

// The page of `rows` asked for, with the pagination and the dates covered.
json pageJson(const std::vector<json>& rows, IntelPage page, const std::string& dateRange) {
  const auto total = static_cast<int64_t>(rows.size());
  // Rounds up, with one page even for an empty list: 250 rows at size 100 give (250 + 99) / 100 =
  // 3 pages, 0 rows give 1. page.size is the divisor, so it must be at least 1.
  const int64_t pages = std::max<int64_t>(1, (total + page.size - 1) / page.size);
  json content = json::array();
  // Pages count from 1, so page 3 at size 100 starts at row 200. For a page past the end the loop
  // does not run and content stays an empty array.
  const int64_t from = (page.page - 1) * page.size;
  for (int64_t i = from; i < std::min(total, from + page.size); ++i) {
    content.push_back(rows[static_cast<size_t>(i)]);
  }
  return {{"content", content},
          {"pagination",
           {{"currentPage", page.page},
            {"totalPages", pages},
            {"totalItems", total},
            {"pageSize", page.size}}},
          {"dateRange", dateRange}};
}

bool inSector(const MarketData& data, size_t company, const std::optional<std::string>& sector) {
  return !sector || brokerSectorSlug(data.companies[company]) == *sector;
}

// Tested from the highest floor down, so 12.5 misses 25 and returns "dominant". Null below 5 keeps
// the broker out of the list, which makes the lowest floor the entry limit as well.
const char* buyTier(double pct) {
  if (pct >= 25) return "apex";
  if (pct >= 10) return "dominant";
  if (pct >= 5) return "aggressive";
  return nullptr;
}

// Works like buyTier with lower floors: 3 is "pressure" here, while buyTier returns null for it.
const char* sellTier(double pct) {
  if (pct >= 10) return "distribution_peak";
  if (pct >= 5) return "high_supply";
  if (pct >= 2) return "pressure";
  return nullptr;
}

}  // namespace

json shareOfVolumeJson(const MarketView& view, bool buySide, const std::string& duration,
                       const std::optional<std::string>& sector, IntelPage page) {
  const MarketData& data = view.data();
  const int sessions = sessionsFor(view, duration);
  const BrokerStockList totals = brokerStockTotals(view, std::nullopt, sessions);
  // Every trade has one buyer and one seller: a stock's volume is the sum of its bought units.
  std::vector<int64_t> volume(data.companies.size(), 0);
  // Summed over every broker and stock before any filter, because a share is taken of the stock's
  // whole volume, not of the rows shown.
  for (const auto& [key, t] : totals) volume[key.second] += t.buyQty;
  const auto names = brokerNames(data);
  struct Row {
    json body;
    double pct;
    int64_t qty;
  };
  std::vector<Row> rows;
  const std::string date = lastDay(view);
  for (const auto& [key, t] : totals) {
    const int64_t total = volume[key.second];
    if (total <= 0 || !inSector(data, key.second, sector)) continue;
    const int64_t qty = buySide ? t.buyQty : t.sellQty;
    // Percent to two decimals: 1,250 of 10,000 units give 12.5. The tier is chosen from the
    // rounded figure, so 4.996 % becomes 5 and enters as "aggressive", in step with the pctShare
    // shown.
    const double pct = std::round(static_cast<double>(qty) * 10000.0 / total) / 100.0;
    const char* tier = buySide ? buyTier(pct) : sellTier(pct);
    if (tier == nullptr) continue;
    auto name = names.find(key.first);
    rows.push_back({{{"symbol", data.companies[key.second].symbol},
                     {"brokerId", key.first},
                     {"brokerName", name == names.end() ? "" : name->second},
                     {buySide ? "brokerBuyQty" : "brokerSellQty", qty},
                     {"totalVolume", total},
                     {"pctShare", pct},
                     {"tier", tier},
                     {"date", date}},
                    pct,
                    qty});
  }
  // Equal shares are ordered by units; ties that remain keep the stock-then-broker order of the
  // totals.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.pct != b.pct ? a.pct > b.pct : a.qty > b.qty;
  });
  std::vector<json> bodies;
  bodies.reserve(rows.size());
  for (Row& r : rows) bodies.push_back(std::move(r.body));
  return pageJson(bodies, page, sessionsDateRange(view, sessions));
}

std::optional<KeptSort> keptSortOf(const std::string& wire) {
  if (wire == "acc_units") return KeptSort::accUnits;
  if (wire == "pbv_low") return KeptSort::pbvLow;
  if (wire == "eps_high") return KeptSort::epsHigh;
  if (wire == "floated_shares") return KeptSort::floatedShares;
  return std::nullopt;
}

json keptUnitsJson(const MarketView& view, const std::string& duration, int64_t threshold,
                   KeptSort sort, IntelPage page) {
  const MarketData& data = view.data();
  const int sessions = sessionsFor(view, duration);
  std::vector<int64_t> kept(data.companies.size(), 0);
  for (const auto& [key, t] : brokerStockTotals(view, std::nullopt, sessions)) {
    // Net sellers add nothing rather than subtract: nets of +300, +200 and -500 give 500 kept
    // units, where a sum over all brokers would be 0.
    if (t.buyQty > t.sellQty) kept[key.second] += t.buyQty - t.sellQty;
  }
  struct Row {
    size_t company;
    int64_t units;
    StockValuation value;
    double ltp;
  };
  std::vector<Row> rows;
  for (size_t c = 0; c < data.companies.size(); ++c) {
    // The second test matters at threshold 0: a stock without a net buyer is left out even then.
    if (kept[c] < threshold || kept[c] <= 0) continue;
    const double ltp = view.quote(c).ltp;
    rows.push_back({c, kept[c], stockValuation(data.companies[c], ltp), ltp});
  }
  // Maps each sort to a number where larger comes first, so one descending sort serves all four.
  // pbvLow flips the sign: 1.2 becomes -1.2 and ranks before 3.0 as -3.0.
  auto key = [&](const Row& r) -> double {
    switch (sort) {
      case KeptSort::accUnits:
        return static_cast<double>(r.units);
      case KeptSort::pbvLow:  // lowest first; a stock without one last
        return r.value.pbv > 0 ? -r.value.pbv : -1e18;
      case KeptSort::epsHigh:
        return r.value.eps;
      case KeptSort::floatedShares:
        return static_cast<double>(data.companies[r.company].publicShares);
    }
    return 0;
  };
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const Row& a, const Row& b) { return key(a) > key(b); });
  std::vector<json> bodies;
  for (const Row& r : rows) {
    const Company& c = data.companies[r.company];
    bodies.push_back({{"symbol", c.symbol},
                      {"accUnits", r.units},
                      {"pbv", r.value.pbv},
                      {"eps", r.value.eps},
                      {"floatedShares", c.publicShares},
                      {"ltp", r.ltp},
                      {"marketCap", round2(r.ltp * static_cast<double>(c.listedShares))}});
  }
  return pageJson(bodies, page, sessionsDateRange(view, sessions));
}

json matchingPairsJson(const MarketView& view, const std::string& duration, int64_t threshold,
                       double tolerance, const std::optional<std::string>& sector, IntelPage page) {
  const MarketData& data = view.data();
  const int sessions = sessionsFor(view, duration);
  struct Side {
    int broker = 0;
    int64_t qty = 0;
    double amount = 0;
  };
  std::vector<Side> buyer(data.companies.size()), seller(data.companies.size());
  // One pass finds both leaders of each stock. The strict comparison keeps the first broker on a
  // tie, which is the lower number, as the totals run by broker within a stock. A side without
  // units keeps qty 0.
  for (const auto& [key, t] : brokerStockTotals(view, std::nullopt, sessions)) {
    Side& b = buyer[key.second];
    if (t.buyQty > b.qty) b = {key.first, t.buyQty, t.buyAmt};
    Side& s = seller[key.second];
    if (t.sellQty > s.qty) s = {key.first, t.sellQty, t.sellAmt};
  }
  const auto names = brokerNames(data);
  auto nameOf = [&](int broker) {
    auto it = names.find(broker);
    return it == names.end() ? std::string() : it->second;
  };
  struct Row {
    json body;
    int64_t units;
  };
  std::vector<Row> rows;
  const std::string date = lastDay(view);
  for (size_t c = 0; c < data.companies.size(); ++c) {
    const Side& b = buyer[c];
    const Side& s = seller[c];
    // When one broker leads both sides the stock is dropped; the runner-up is not tried.
    if (b.qty <= 0 || s.qty <= 0 || b.broker == s.broker || !inSector(data, c, sector)) continue;
    const int64_t larger = std::max(b.qty, s.qty), matched = std::min(b.qty, s.qty);
    // The gap is relative to the larger side: 10,000 bought against 9,200 sold give 800 / 10,000 =
    // 0.08, within a tolerance of 0.1. The row's tolerancePct is this measured gap, 8, not the
    // limit asked for.
    const double gap = static_cast<double>(larger - matched) / static_cast<double>(larger);
    if (gap > tolerance || matched < threshold) continue;
    // Average price over both sides' units: 900 for 9,000 and 1,000 for 10,950 give 19,950 / 1,900
    // = 10.5. valueRs is the matched units at that average, 900 * 10.5 = 9,450, not a sum of
    // actual trades.
    const double avg = (b.amount + s.amount) / static_cast<double>(b.qty + s.qty);
    rows.push_back({{{"symbol", data.companies[c].symbol},
                     {"buyBrokerId", b.broker},
                     {"buyBrokerName", nameOf(b.broker)},
                     {"sellBrokerId", s.broker},
                     {"sellBrokerName", nameOf(s.broker)},
                     {"matchedUnits", matched},
                     {"valueRs", round2(avg * static_cast<double>(matched))},
                     {"tolerancePct", round2(gap * 100)},
                     {"avgPrice", round2(avg)},
                     {"date", date}},
                    matched});
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.units > b.units; });
  std::vector<json> bodies;
  for (Row& r : rows) bodies.push_back(std::move(r.body));
  return pageJson(bodies, page, sessionsDateRange(view, sessions));
}

namespace {

// A missing and an empty parameter both take the list's own default. An unknown code must stop
// here, since sessionsFor would quietly count it as one session.
std::string durationOf(const httplib::Request& req, const char* fallback) {
  std::string d = req.has_param("duration") ? req.get_param_value("duration") : "";
  if (d.empty()) d = fallback;
  if (!sessionsOfDuration(d)) throw HttpError{400, "Unknown duration: " + d};
  return d;
}

std::optional<std::string> sectorOf(const httplib::Request& req) {
  if (!req.has_param("sector") || req.get_param_value("sector").empty()) return std::nullopt;
  std::string sector = req.get_param_value("sector");
  if (!isBrokerSector(sector)) throw HttpError{400, "Unknown sector: " + sector};
  return sector;
}

double toleranceOf(const httplib::Request& req) {
  if (!req.has_param("tolerance")) return 0.1;
  const std::string text = req.get_param_value("tolerance");
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end test refuses "0.1x"; an
  // empty text fails through ec. The negated range test also refuses NaN, for which both
  // comparisons are false.
  if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0 && value <= 1)) {
    throw HttpError{400, "tolerance must be a number from 0 to 1"};
  }
  return value;
}

}  // namespace

// The path's captured part picks the list, and each list has its own default duration and
// threshold. The body is complete before res is touched, so a refused parameter leaves the
// response unset.
void Backend::brokerIntel(const Request& req, Response& res) const {
  const std::string list = req.matches[1];
  const IntelPage page{intParam(req, "page", 1, 1, 100000), intParam(req, "size", 100, 1, 2000)};
  json body;
  if (list == "aggressive-accumulators" || list == "distribution-leaders") {
    body = shareOfVolumeJson(viewNow(), list == "aggressive-accumulators", durationOf(req, "1D"),
                             sectorOf(req), page);
  } else if (list == "aggressive-holding") {
    const std::string wire = req.has_param("sort") ? req.get_param_value("sort") : "acc_units";
    const std::optional<KeptSort> sort = keptSortOf(wire);
    if (!sort) throw HttpError{400, "Unknown sort: " + wire};
    body = keptUnitsJson(viewNow(), durationOf(req, "1Y"),
                         intParam(req, "threshold", 500000, 0, INT64_MAX), *sort, page);
  } else if (list == "matching-pairs") {
    body = matchingPairsJson(viewNow(), durationOf(req, "1D"),
                             intParam(req, "threshold", 4000, 0, INT64_MAX), toleranceOf(req),
                             sectorOf(req), page);
  } else {
    throw HttpError{404, "No list " + list};
  }
  res.status = 200;
  res.set_content(body.dump(), "application/json");
}

}  // namespace veltaro::backend
