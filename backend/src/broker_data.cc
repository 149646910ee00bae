#include "broker_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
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

// One session's trades (of one stock, or of all) with the moment the session began; the current
// session's only up to the view's moment.
struct SessionSheet {
  std::shared_ptr<const std::vector<Trade>> keep;
  std::vector<const Trade*> trades;
  int64_t startUtc = 0;
};
SessionSheet sheetOf(const MarketView& view, int bar, std::optional<size_t> company) {
  SessionSheet out;
  const MarketData& data = view.data();
  if (bar == data.sessions - 1) {
    out.trades = tradesSoFar(view, company);
    out.startUtc = view.session().startUtc();
    return out;
  }
  out.keep = view.brokerBook().sessionTrades(bar);
  for (const Trade& t : *out.keep) {
    if (!company || t.company == *company) out.trades.push_back(&t);
  }
  out.startUtc = sessionStartUtc(view.dayOf(bar));
  return out;
}

// The session a floor-sheet or bulk query asks for: the current one without a date; none for a
// date without a session.
std::optional<int> askedSession(const MarketView& view, const std::optional<std::string>& date) {
  if (!date || date->empty()) return view.data().sessions - 1;
  return sessionOfDate(view, *date);
}

double rupees(int64_t paisa) {
  return static_cast<double>(paisa) / 100.0;
}

}  // namespace

std::optional<int> sessionsOfDuration(const std::string& duration) {
  static const std::map<std::string, int> kSessions = {
      {"1D", 1}, {"3D", 3}, {"1W", 5}, {"1M", 22}, {"3M", 66}, {"6M", 130}, {"1Y", 250}};
  auto it = kSessions.find(duration);
  if (it == kSessions.end()) return std::nullopt;
  return it->second;
}

BrokerStockList brokerStockTotals(const MarketView& view, std::optional<size_t> company, int from,
                                  int to) {
  const MarketData& data = view.data();
  const int last = data.sessions - 1;
  from = std::max(0, from);
  to = std::min(last, to);
  BrokerStockList out;
  if (from > to) return out;
  const BrokerBook& book = view.brokerBook();
  BrokerGrid grid(data.companies.size(), book.maxBroker());
  if (from < last) {
    const auto closed = book.figuresOf(from, std::min(to, last - 1));
    if (company) {
      // Figures are ordered by stock: take the one stock's run.
      auto first = std::lower_bound(closed->begin(), closed->end(), *company,
                                    [](const BrokerFigure& f, size_t c) { return f.company < c; });
      BrokerFigures one;
      for (auto it = first; it != closed->end() && it->company == *company; ++it) {
        one.push_back(*it);
      }
      grid.add(one);
    } else {
      grid.add(*closed);
    }
  }
  if (to == last) {
    for (const Trade* t : tradesSoFar(view, company)) grid.add(*t);
  }
  for (const BrokerFigure& f : grid.figures()) {
    out.push_back({{static_cast<int>(f.broker), f.company},
                   {f.buyQty, f.sellQty, rupees(f.buyPaisa), rupees(f.sellPaisa)}});
  }
  return out;
}

BrokerStockList brokerStockTotals(const MarketView& view, std::optional<size_t> company,
                                  int sessions) {
  const int last = view.data().sessions - 1;
  return brokerStockTotals(view, company, last - std::max(1, sessions) + 1, last);
}

std::optional<int> sessionOfDate(const MarketView& view, const std::string& date) {
  for (int bar = view.data().sessions - 1; bar >= 0; --bar) {
    const std::string text = dateText(view.dayOf(bar));
    if (text == date) return bar;
    if (text < date) break;
  }
  return std::nullopt;
}

std::string sessionsDateRange(const MarketView& view, int sessions) {
  const int last = view.data().sessions - 1;
  return dateText(view.dayOf(std::max(0, last - sessions + 1))) + " to " +
         dateText(view.dayOf(last));
}

