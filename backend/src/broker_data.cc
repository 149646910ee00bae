#include "broker_data.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "request_parsing.h"

namespace veltaro::backend {

using nlohmann::json;

namespace {

std::string brokerName(const MarketData& data, int number) {
  for (const Broker& b : data.brokers) {
    if (b.number == number) return b.name;
  }
  return "";
}

// The trades of one stock, or of every stock, done by the view's moment.
std::vector<const Trade*> tradesSoFar(const MarketView& view, std::optional<size_t> company) {
  const MarketData& data = view.data();
  std::vector<const Trade*> out;
  auto take = [&](const Trade& t) {
    if (t.second <= view.session().second) out.push_back(&t);
  };
  if (company) {
    for (size_t t : data.tradesOf[*company]) take(data.trades[t]);
  } else {
    for (const Trade& t : data.trades) take(t);
  }
  return out;
}

// A weight in [0.4, 1.6] fixed by its inputs: an earlier session's share of a broker's trading.
double sessionWeight(int broker, size_t company, int session, int side) {
  uint64_t h = 1469598103934665603ull;
  for (uint64_t v : {static_cast<uint64_t>(broker), static_cast<uint64_t>(company),
                     static_cast<uint64_t>(session), static_cast<uint64_t>(side)}) {
    h ^= v + 0x9e3779b97f4a7c15ull;
    h *= 1099511628211ull;
  }
  return 0.4 + static_cast<double>(h % 1201) / 1000.0;
}

json pagination(int64_t page, int64_t size, size_t total) {
  const int64_t pages = std::max<int64_t>(1, (static_cast<int64_t>(total) + size - 1) / size);
  return {{"currentPage", page},
          {"totalPages", pages},
          {"totalItems", static_cast<int64_t>(total)},
          {"pageSize", size}};
}

template <typename T>
std::vector<T> pageOf(const std::vector<T>& all, int64_t page, int64_t size) {
  const size_t from = static_cast<size_t>(std::max<int64_t>(0, (page - 1) * size));
  if (from >= all.size()) return {};
  const size_t to = std::min(all.size(), from + static_cast<size_t>(size));
  return std::vector<T>(all.begin() + static_cast<std::ptrdiff_t>(from),
                        all.begin() + static_cast<std::ptrdiff_t>(to));
}

bool onSessionDay(const MarketView& view, const std::optional<std::string>& date) {
  return !date || date->empty() || *date == dateText(view.session().day);
}

}  // namespace

std::optional<int> sessionsOfDuration(const std::string& duration) {
  static const std::map<std::string, int> kSessions = {
      {"1D", 1}, {"3D", 3}, {"1W", 5}, {"1M", 22}, {"3M", 66}, {"6M", 130}, {"1Y", 250}};
  auto it = kSessions.find(duration);
  if (it == kSessions.end()) return std::nullopt;
  return it->second;
}

json brokerAnalysisJson(const MarketView& view, const BrokerAnalysisQuery& query) {
  const MarketData& data = view.data();
  const int sessions = std::min(sessionsOfDuration(query.duration).value_or(1), data.sessions);
  struct Totals {
    int64_t buyQty = 0, sellQty = 0;
    double buyAmt = 0, sellAmt = 0;
  };
  std::map<std::pair<int, size_t>, Totals> byBroker;
  for (const Trade* t : tradesSoFar(view, query.company)) {
    const double amount = static_cast<double>(t->quantity) * t->rate;
    Totals& buyer = byBroker[{t->buyer, t->company}];
    buyer.buyQty += t->quantity;
    buyer.buyAmt += amount;
    Totals& seller = byBroker[{t->seller, t->company}];
    seller.sellQty += t->quantity;
    seller.sellAmt += amount;
  }
  struct Row {
    int broker;
    size_t company;
    Totals totals;
    int64_t net;
  };
  std::vector<Row> rows;
  for (const auto& [key, day] : byBroker) {
    // Earlier sessions repeat the day's trading at a weight of their own per side.
    double buyScale = 1, sellScale = 1;
    for (int s = 1; s < sessions; ++s) {
      buyScale += sessionWeight(key.first, key.second, s, 0);
      sellScale += sessionWeight(key.first, key.second, s, 1);
    }
    Totals t;
    t.buyQty = static_cast<int64_t>(std::llround(static_cast<double>(day.buyQty) * buyScale));
    t.sellQty = static_cast<int64_t>(std::llround(static_cast<double>(day.sellQty) * sellScale));
    t.buyAmt = round2(day.buyAmt * buyScale);
    t.sellAmt = round2(day.sellAmt * sellScale);
    const int64_t net = query.accumulation ? t.buyQty - t.sellQty : t.sellQty - t.buyQty;
    // One stock's accumulation lists every broker that traded it, both sides in one list.
    if (net > 0 || (query.accumulation && query.company)) {
      rows.push_back({key.first, key.second, t, net});
    }
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.net > b.net; });
  json content = json::array();
  for (const Row& r : pageOf(rows, query.page, query.size)) {
    content.push_back({{"brokerId", r.broker},
                       {"symbol", data.companies[r.company].symbol},
                       {"buyQuantity", r.totals.buyQty},
                       {"sellQuantity", r.totals.sellQty},
                       {"buyAmount", r.totals.buyAmt},
                       {"sellAmount", r.totals.sellAmt}});
  }
  const int last = data.sessions - 1;
  return {{"content", content},
          {"pagination", pagination(query.page, query.size, rows.size())},
          {"summary", {{"totalRows", static_cast<int64_t>(rows.size())}}},
          {"dateRange",
           dateText(view.dayOf(last - sessions + 1)) + " to " + dateText(view.dayOf(last))}};
}