namespace {

struct SectorDef {
  const char* sectorName;  // as the company list names it
  const char* slug;
  const char* displayName;
};
const SectorDef kSectors[] = {
    {"Commercial Banks", "commercial_bank", "Commercial Bank"},
    {"Finance", "finance", "Finance"},
    {"Tradings", "trading", "Trading"},
    {"Investment", "investment", "Investment"},
    {"Hotels And Tourism", "hotel_tourism", "Hotel and Tourism"},
    {"Others", "others", "Others"},
    {"Hydro Power", "hydro_power", "Hydro Power"},
    {"Microfinance", "microfinance", "Microfinance"},
    {"Mutual Fund", "mutual_fund", "Mutual Fund"},
    {"Life Insurance", "life_insurance", "Life Insurance"},
    {"Non Life Insurance", "non_life_insurance", "Non Life Insurance"},
    {"Development Banks", "development_bank", "Development Bank"},
    {"Manufacturing And Processing", "manufacturing", "Manufacturing And Processing"},
};

bool inSector(const MarketData& data, size_t company, const std::optional<std::string>& sector) {
  return !sector || brokerSectorSlug(data.companies[company]) == *sector;
}

// A broker's rows of one side, largest net first; `net` is bought minus sold for accumulation.
struct Row {
  int broker;
  size_t company;
  BrokerStockTotals totals;
  int64_t net;
};
void sortByNet(std::vector<Row>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.net > b.net; });
}

json rowJson(const MarketData& data, const Row& r) {
  return {{"brokerId", r.broker},           {"symbol", data.companies[r.company].symbol},
          {"buyQuantity", r.totals.buyQty}, {"sellQuantity", r.totals.sellQty},
          {"buyAmount", r.totals.buyAmt},   {"sellAmount", r.totals.sellAmt}};
}

json rowsPage(const MarketData& data, const std::vector<Row>& rows, int64_t page, int64_t size,
              const std::string& dateRange) {
  json content = json::array();
  for (const Row& r : pageOf(rows, page, size)) content.push_back(rowJson(data, r));
  return {{"content", content},
          {"pagination", pagination(page, size, rows.size())},
          {"summary", {{"totalRows", static_cast<int64_t>(rows.size())}}},
          {"dateRange", dateRange}};
}

int sessionsOf(const MarketView& view, const std::string& duration) {
  return std::min(sessionsOfDuration(duration).value_or(1), view.data().sessions);
}

}  // namespace

std::string brokerSectorSlug(const Company& company) {
  for (const SectorDef& s : kSectors) {
    if (company.sectorName == s.sectorName) return s.slug;
  }
  return "";
}

bool isBrokerSector(const std::string& slug) {
  return std::any_of(std::begin(kSectors), std::end(kSectors),
                     [&](const SectorDef& s) { return slug == s.slug; });
}

json brokerSectorsJson() {
  json content = json::array();
  for (const SectorDef& s : kSectors) {
    content.push_back({{"slug", s.slug}, {"displayName", s.displayName}, {"name", s.sectorName}});
  }
  return {{"content", content}};
}

json brokerAnalysisJson(const MarketView& view, const BrokerAnalysisQuery& query) {
  const MarketData& data = view.data();
  const int last = data.sessions - 1;
  int from = last - sessionsOf(view, query.duration) + 1, to = last;
  if (query.dates) {
    // The sessions held between the two dates.
    from = data.sessions;
    to = -1;
    for (int bar = 0; bar <= last; ++bar) {
      const std::string day = dateText(view.dayOf(bar));
      if (day < query.dates->first || day > query.dates->second) continue;
      from = std::min(from, bar);
      to = std::max(to, bar);
    }
  }
  std::vector<Row> rows;
  // One stock's rows, or one day's, list every broker that traded, both sides in one list.
  const bool everyBroker = query.company || query.dates;
  for (const auto& [key, t] : brokerStockTotals(view, query.company, from, to)) {
    if (!inSector(data, key.second, query.sector)) continue;
    const int64_t net = query.accumulation ? t.buyQty - t.sellQty : t.sellQty - t.buyQty;
    if (net > 0 || everyBroker) rows.push_back({key.first, key.second, t, net});
  }
  sortByNet(rows);
  const std::string range =
      from > to ? "" : dateText(view.dayOf(from)) + " to " + dateText(view.dayOf(to));
  return rowsPage(data, rows, query.page, query.size, range);
}

json topBrokersJson(const MarketView& view, const std::string& duration, bool buySide,
                    int64_t limit) {
  const MarketData& data = view.data();
  const int sessions = sessionsOf(view, duration);
  std::map<int, double> amounts;
  for (const auto& [key, t] : brokerStockTotals(view, std::nullopt, sessions)) {
    amounts[key.first] += buySide ? t.buyAmt : t.sellAmt;
  }
  std::vector<std::pair<int, double>> ranked(amounts.begin(), amounts.end());
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  if (static_cast<int64_t>(ranked.size()) > limit) ranked.resize(static_cast<size_t>(limit));
  json content = json::array();
  for (const auto& [broker, amount] : ranked) {
    content.push_back({{"brokerId", broker},
                       {"brokerName", brokerName(data, broker)},
                       {"amount", round2(amount)}});
  }
  return {{"content", content}, {"dateRange", sessionsDateRange(view, sessions)}};
}

std::optional<json> brokerHoldingsJson(const MarketView& view, const BrokerHoldingsQuery& query) {
  const MarketData& data = view.data();
  if (std::none_of(data.brokers.begin(), data.brokers.end(),
                   [&](const Broker& b) { return b.number == query.broker; })) {
    return std::nullopt;
  }
  const int sessions = sessionsOf(view, query.duration);
  std::vector<Row> rows;
  for (const auto& [key, t] : brokerStockTotals(view, std::nullopt, sessions)) {
    if (key.first != query.broker) continue;
    const int64_t net = query.accumulation ? t.buyQty - t.sellQty : t.sellQty - t.buyQty;
    if (query.accumulation ? t.buyQty > 0 : t.sellQty > 0) {
      rows.push_back({key.first, key.second, t, net});
    }
  }
  sortByNet(rows);
  return rowsPage(data, rows, query.page, query.size, sessionsDateRange(view, sessions));
}

json brokerHoldingsFunctionJson(const MarketView& view, const std::optional<std::string>& sector) {
  if (sector && !isBrokerSector(*sector)) {
    return {{"success", false}, {"message", "Unknown sector: " + *sector}};
  }
  const MarketData& data = view.data();
  struct Period {
    const char* rising;
    const char* falling;
    int sessions;
  };
  const Period kPeriods[] = {{"one_day", "one_day_asc", 1},
                             {"one_week", "one_week_asc", 5},
                             {"one_month", "one_month_asc", 22},
                             {"six_month", "six_month_asc", 130}};
  constexpr size_t kPerList = 5;
  json out = json::object();
  for (const Period& p : kPeriods) {
    // Net shares per stock and broker over the period.
    std::map<size_t, std::vector<std::pair<int, int64_t>>> nets;
    for (const auto& [key, t] :
         brokerStockTotals(view, std::nullopt, std::min(p.sessions, data.sessions))) {
      if (!inSector(data, key.second, sector)) continue;
      nets[key.second].push_back({key.first, t.buyQty - t.sellQty});
    }
    for (auto& [company, brokers] : nets) {
      std::stable_sort(brokers.begin(), brokers.end(),
                       [](const auto& a, const auto& b) { return a.second > b.second; });
      json rising = json::array(), falling = json::array();
      for (const auto& [broker, net] : brokers) {
        if (net <= 0 || rising.size() == kPerList) break;
        rising.push_back({{"broker", std::to_string(broker)}, {"value", net}});
      }
      for (auto it = brokers.rbegin(); it != brokers.rend(); ++it) {
        if (it->second >= 0 || falling.size() == kPerList) break;
        falling.push_back({{"broker", std::to_string(it->first)}, {"value", it->second}});
      }
      json& stock = out[data.companies[company].symbol];
      stock[p.rising] = std::move(rising);
      stock[p.falling] = std::move(falling);
    }
  }
  return {{"success", true}, {"data", out}};
}