json floorSheetJson(const MarketView& view, const FloorSheetQuery& query) {
  const MarketData& data = view.data();
  static const std::vector<std::string> kKeys = {
      "", "symbol", "buyerMemberId", "sellerMemberId", "quantity", "rate", "amount"};
  if (std::find(kKeys.begin(), kKeys.end(), query.sortBy) == kKeys.end()) {
    throw HttpError{400, "Unknown sortBy: " + query.sortBy};
  }
  std::vector<const Trade*> trades;
  if (onSessionDay(view, query.date)) {
    for (const Trade* t : tradesSoFar(view, query.company)) {
      if (query.buyer && t->buyer != *query.buyer) continue;
      if (query.seller && t->seller != *query.seller) continue;
      trades.push_back(t);
    }
  }
  auto key = [&](const Trade* t) -> std::tuple<std::string, double> {
    const std::string& by = query.sortBy;
    if (by == "symbol") return {data.companies[t->company].symbol, 0};
    if (by == "buyerMemberId") return {"", t->buyer};
    if (by == "sellerMemberId") return {"", t->seller};
    if (by == "quantity") return {"", static_cast<double>(t->quantity)};
    if (by == "rate") return {"", t->rate};
    if (by == "amount") return {"", static_cast<double>(t->quantity) * t->rate};
    return {"", static_cast<double>(-t->contractId)};  // newest first
  };
  const bool descending = !query.sortBy.empty() && query.descending;
  std::stable_sort(trades.begin(), trades.end(), [&](const Trade* a, const Trade* b) {
    return descending ? key(b) < key(a) : key(a) < key(b);
  });
  double totalAmount = 0;
  int64_t totalQuantity = 0;
  for (const Trade* t : trades) {
    totalAmount += static_cast<double>(t->quantity) * t->rate;
    totalQuantity += t->quantity;
  }
  json content = json::array();
  for (const Trade* t : pageOf(trades, query.page, query.size)) {
    const Company& c = data.companies[t->company];
    content.push_back(
        {{"contractId", t->contractId},
         {"symbol", c.symbol},
         {"companyName", c.companyName},
         {"quantity", t->quantity},
         {"rate", t->rate},
         {"amount", round2(static_cast<double>(t->quantity) * t->rate)},
         {"buyerMemberId", t->buyer},
         {"sellerMemberId", t->seller},
         {"buyerBroker", {{"id", std::to_string(t->buyer)}, {"name", brokerName(data, t->buyer)}}},
         {"sellerBroker",
          {{"id", std::to_string(t->seller)}, {"name", brokerName(data, t->seller)}}},
         {"timestamp", nepalTimestamp(view.session().startUtc() + t->second)}});
  }
  return {{"content", content},
          {"summary",
           {{"totalAmount", round2(totalAmount)},
            {"totalQuantity", totalQuantity},
            {"totalTrades", static_cast<int64_t>(trades.size())}}},
          {"pagination", pagination(query.page, query.size, trades.size())}};
}

json bulkTransactionsJson(const MarketView& view, const BulkQuery& query) {
  const MarketData& data = view.data();
  // A stock's bulk deals are its trades in the top 15 % by value of its session.
  std::map<size_t, double> threshold;
  auto thresholdOf = [&](size_t company) {
    auto it = threshold.find(company);
    if (it != threshold.end()) return it->second;
    std::vector<double> amounts;
    for (size_t t : data.tradesOf[company]) {
      amounts.push_back(static_cast<double>(data.trades[t].quantity) * data.trades[t].rate);
    }
    std::sort(amounts.begin(), amounts.end());
    const double cut = amounts.empty() ? 0 : amounts[amounts.size() * 85 / 100];
    threshold[company] = cut;
    return cut;
  };
  std::vector<const Trade*> deals;
  if (onSessionDay(view, query.date)) {
    for (const Trade* t : tradesSoFar(view, query.company)) {
      if (static_cast<double>(t->quantity) * t->rate >= thresholdOf(t->company)) deals.push_back(t);
    }
  }
  std::reverse(deals.begin(), deals.end());  // newest first
  double totalAmount = 0;
  int64_t totalQuantity = 0;
  for (const Trade* t : deals) {
    totalAmount += static_cast<double>(t->quantity) * t->rate;
    totalQuantity += t->quantity;
  }
  // The exchange names the brokers of a bulk deal only after the session.
  const bool named = !view.session().open;
  json content = json::array();
  for (const Trade* t : pageOf(deals, query.page, query.size)) {
    const Company& c = data.companies[t->company];
    json row = {{"contractId", t->contractId},
                {"symbol", c.symbol},
                {"companyName", c.companyName},
                {"quantity", t->quantity},
                {"rate", t->rate},
                {"amount", round2(static_cast<double>(t->quantity) * t->rate)},
                {"tradedTime", nepalTimestamp(view.session().startUtc() + t->second)}};
    if (named) {
      row["buyerMemberId"] = t->buyer;
      row["sellerMemberId"] = t->seller;
      row["buyerBroker"] = brokerName(data, t->buyer);
      row["sellerBroker"] = brokerName(data, t->seller);
    }
    content.push_back(std::move(row));
  }
  json page = pagination(query.page, query.size, deals.size());
  page.erase("pageSize");
  return {{"content", content},
          {"pagination", page},
          {"summary",
           {{"totalAmount", round2(totalAmount)},
            {"totalQuantity", totalQuantity},
            {"totalTrades", static_cast<int64_t>(deals.size())}}},
          {"date", dateText(view.session().day)}};
}

json brokerHousesJson(const MarketData& data) {
  json brokers = json::array();
  for (const Broker& b : data.brokers) {
    brokers.push_back({{"id", b.number}, {"name", b.name}, {"isActive", true}});
  }
  return {{"brokers", brokers}};
}

}  // namespace veltaro::backend