json floorSheetJson(const MarketView& view, const FloorSheetQuery& query) {
  const MarketData& data = view.data();
  static const std::vector<std::string> kKeys = {
      "", "symbol", "buyerMemberId", "sellerMemberId", "quantity", "rate", "amount"};
  if (std::find(kKeys.begin(), kKeys.end(), query.sortBy) == kKeys.end()) {
    throw HttpError{400, "Unknown sortBy: " + query.sortBy};
  }
  std::vector<const Trade*> trades;
  SessionSheet sheet;
  if (const std::optional<int> bar = askedSession(view, query.date)) {
    sheet = sheetOf(view, *bar, query.company);
    for (const Trade* t : sheet.trades) {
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
         {"timestamp", nepalWallTimestamp(sheet.startUtc + t->second)}});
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
  const std::optional<int> bar = askedSession(view, query.date);
  SessionSheet sheet;
  if (bar) sheet = sheetOf(view, *bar, query.company);
  // A stock's bulk deals are its trades in the top 15 % by value of its whole session.
  std::map<size_t, std::vector<double>> amountsOf;
  if (bar) {
    if (*bar == data.sessions - 1) {
      for (size_t c = 0; c < data.companies.size(); ++c) {
        if (query.company && c != *query.company) continue;
        for (size_t t : data.tradesOf[c]) {
          amountsOf[c].push_back(static_cast<double>(data.trades[t].quantity) *
                                 data.trades[t].rate);
        }
      }
    } else {
      for (const Trade* t : sheet.trades) {
        amountsOf[t->company].push_back(static_cast<double>(t->quantity) * t->rate);
      }
    }
  }
  std::map<size_t, double> threshold;
  for (auto& [company, amounts] : amountsOf) {
    std::sort(amounts.begin(), amounts.end());
    threshold[company] = amounts.empty() ? 0 : amounts[amounts.size() * 85 / 100];
  }
  std::vector<const Trade*> deals;
  for (const Trade* t : sheet.trades) {
    if (static_cast<double>(t->quantity) * t->rate >= threshold[t->company]) deals.push_back(t);
  }
  std::reverse(deals.begin(), deals.end());  // newest first
  double totalAmount = 0;
  int64_t totalQuantity = 0;
  for (const Trade* t : deals) {
    totalAmount += static_cast<double>(t->quantity) * t->rate;
    totalQuantity += t->quantity;
  }
  json content = json::array();
  for (const Trade* t : pageOf(deals, query.page, query.size)) {
    const Company& c = data.companies[t->company];
    json row = {{"contractId", t->contractId},
                {"symbol", c.symbol},
                {"companyName", c.companyName},
                {"quantity", t->quantity},
                {"rate", t->rate},
                {"amount", round2(static_cast<double>(t->quantity) * t->rate)},
                {"tradedTime", nepalTimestamp(sheet.startUtc + t->second)},
                {"buyerMemberId", t->buyer},
                {"sellerMemberId", t->seller},
                {"buyerBroker", brokerName(data, t->buyer)},
                {"sellerBroker", brokerName(data, t->seller)}};
    content.push_back(std::move(row));
  }
  json page = pagination(query.page, query.size, deals.size());
  page.erase("pageSize");
  return {
      {"content", content},
      {"pagination", page},
      {"summary",
       {{"totalAmount", round2(totalAmount)},
        {"totalQuantity", totalQuantity},
        {"totalTrades", static_cast<int64_t>(deals.size())}}},
      {"date", query.date && !query.date->empty() ? *query.date : dateText(view.session().day)}};
}

json brokerHousesJson(const MarketData& data) {
  static const char* const kFirst[] = {"Sita", "Ram", "Anita", "Bikash", "Pooja", "Suman", "Nabin"};
  static const char* const kLast[] = {"Shrestha", "Karki", "Adhikari", "Thapa", "Maharjan"};
  json brokers = json::array();
  for (const Broker& b : data.brokers) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", b.number);
    std::string shortName;
    for (size_t i = 0; i < b.name.size(); ++i) {
      if ((i == 0 || b.name[i - 1] == ' ') && std::isupper(static_cast<unsigned char>(b.name[i])))
        shortName += b.name[i];
    }
    // Every seventeenth house has closed; the rest trade online.
    const bool active = b.number % 17 != 0;
    json house = {{"id", b.number},
                  {"name", b.name},
                  {"shortName", shortName},
                  {"phone", "01-4" + std::to_string(100000 + b.number * 7919 % 900000)},
                  {"contactPerson", std::string(kFirst[b.number % 7]) + " " + kLast[b.number % 5]},
                  {"isActive", active}};
    if (active) {
      house["tmsUrl"] = std::string("https://tms") + number + ".broker-sample.np";
      house["websiteUrl"] = std::string("https://www.broker") + number + ".com.np";
    }
    brokers.push_back(std::move(house));
  }
  return {{"brokers", brokers}};
}

}  // namespace veltaro::backend
