#include "server.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "broker_data.h"
#include "indicators.h"
#include "request_parsing.h"
#include "signals_reply.h"
#include "stock_facts.h"

namespace veltaro::backend {

using nlohmann::json;

namespace {

constexpr size_t kKeepAliveRequests = 100;

using Handler = void (Backend::*)(const httplib::Request&, httplib::Response&) const;

struct Route {
  const char* method;
  const char* pattern;
  Handler handler;
};

// Every REST route of the sample backend. The event stream is set up beside it in install().
const Route kRoutes[] = {
    {"GET", "/healthz", &Backend::healthz},
    {"GET", "/api/stocks", &Backend::stocks},
    {"GET", R"(/api/stocks/([^/]+))", &Backend::stockBySymbol},
    {"GET", R"(/api/stocks/([^/]+)/chart)", &Backend::stockChart},
    {"GET", R"(/api/stocks/([^/]+)/detail)", &Backend::stockDetail},
    {"GET", R"(/api/stocks/([^/]+)/financials)", &Backend::stockFinancials},
    {"GET", R"(/api/stocks/([^/]+)/corporate-actions)", &Backend::stockCorporateActions},
    {"GET", "/api/dividends/leaderboard", &Backend::dividendLeaderboard},
    {"GET", R"(/chart/([^/]+))", &Backend::chartPage},
    {"GET", R"(/api/signals/([^/]+))", &Backend::stockSignals},
    {"GET", R"(/api/swing/(scan|list|symbol/([^/]+)))", &Backend::swing},
    {"GET", R"(/api/(pivot/live|pivot|capitalization|fibonacci|sr)/(scan|list|symbol/([^/]+)))",
     &Backend::levels},
    {"GET", R"(/api/smc/([a-z-]+)/(list|scan))", &Backend::smc},
    {"GET", R"(/api/dow/((?:swing/|trendline/|range/)?)(list|scan))", &Backend::dow},
    {"GET",
     R"(/api/strategies/(alpha|breadth|low-vol|conservative|book-closure|trend-pullback|support-bounce))",
     &Backend::strategyLab},
    {"GET", R"(/api/fundamental/(list|scan|symbol/([^/]+)))", &Backend::fundamentals},
    {"GET", R"(/api/comparable/([^/]+))", &Backend::comparable},
    {"GET", "/api/movers", &Backend::movers},
    {"GET", R"(/api/seasonality/(list|compare|calendar|symbol/([^/]+)|[^/]+))",
     &Backend::seasonality},
    {"GET", R"(/api/watchlist/(list|scan|symbol/([^/]+)))", &Backend::watchlistScan},
    {"GET", R"(/api/volume/(today|scan|trend|list|symbol/([^/]+)(/series)?))", &Backend::volume},
    {"GET", R"(/api/trending(?:/(list))?)", &Backend::trending},
    {"GET", R"(/api/pva/(scan|live/scan|live/list))", &Backend::pva},
    {"GET", R"(/api/rsi/symbol/([^/]+)/series)", &Backend::rsiSeries},
    {"GET", R"(/api/rsi/(scan|live/scan|live/list|live/summary))", &Backend::rsiScans},
    {"GET", R"(/api/bollinger/(scan|live/scan|live/list|live/summary|symbol/([^/]*?)(/series)?))",
     &Backend::bollingerScans},
    {"GET", R"(/api/patterns/(live/list|today|live/today|scan|symbol/([^/]*)))",
     &Backend::patterns},
    {"GET", R"(/api/ema/symbol/([^/]+)/series)", &Backend::emaSeries},
    {"GET", R"(/api/ema/(scan|list|symbol/([^/]*)))", &Backend::emaScans},
    {"GET", R"(/api/macd/symbol/([^/]+)/series)", &Backend::macdSeries},
    {"GET", R"(/api/macd/(list|scan|symbol/([^/]*)))", &Backend::macdScans},
    {"GET", R"(/api/(consolidation|channel|strong-trend|trend)/(list|scan))", &Backend::classScans},
    {"GET", "/api/indices", &Backend::indices},
    {"GET", R"(/api/indices/([^/]+)/chart)", &Backend::indexChart},
    {"GET", "/api/market/snapshot", &Backend::marketSnapshot},
    {"GET", "/api/price-history", &Backend::priceHistory},
    {"GET", R"(/api/price-history/by-symbol/([^/]+))", &Backend::priceHistoryBySymbol},
    {"GET", R"(/api/market/rankings/([^/]+))", &Backend::rankings},
    {"GET", "/api/market/52-week", &Backend::fiftyTwoWeek},
    {"GET", "/udf/history", &Backend::udfHistory},
    {"GET", "/api/broker-houses", &Backend::brokerHouses},
    {"GET", "/api/broker-analysis/accumulation", &Backend::brokerAccumulation},
    {"GET", "/api/broker-analysis/distribution", &Backend::brokerDistribution},
    {"GET", "/api/broker-analysis/top-brokers", &Backend::topBrokers},
    {"GET", "/api/broker-analysis/sectors", &Backend::brokerSectors},
    {"GET", R"(/api/broker-analysis/brokers/([^/]+)/holdings)", &Backend::brokerHoldings},
    {"GET", R"(/api/broker-intel/([a-z-]+))", &Backend::brokerIntel},
    {"GET", "/api/floor-sheet", &Backend::floorSheet},
    {"GET", "/api/bulk-transactions", &Backend::bulkTransactions},
    {"GET", "/api/broker-dominance", &Backend::brokerDominance},
    {"GET", "/api/notifications", &Backend::notifications},
    {"GET", "/api/watchlists", &Backend::watchlists},
    {"POST", "/api/watchlists", &Backend::createWatchlist},
    {"PATCH", R"(/api/watchlists/([^/]+))", &Backend::updateWatchlist},
    {"DELETE", R"(/api/watchlists/([^/]+))", &Backend::deleteWatchlist},
    {"PUT", R"(/api/watchlists/([^/]+)/items/([^/]+)/alert)", &Backend::setItemAlert},
    {"DELETE", R"(/api/watchlists/([^/]+)/items/([^/]+)/alert)", &Backend::clearItemAlert},
    {"GET", R"(/api/watchlists/([^/]+)/items)", &Backend::watchlistItems},
    {"POST", R"(/api/watchlists/([^/]+)/items)", &Backend::addWatchlistItem},
    {"DELETE", R"(/api/watchlists/([^/]+)/items/([^/]+))", &Backend::deleteWatchlistItem},
    {"GET", "/api/alerts/target", &Backend::targetAlerts},
    {"POST", "/api/alerts/target", &Backend::addTargetAlert},
    {"DELETE", R"(/api/alerts/target/([^/]+))", &Backend::deleteTargetAlert},
    {"GET", R"(/api/alerts/volume-spike(/options)?)", &Backend::volumeSpikeAlert},
    {"PUT", "/api/alerts/volume-spike", &Backend::volumeSpikeAlert},
    {"DELETE", "/api/alerts/volume-spike", &Backend::volumeSpikeAlert},
    {"PUT", R"(/api/alerts/journal/([^/]+))", &Backend::putJournalAlerts},
    {"DELETE", R"(/api/alerts/journal/([^/]+))", &Backend::deleteJournalAlerts},
    {"GET", "/api/news", &Backend::news},
    {"GET", R"(/news/images/([0-3])\.svg)", &Backend::newsImage},
    {"GET", "/meroShare/capital/", &Backend::meroShareDps},
    {"POST", "/meroShare/auth/", &Backend::meroShareAuth},
    {"POST", "/meroShare/portfolio/", &Backend::meroSharePortfolio},
    {"PUT", "/meroShare/portfolio/", &Backend::setMeroShareBalances},
    {"POST", R"(/([A-Za-z0-9_-]+)/([A-Za-z0-9_-]+)/([A-Za-z0-9_]+))", &Backend::callFunction},
};

using FunctionHandler = json (Backend::*)(const json&) const;

// Every callable function, by name.
const std::map<std::string, FunctionHandler> kFunctions = {
    {"get_market_depth", &Backend::getMarketDepth},
    {"get_supply_demand", &Backend::getSupplyDemand},
    {"get_company_news", &Backend::getCompanyNews},
    {"get_broker_holdings", &Backend::getBrokerHoldings},
    {"list_meroshare_banks", &Backend::listMeroshareBanks},
    {"apply_ipo", &Backend::applyIpo},
    {"list_ipo_result_companies", &Backend::listIpoResultCompanies},
    {"check_ipo_result", &Backend::checkIpoResult},
    {"refresh_apply_status", &Backend::refreshApplyStatus},
};

// Callable functions of the operators: the caller's checked token must carry the claim.
const std::map<std::string, FunctionHandler> kOperatorFunctions = {
    {"calculate_accumulation_distribution", &Backend::calculateAccumulationDistribution},
};

const char* reasonOf(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 415:
      return "Unsupported Media Type";
    case 422:
      return "Unprocessable Entity";
    case 429:
      return "Too Many Requests";
    case 503:
      return "Service Unavailable";
    default:
      return "Internal Server Error";
  }
}

void sendJson(httplib::Response& res, const json& body, int status = 200) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

std::string errorBody(int status, const std::string& message) {
  return json{{"status", status}, {"error", reasonOf(status)}, {"message", message}}.dump();
}

void sendError(httplib::Response& res, int status, const std::string& message) {
  res.status = status;
  res.set_content(errorBody(status, message), "application/json");
}

size_t companyOf(const MarketData& data, const std::string& rawSymbol) {
  const std::string symbol = cleanSymbol(rawSymbol);
  auto it = data.bySymbol.find(symbol);
  if (it == data.bySymbol.end()) throw HttpError{404, "No stock with symbol " + symbol};
  return it->second;
}

json priceHistoryRow(const Company& c, const DatedBar& b) {
  const double change = b.previousClose > 0 ? round2(b.bar.close - b.previousClose) : 0.0;
  return {{"symbol", c.symbol},
          {"date", dateText(b.day)},
          {"open", b.bar.open},
          {"high", b.bar.high},
          {"low", b.bar.low},
          {"close", b.bar.close},
          {"previousClose", b.previousClose},
          {"change", change},
          {"percentChange", b.previousClose > 0 ? round2(change / b.previousClose * 100) : 0.0},
          {"volume", b.bar.volume},
          {"turnover", b.turnover},
          {"transactions", b.bar.trades}};
}

// Sessions back from the current one that each ranking range covers.
int sessionsOfRange(const std::string& range) {
  static const std::map<std::string, int> kRanges = {{"1D", 1},  {"1W", 5},   {"1M", 21},
                                                     {"3M", 63}, {"6M", 126}, {"1Y", 250}};
  auto it = kRanges.find(range);
  if (it == kRanges.end()) throw HttpError{400, "Invalid range: expected 1D, 1W, 1M, 3M, 6M or 1Y"};
  return it->second;
}

int subIndexOfSector(const std::string& sector) {
  static const std::map<std::string, int> kSectors = {
      {"banking", 51},        {"development_bank", 55},
      {"finance", 60},        {"microfinance", 64},
      {"life_insurance", 65}, {"non_life_insurance", 59},
      {"hydro_power", 54},    {"manufacturing", 56},
      {"hotel_tourism", 52},  {"investment", 67},
      {"trading", 61},        {"mutual_fund", 66},
      {"others", 53},         {"all", 0}};
  auto it = kSectors.find(sector);
  if (it == kSectors.end()) throw HttpError{400, "Invalid sector: " + sector};
  return it->second;
}

// Seconds of a UDF resolution's bar, 0 for daily ("D"), -1 weekly, -2 monthly.
int resolutionSeconds(const std::string& resolution) {
  static const std::map<std::string, int> kResolutions = {
      {"1", 60}, {"5", 300}, {"15", 900}, {"30", 1800}, {"60", 3600}, {"D", 0},
      {"1D", 0}, {"W", -1},  {"1W", -1},  {"M", -2},    {"1M", -2}};
  auto it = kResolutions.find(resolution);
  if (it == kResolutions.end()) throw HttpError{400, "Invalid resolution: " + resolution};
  return it->second;
}

// The traded session bars of a stock, oldest first (the current session partial while open).
std::vector<DayBar> dailyBarsOf(const MarketView& view, size_t company) {
  std::vector<DayBar> out;
  for (int i = 0; i < view.data().sessions; ++i) {
    const DatedBar d = view.stockBar(company, i);
    if (d.bar.trades == 0) continue;
    out.push_back({d.day, d.bar.open, d.bar.high, d.bar.low, d.bar.close, d.bar.volume});
  }
  return out;
}

// "1D"/"daily", "1W"/"weekly", "1M"/"monthly"; anything else is refused with the backend's code.
BarPeriod periodOf(const httplib::Request& req) {
  const std::string t = req.has_param("timeframe") ? req.get_param_value("timeframe") : "daily";
  if (t == "1D" || t == "daily") return BarPeriod::day;
  if (t == "1W" || t == "weekly") return BarPeriod::week;
  if (t == "1M" || t == "monthly") return BarPeriod::month;
  throw HttpError{400, "invalid_timeframe"};
}

// The first day of the `from` parameter (yyyy-MM-dd); the far past when absent.
int64_t fromDayOf(const httplib::Request& req) {
  if (!req.has_param("from")) return INT64_MIN;
  const std::string text = req.get_param_value("from");
  int y = 0;
  unsigned m = 0, d = 0;
  char tail = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3) {
    throw HttpError{400, "invalid_from"};
  }
  const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m},
                                        std::chrono::day{d}};
  if (!ymd.ok()) throw HttpError{400, "invalid_from"};
  return std::chrono::sys_days(ymd).time_since_epoch().count();
}

json optionalNumber(const std::optional<double>& v) {
  return v ? json(std::round(*v * 10000) / 10000) : json(nullptr);
}

// Replies are compressed with gzip where the client takes it, never with brotli: the server
// library compresses brotli at its best and slowest quality, which took nearly half of the sample
// backend's CPU under the app's requests. (The request is the server's own, not a constant: its
// handlers are only given it as one.)
void preferGzip(httplib::Request& req) {
  const std::string accepted = req.get_header_value("Accept-Encoding");
  if (accepted.find("br") == std::string::npos) return;
  req.headers.erase("Accept-Encoding");
  if (accepted.find("gzip") != std::string::npos) req.headers.emplace("Accept-Encoding", "gzip");
}

}  // namespace

Backend::Backend(const ServerOptions& options)
    : options_(options),
      market_(MarketData::load(options.dataDir)),
      clock_(options.mode, options.replaySpeed),
      tokens_(options.idTokenKeyFile.empty() ? std::string()
                                             : IdTokenChecker::readKeyFile(options.idTokenKeyFile),
              options.idTokenIssuer),
      operators_(options.accountsFile),
      userLists_(options.lists) {}

HttpServer::HttpServer() {
  // SO_REUSEADDR alone still lets a restarted server bind at once past the old one's closed
  // connections, yet refuses a port another socket listens on.
  set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
}

bool HttpServer::widenListenQueue(int backlog) {
  // listen() on a socket that already listens sets the length of its queue anew.
  return ::listen(svr_sock_, backlog) == 0;
}

void Backend::install(httplib::Server& server) {
  server.new_task_queue = [this] {
    auto* pool = new ConnectionPool(options_.connections);
    pool_ = pool;
    return pool;
  };
  // A body that is too large, compressed or of unknown length is refused before any of it is
  // read, and the connection is closed rather than read on.
  server.set_payload_max_length(kMaxBodyBytes);
  // A client keeps its connection for a hundred requests (httplib's own limit is five), so busy
  // clients do not connect anew every few requests; after a hundred the connection still ends,
  // so that clients beyond the worker threads get their turn.
  server.set_keep_alive_max_count(kKeepAliveRequests);
  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    preferGzip(const_cast<httplib::Request&>(req));
    auto refusal = bodyRefusal(req.get_header_value("Content-Length"),
                               req.get_header_value("Transfer-Encoding"),
                               req.get_header_value("Content-Encoding"));
    if (!refusal) return httplib::Server::HandlerResponse::Unhandled;
    // The reply is written whole, then reported unfinished: the server closes the connection
    // instead of reading what the client still sends as its next request.
    std::string body = errorBody(refusal->status, refusal->message);
    const size_t length = body.size();
    res.status = refusal->status;
    res.set_header("Connection", "close");
    res.set_content_provider(
        length, "application/json",
        [body = std::move(body)](size_t offset, size_t size, httplib::DataSink& sink) {
          sink.write(body.data() + offset, size);
          return false;
        });
    return httplib::Server::HandlerResponse::Handled;
  });
  for (const Route& route : kRoutes) {
    auto handler = [this, h = route.handler](const httplib::Request& req, httplib::Response& res) {
      try {
        (this->*h)(req, res);
      } catch (const HttpError& e) {
        sendError(res, e.status, e.message);
      } catch (const UserLists::LimitReached& e) {
        sendError(res, e.what == UserLists::LimitReached::What::kAccounts ? 503 : 422, e.message);
      }
    };
    const std::string method = route.method;
    if (method == "GET") {
      server.Get(route.pattern, handler);
    } else if (method == "DELETE") {
      server.Delete(route.pattern, handler);
    } else if (method == "PUT") {
      server.Put(route.pattern, handler);
    } else if (method == "PATCH") {
      server.Patch(route.pattern, handler);
    } else {
      server.Post(route.pattern, handler);
    }
  }
  server.Get("/sse/market", [this](const httplib::Request& req, httplib::Response& res) {
    marketEvents(req, res);
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.has_header("Content-Type")) return;
    sendError(res, res.status, res.status == 404 ? "No such endpoint" : reasonOf(res.status));
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                  std::exception_ptr) { sendError(res, 500, "Internal error"); });
}

void Backend::shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
}

void Backend::healthz(const Request&, Response& res) const {
  sendJson(res, {{"status", "ok"}});
}

StepCache::Bytes Backend::stocksBytes(const MarketView& view) const {
  return replies_.get(stepOf(view.session()), "stocks", [&] { return view.stocksText(); });
}

void Backend::stocks(const Request&, Response& res) const {
  res.status = 200;
  res.set_content(*stocksBytes(viewNow()), "application/json");
}

void Backend::stockBySymbol(const Request& req, Response& res) const {
  const size_t company = companyOf(market_.data(), req.matches[1]);
  sendJson(res, {{"stock", viewNow().stockJson(company)}});
}

void Backend::indices(const Request&, Response& res) const {
  sendJson(res, viewNow().indicesJson());
}

// An index by the key the app sends: "nepse", or the index's name in any case with its blanks
// and punctuation written as "_" or left out ("banking_subindex", "bankingsubindex").
static size_t indexOfKey(const MarketData& data, const std::string& key) {
  auto letters = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      if (std::isalnum(static_cast<unsigned char>(c))) {
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
      }
    }
    return out;
  };
  if (key.size() > 60) throw HttpError{400, "Invalid index key"};
  const std::string wanted = letters(key);
  for (size_t k = 0; k < data.indices.size(); ++k) {
    const IndexDef& def = data.indices[k];
    if (letters(def.name) == wanted || (wanted == "NEPSE" && def.id == 58) ||
        std::to_string(def.id) == key) {
      return k;
    }
  }
  throw HttpError{404, "No index with key " + wanted};
}

void Backend::indexChart(const Request& req, Response& res) const {
  const size_t index = indexOfKey(market_.data(), req.matches[1]);
  const std::string range = req.has_param("range") ? req.get_param_value("range") : "1D";
  auto chart = viewNow().indexChartJson(index, range);
  if (!chart) throw HttpError{400, "Invalid range: expected 1D, 1W, 1M, 3M, 6M or 1Y"};
  sendJson(res, *chart);
}

void Backend::marketSnapshot(const Request&, Response& res) const {
  sendJson(res, viewNow().snapshotJson());
}

Backend::Json Backend::priceHistoryPage(const Request& req, const Company* only) const {
  const int64_t page = intParam(req, "page", 1, 1, 1'000'000);
  const int64_t size = intParam(req, "size", 30, 1, only != nullptr ? 2000 : 200);
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  // Completed sessions only, newest first; the market-wide list by symbol within a day.
  const int64_t days = data.sessions - (view.session().open ? 1 : 0);
  const int64_t perDay = only != nullptr ? 1 : static_cast<int64_t>(data.companies.size());
  const int64_t total = days * perDay;
  json content = json::array();
  for (int64_t row = (page - 1) * size; row < std::min(total, page * size); ++row) {
    const int bar = static_cast<int>(days - 1 - row / perDay);
    const size_t company = only != nullptr ? static_cast<size_t>(only - data.companies.data())
                                           : data.bySymbolOrder[static_cast<size_t>(row % perDay)];
    content.push_back(priceHistoryRow(data.companies[company], view.stockBar(company, bar)));
  }
  return {{"content", std::move(content)},
          {"pagination",
           {{"currentPage", page},
            {"pageSize", size},
            {"totalPages", (total + size - 1) / size},
            {"totalElements", total}}}};
}

void Backend::priceHistory(const Request& req, Response& res) const {
  sendJson(res, priceHistoryPage(req, nullptr));
}

void Backend::priceHistoryBySymbol(const Request& req, Response& res) const {
  const size_t company = companyOf(market_.data(), req.matches[1]);
  sendJson(res, priceHistoryPage(req, &market_.data().companies[company]));
}

// Every stock's price against its 52-week range, in symbol order.
void Backend::fiftyTwoWeek(const Request&, Response& res) const {
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  json entries = json::array();
  std::string asOf;
  for (size_t c : data.bySymbolOrder) {
    const json stock = view.stockJson(c);
    const double ltp = stock.value("lastTradedPrice", 0.0);
    const double high = stock.value("fiftyTwoWeekHigh", 0.0);
    const double low = stock.value("fiftyTwoWeekLow", 0.0);
    if (asOf.empty()) asOf = stock.value("businessDate", std::string());
    json e{{"symbol", stock["symbol"]},
           {"companyName", stock["companyName"]},
           {"ltp", ltp},
           {"fiftyTwoWeekHigh", high},
           {"fiftyTwoWeekLow", low}};
    e["pctFromHigh"] = high > 0 ? json(round2((ltp - high) / high * 100)) : json(nullptr);
    e["pctFromLow"] = low > 0 ? json(round2((ltp - low) / low * 100)) : json(nullptr);
    entries.push_back(std::move(e));
  }
  const auto count = static_cast<int64_t>(entries.size());
  sendJson(res, {{"asOfDate", asOf},
                 {"source", "sample"},
                 {"count", count},
                 {"entries", std::move(entries)}});
}

void Backend::rankings(const Request& req, Response& res) const {
  const std::string type = req.matches[1];
  static const char* kTypes[] = {"gainers", "losers", "turnover", "volume", "transactions"};
  if (std::find(std::begin(kTypes), std::end(kTypes), type) == std::end(kTypes)) {
    throw HttpError{404, "No ranking named " + type};
  }
  const int sessions =
      sessionsOfRange(req.has_param("range") ? req.get_param_value("range") : std::string("1D"));
  const int64_t limit = intParam(req, "limit", 100, 1, 500);
  const int subIndex =
      subIndexOfSector(req.has_param("sector") ? req.get_param_value("sector") : "all");

  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  const int last = data.sessions - 1;
  const int first = std::max(0, last - sessions + 1);
  struct Entry {
    json j;
    double key;
  };
  std::vector<Entry> entries;
  for (size_t c = 0; c < data.companies.size(); ++c) {
    const Company& company = data.companies[c];
    if (subIndex != 0 && company.subIndexId != subIndex) continue;
    const double base = view.stockBar(c, first).previousClose;
    const double ltp = view.quote(c).ltp;
    int64_t volume = 0, trades = 0;
    double turnover = 0;
    for (int bar = first; bar <= last; ++bar) {
      const DatedBar b = view.stockBar(c, bar);
      volume += b.bar.volume;
      trades += b.bar.trades;
      turnover += b.turnover;
    }
    const double change = round2(ltp - base);
    const double percent = base > 0 ? round2(change / base * 100) : 0.0;
    double key = 0;
    if (type == "gainers") {
      if (percent <= 0) continue;
      key = percent;
    } else if (type == "losers") {
      if (percent >= 0) continue;
      key = -percent;
    } else if (type == "turnover") {
      key = turnover;
    } else if (type == "volume") {
      key = static_cast<double>(volume);
    } else {
      key = static_cast<double>(trades);
    }
    entries.push_back({{{"symbol", company.symbol},
                        {"companyName", company.companyName},
                        {"ltp", ltp},
                        {"change", change},
                        {"percentChange", percent},
                        {"volume", volume},
                        {"turnover", round2(turnover)},
                        {"transactions", trades}},
                       key});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.key > b.key; });
  json list = json::array();
  for (size_t i = 0; i < entries.size() && static_cast<int64_t>(i) < limit; ++i) {
    list.push_back(std::move(entries[i].j));
  }
  sendJson(res, {{"type", type},
                 {"range", req.has_param("range") ? req.get_param_value("range") : "1D"},
                 {"asOf", view.asOfStamp()},
                 {"entries", std::move(list)}});
}

void Backend::stockChart(const Request& req, Response& res) const {
  const size_t company = companyOf(market_.data(), req.matches[1]);
  if (req.has_param("range") && !req.has_param("timeframe")) {
    // The stock screen's line chart: stamped prices over the range.
    auto chart = viewNow().stockChartJson(company, req.get_param_value("range"));
    if (!chart) throw HttpError{400, "invalid_range"};
    sendJson(res, *chart);
    return;
  }
  const BarPeriod period = periodOf(req);
  const int64_t fromDay = fromDayOf(req);
  const int64_t limit = intParam(req, "limit", 0, 0, 100'000);
  const MarketView view = viewNow();
  const std::vector<DayBar> bars = foldBars(dailyBarsOf(view, company), period);
  auto begin = std::partition_point(bars.begin(), bars.end(),
                                    [&](const DayBar& b) { return b.day < fromDay; });
  if (limit > 0 && bars.end() - begin > limit) begin = bars.end() - limit;
  json points = json::array();
  for (auto it = begin; it != bars.end(); ++it) {
    json p{{"date", dateText(it->day)}, {"open", it->open},    {"high", it->high}, {"low", it->low},
           {"close", it->close},        {"volume", it->volume}};
    if (std::next(it) == bars.end() && view.session().open) p["live"] = true;
    points.push_back(std::move(p));
  }
  sendJson(res,
           {{"symbol", market_.data().companies[company].symbol},
            {"timeframe", req.has_param("timeframe") ? req.get_param_value("timeframe") : "1D"},
            {"range", nullptr},
            {"points", std::move(points)}});
}

void Backend::stockDetail(const Request& req, Response& res) const {
  const size_t company = companyOf(market_.data(), req.matches[1]);
  sendJson(res, stockDetailJson(viewNow(), company));
}

void Backend::stockFinancials(const Request& req, Response& res) const {
  const size_t company = companyOf(market_.data(), req.matches[1]);
  sendJson(res, financialsJson(viewNow(), company));
}

void Backend::stockCorporateActions(const Request& req, Response& res) const {
  const size_t company = companyOf(market_.data(), req.matches[1]);
  const int64_t limit = intParam(req, "limit", 5, 1, 100);
  sendJson(res, corporateActionsJson(viewNow(), company, limit));
}

void Backend::dividendLeaderboard(const Request& req, Response& res) const {
  const std::string sort = req.has_param("sort") ? req.get_param_value("sort") : "total";
  const std::string year = req.has_param("fiscal_year") ? req.get_param_value("fiscal_year") : "";
  if (year.size() > 20) throw HttpError{400, "invalid_fiscal_year"};
  auto board = dividendLeaderboardJson(viewNow(), sort, year);
  if (!board) throw HttpError{400, "invalid_sort"};
  sendJson(res, *board);
}

void Backend::chartPage(const Request& req, Response& res) const {
  const std::string theme = req.has_param("theme") ? req.get_param_value("theme") : "dark";
  const MarketView view = viewNow();
  std::string title;
  std::optional<Json> chart;
  if (cleanSymbol(req.matches[1]) == "NEPSE") {
    title = "NEPSE";
    chart = view.indexChartJson(indexOfKey(market_.data(), "NEPSE"), "1Y");
  } else {
    const size_t company = companyOf(market_.data(), req.matches[1]);
    title = market_.data().companies[company].symbol;
    chart = view.stockChartJson(company, "1Y");
  }
  res.status = 200;
  res.set_content(chartPageHtml(title, chart ? (*chart)["points"] : Json::array(), theme),
                  "text/html; charset=utf-8");
}

void Backend::stockSignals(const Request& req, Response& res) const {
  const size_t company = companyOf(market_.data(), req.matches[1]);
  const MarketView view = viewNow();
  sendJson(res, fullSignalsJson(market_.data().companies[company], dailyBarsOf(view, company),
                                view.session().open, view.asOfStamp()));
}

void Backend::rsiSeries(const Request& req, Response& res) const {
  const size_t company = companyOf(market_.data(), req.matches[1]);
  const int64_t period = intParam(req, "period", 14, 2, 100);
  const BarPeriod barPeriod = periodOf(req);
  const int64_t fromDay = fromDayOf(req);
  const std::vector<DayBar> bars = foldBars(dailyBarsOf(viewNow(), company), barPeriod);
  std::vector<double> closes;
  for (const DayBar& b : bars) closes.push_back(b.close);
  const Series values = rsi(closes, static_cast<int>(period));
  const auto tags = divergences(bars, values);
  json series = json::array();
  for (size_t i = 0; i < bars.size(); ++i) {
    if (bars[i].day < fromDay || !values[i]) continue;
    series.push_back({{"date", dateText(bars[i].day)},
                      {"rsi", round2(*values[i])},
                      {"divergence", tags[i] ? json(*tags[i]) : json(nullptr)}});
  }
  sendJson(res, {{"symbol", market_.data().companies[company].symbol},
                 {"period", period},
                 {"series", std::move(series)}});
}

void Backend::emaSeries(const Request& req, Response& res) const {
  const size_t company = companyOf(market_.data(), req.matches[1]);
  const std::string indicator =
      req.has_param("indicator") ? req.get_param_value("indicator") : "ema";
  if (indicator != "ema" && indicator != "sma") throw HttpError{400, "invalid_indicator"};
  const int64_t fast = intParam(req, "fast", 9, 1, 400);
  const int64_t slow = intParam(req, "slow", 21, 1, 400);
  if (fast >= slow) throw HttpError{400, "fast_must_be_less_than_slow"};
  const BarPeriod barPeriod = periodOf(req);
  const int64_t fromDay = fromDayOf(req);
  const std::vector<DayBar> bars = foldBars(dailyBarsOf(viewNow(), company), barPeriod);
  std::vector<double> closes;
  for (const DayBar& b : bars) closes.push_back(b.close);
  const bool isEma = indicator == "ema";
  const Series f =
      isEma ? ema(closes, static_cast<int>(fast)) : sma(closes, static_cast<int>(fast));
  const Series s =
      isEma ? ema(closes, static_cast<int>(slow)) : sma(closes, static_cast<int>(slow));
  json series = json::array();
  for (size_t i = 0; i < bars.size(); ++i) {
    if (bars[i].day < fromDay) continue;
    series.push_back({{"date", dateText(bars[i].day)},
                      {"close", bars[i].close},
                      {"fast", optionalNumber(f[i])},
                      {"slow", optionalNumber(s[i])}});
  }
  sendJson(res,
           {{"symbol", market_.data().companies[company].symbol},
            {"indicator", indicator},
            {"fast", fast},
            {"slow", slow},
            {"timeframe", req.has_param("timeframe") ? req.get_param_value("timeframe") : "1D"},
            {"series", std::move(series)}});
}

void Backend::macdSeries(const Request& req, Response& res) const {
  const size_t company = companyOf(market_.data(), req.matches[1]);
  const BarPeriod barPeriod = periodOf(req);
  const int64_t fromDay = fromDayOf(req);
  const std::vector<DayBar> bars = foldBars(dailyBarsOf(viewNow(), company), barPeriod);
  std::vector<double> closes;
  for (const DayBar& b : bars) closes.push_back(b.close);
  const Macd m = macd(closes);
  const auto tags = divergences(bars, m.macd);
  json series = json::array();
  for (size_t i = 0; i < bars.size(); ++i) {
    if (bars[i].day < fromDay) continue;
    series.push_back({{"date", dateText(bars[i].day)},
                      {"macd", optionalNumber(m.macd[i])},
                      {"signal", optionalNumber(m.signal[i])},
                      {"histogram", optionalNumber(m.histogram[i])},
                      {"divergence", tags[i] ? json(*tags[i]) : json(nullptr)}});
  }
  sendJson(res,
           {{"symbol", market_.data().companies[company].symbol},
            {"timeframe", req.has_param("timeframe") ? req.get_param_value("timeframe") : "daily"},
            {"series", std::move(series)}});
}

void Backend::udfHistory(const Request& req, Response& res) const {
  try {
    if (!req.has_param("symbol")) throw HttpError{400, "Missing symbol"};
    if (!req.has_param("resolution")) throw HttpError{400, "Missing resolution"};
    const int bucket = resolutionSeconds(req.get_param_value("resolution"));
    const int64_t kFar = int64_t{1} << 40;
    const int64_t to = intParam(req, "to", kFar, -kFar, kFar);
    const int64_t from = intParam(req, "from", -kFar, -kFar, kFar);
    const int64_t countback = intParam(req, "countback", 0, 0, 100'000);
    // A stock symbol, else an index key ("NEPSE", "BANKING_SUBINDEX", ...).
    const std::string symbol = req.get_param_value("symbol");
    std::optional<size_t> company;
    std::optional<size_t> index;
    try {
      company = companyOf(market_.data(), symbol);
    } catch (const HttpError& notAStock) {
      try {
        index = indexOfKey(market_.data(), symbol);
      } catch (const HttpError&) {
        throw notAStock;
      }
    }

    const MarketView view = viewNow();
    const MarketData& data = market_.data();
    struct UdfBar {
      int64_t t;
      double o, h, l, c;
      int64_t v;
    };
    std::vector<UdfBar> bars;
    auto add = [&](int64_t t, double price, int64_t quantity, bool startsBar) {
      if (startsBar || bars.empty()) {
        bars.push_back({t, price, price, price, price, quantity});
        return;
      }
      UdfBar& b = bars.back();
      b.h = std::max(b.h, price);
      b.l = std::min(b.l, price);
      b.c = price;
      b.v += quantity;
    };
    if (bucket > 0 && index) {
      // The index minute by minute through the session (an index has no traded quantity).
      for (const auto& [second, value] : view.indexMinutes(*index)) {
        const int64_t barStart = second / bucket * bucket;
        add(barStart, value, 0, bars.empty() || bars.back().t != barStart);
      }
    } else if (bucket > 0) {
      // The current session's trades, up to the present moment of the session.
      const int64_t start = view.session().startUtc();
      for (size_t t : data.tradesOf[*company]) {
        const Trade& trade = data.trades[t];
        if (trade.second > view.session().second) break;
        const int64_t barStart = start + trade.second / bucket * bucket;
        add(barStart, trade.rate, trade.quantity, bars.empty() || bars.back().t != barStart);
      }
    } else {
      for (int i = 0; i < data.sessions; ++i) {
        const DatedBar d = company ? view.stockBar(*company, i) : view.indexBar(*index, i);
        if (company ? d.bar.trades == 0 : d.bar.close <= 0) continue;
        const int64_t t = d.day * 86400;
        bool starts = true;
        if (!bars.empty() && bucket < 0) {
          const int64_t previousDay = bars.back().t / 86400;
          if (bucket == -1) {
            // Weeks start on Sunday.
            starts = (d.day + 4) / 7 != (previousDay + 4) / 7;
          } else {
            starts = dateText(d.day).substr(0, 7) != dateText(previousDay).substr(0, 7);
          }
        }
        if (starts) {
          bars.push_back({t, d.bar.open, d.bar.high, d.bar.low, d.bar.close, d.bar.volume});
        } else {
          UdfBar& b = bars.back();
          b.h = std::max(b.h, d.bar.high);
          b.l = std::min(b.l, d.bar.low);
          b.c = d.bar.close;
          b.v += d.bar.volume;
        }
      }
    }
    // Bars that start before `to`; the last `countback` of them when given, else from `from` on.
    auto end =
        std::partition_point(bars.begin(), bars.end(), [&](const UdfBar& b) { return b.t < to; });
    auto begin = bars.begin();
    if (countback > 0) {
      begin = end - std::min<int64_t>(countback, end - bars.begin());
    } else {
      begin = std::partition_point(bars.begin(), end, [&](const UdfBar& b) { return b.t < from; });
    }
    if (begin == end) {
      sendJson(res, {{"s", "no_data"}});
      return;
    }
    json t = json::array(), o = json::array(), h = json::array(), l = json::array(),
         c = json::array(), v = json::array();
    for (auto it = begin; it != end; ++it) {
      t.push_back(it->t);
      o.push_back(it->o);
      h.push_back(it->h);
      l.push_back(it->l);
      c.push_back(it->c);
      v.push_back(it->v);
    }
    sendJson(res, {{"s", "ok"}, {"t", t}, {"o", o}, {"h", h}, {"l", l}, {"c", c}, {"v", v}});
  } catch (const HttpError& e) {
    sendJson(res, {{"s", "error"}, {"errmsg", e.message}}, e.status);
  }
}

void Backend::notifications(const Request& req, Response& res) const {
  const int64_t limit = intParam(req, "limit", 20, 1, 100);
  const int64_t now = viewNow().session().nowUtc;
  // A signed-in user's fired alerts come first (newest first), then the shared notices.
  json rows = json::array();
  if (!req.get_header_value("Authorization").empty()) {
    const std::string account = accountOf(req);
    fireAlerts(account);
    for (const UserLists::FiredAlert& a : userLists_.notifications(account)) {
      rows.push_back(
          {{"id", a.id},
           {"title", a.title},
           {"body", a.body},
           {"type", a.type},
           {"data", a.alertId.empty() ? json{{"symbol", a.symbol}}
                                      : json{{"symbol", a.symbol}, {"alertId", a.alertId}}},
           {"topic", nullptr},
           {"userId", account},
           {"readAt", nullptr},
           {"createdAt", utcTimestamp(a.createdAt)}});
    }
  }
  std::vector<NotificationRow> shared = newsNotifications(viewNow());
  shared.insert(shared.end(), market_.data().notifications.begin(),
                market_.data().notifications.end());
  for (const NotificationRow& n : shared) {
    const int64_t created = now - int64_t{n.ageMinutes} * 60;
    json data = json::object();
    for (const auto& [key, value] : n.data) data[key] = value;
    rows.push_back({{"id", n.id},
                    {"title", n.title},
                    {"body", n.body},
                    {"type", n.type},
                    {"data", std::move(data)},
                    {"topic", nullptr},
                    {"userId", nullptr},
                    {"readAt", n.read ? json(utcTimestamp(created + 600)) : json(nullptr)},
                    {"createdAt", utcTimestamp(created)}});
  }
  size_t first = 0;
  if (req.has_param("cursor")) {
    const std::string cursor = req.get_param_value("cursor");
    auto it =
        std::find_if(rows.begin(), rows.end(), [&](const json& n) { return n["id"] == cursor; });
    if (it == rows.end()) throw HttpError{400, "Invalid cursor"};
    first = static_cast<size_t>(it - rows.begin()) + 1;
  }
  json items = json::array();
  const size_t end = std::min(rows.size(), first + static_cast<size_t>(limit));
  const json next = end < rows.size() ? rows[end - 1]["id"] : json(nullptr);
  for (size_t i = first; i < end; ++i) items.push_back(std::move(rows[i]));
  sendJson(res, {{"items", std::move(items)}, {"nextCursor", next}});
}

// The signed-in account of a request: the subject of its bearer ID token, once the token's
// signature, issuer and expiry are checked. Any other request is refused.
std::string Backend::accountOf(const Request& req) const {
  return callerOf(req).uid;
}

IdTokenChecker::Result Backend::callerOf(const Request& req) const {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  auto result = tokens_.check(req.get_header_value("Authorization"), now);
  if (!result.ok()) throw HttpError{401, result.problem};
  return result;
}

Backend::Json Backend::watchlistItemJson(const std::string& listId,
                                         const UserLists::Item& item) const {
  json j = {{"watchlistId", listId}, {"symbol", item.symbol}, {"stockName", item.stockName}};
  j["sector"] = item.sector ? json(*item.sector) : json(nullptr);
  for (const char* key :
       {"lastTradedPrice", "previousClose", "high", "low", "change", "changePercent"}) {
    j[key] = nullptr;
  }
  const MarketData& data = market_.data();
  if (auto it = data.bySymbol.find(item.symbol); it != data.bySymbol.end()) {
    const Company& company = data.companies[it->second];
    const Quote q = viewNow().quote(it->second);
    if (item.stockName.empty()) j["stockName"] = company.companyName;
    if (!item.sector) j["sector"] = company.sectorName;
    const double change = round2(q.ltp - q.previousClose);
    j["lastTradedPrice"] = q.ltp;
    j["previousClose"] = q.previousClose;
    j["high"] = q.high;
    j["low"] = q.low;
    j["change"] = change;
    j["changePercent"] = q.previousClose > 0 ? round2(change / q.previousClose * 100) : 0.0;
  }
  j["alertEnabled"] = item.alert.has_value();
  j["alertType"] = item.alert ? item.alert->type : "none";
  j["alertValue"] = item.alert ? json(item.alert->value) : json(nullptr);
  j["alertTriggered"] = item.alertTriggered;
  j["lastTriggeredAt"] =
      item.lastTriggeredAt ? json(utcTimestamp(*item.lastTriggeredAt)) : json(nullptr);
  j["isFavorite"] = item.isFavorite;
  j["position"] = item.position;
  j["createdAt"] = utcTimestamp(item.createdAt);
  j["updatedAt"] = utcTimestamp(item.createdAt);
  return j;
}

void Backend::fireAlerts(const std::string& account) const {
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  userLists_.fireAlerts(
      account,
      [&](const std::string& symbol) -> std::optional<UserLists::Price> {
        auto it = data.bySymbol.find(symbol);
        if (it == data.bySymbol.end()) return std::nullopt;
        const Quote q = view.quote(it->second);
        return UserLists::Price{q.ltp, q.previousClose, q.volume};
      },
      view.session().nowUtc);
}

namespace {

json listJson(const UserLists::List& l) {
  return {{"id", l.id},
          {"name", l.name},
          {"isDefault", l.isDefault},
          {"position", l.position},
          {"createdAt", utcTimestamp(l.createdAt)},
          {"updatedAt", utcTimestamp(l.createdAt)}};
}

}  // namespace

void Backend::watchlists(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  json items = json::array();
  for (const UserLists::List& l : userLists_.lists(account, viewNow().session().nowUtc)) {
    items.push_back(listJson(l));
  }
  sendJson(res, {{"items", std::move(items)}});
}

void Backend::createWatchlist(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  const std::string name = parseWatchlistName(parseJsonBody(req.body));
  sendJson(res,
           {{"item", listJson(userLists_.createList(account, name, viewNow().session().nowUtc))}},
           201);
}

void Backend::updateWatchlist(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  const WatchlistChange change = parseWatchlistChange(parseJsonBody(req.body));
  if (!userLists_.updateList(account, req.matches[1], change.name, change.isDefault)) {
    throw HttpError{404, "No such watchlist"};
  }
  sendJson(res, {{"success", true}});
}

void Backend::deleteWatchlist(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  if (!userLists_.deleteList(account, req.matches[1])) throw HttpError{404, "No such watchlist"};
  sendJson(res, {{"success", true}});
}

void Backend::setItemAlert(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  UserLists::Alert alert = parseItemAlert(parseJsonBody(req.body));
  if (!userLists_.setAlert(account, req.matches[1], cleanSymbol(req.matches[2]), alert)) {
    throw HttpError{404, "No such watchlist item"};
  }
  sendJson(res, {{"success", true}});
}

void Backend::clearItemAlert(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  if (!userLists_.setAlert(account, req.matches[1], cleanSymbol(req.matches[2]), std::nullopt)) {
    throw HttpError{404, "No such watchlist item"};
  }
  sendJson(res, {{"success", true}});
}

void Backend::watchlistItems(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  fireAlerts(account);
  const std::string listId = req.matches[1];
  auto list = userLists_.list(account, listId);
  if (!list) throw HttpError{404, "No watchlist " + listId};
  json items = json::array();
  for (const UserLists::Item& item : list->items) items.push_back(watchlistItemJson(listId, item));
  sendJson(res, {{"items", std::move(items)}});
}

void Backend::addWatchlistItem(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  const std::string listId = req.matches[1];
  UserLists::Item item = parseWatchlistItem(parseJsonBody(req.body));
  auto saved = userLists_.putItem(account, listId, item, viewNow().session().nowUtc);
  if (!saved) throw HttpError{404, "No watchlist " + listId};
  sendJson(res, {{"item", watchlistItemJson(listId, *saved)}}, 201);
}

void Backend::deleteWatchlistItem(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  if (!userLists_.removeItem(account, req.matches[1], cleanSymbol(req.matches[2]))) {
    throw HttpError{404, "No such watchlist item"};
  }
  sendJson(res, {{"success", true}});
}

void Backend::targetAlerts(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  fireAlerts(account);  // levels the market has reached show as triggered
  sendJson(res, {{"items", userLists_.targetAlerts(account)}});
}

void Backend::addTargetAlert(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  json alert = parseTargetAlert(parseJsonBody(req.body));
  const int64_t now = viewNow().session().nowUtc;
  alert["createdAt"] = utcTimestamp(now);
  alert["updatedAt"] = utcTimestamp(now);
  sendJson(res, {{"item", userLists_.saveTargetAlert(account, std::move(alert), now)}}, 201);
}

void Backend::callFunction(const Request& req, Response& res) const {
  auto fail = [&](int httpStatus, const std::string& status, const std::string& message) {
    sendJson(res, {{"error", {{"status", status}, {"message", message}}}}, httpStatus);
  };
  const std::string name = req.matches[3];
  auto fn = kFunctions.find(name);
  bool operatorOnly = false;
  if (fn == kFunctions.end()) {
    fn = kOperatorFunctions.find(name);
    operatorOnly = fn != kOperatorFunctions.end();
    if (!operatorOnly) {
      fail(404, "NOT_FOUND", "Function " + name + " does not exist");
      return;
    }
  }
  // Only a signed-in user of the app may call, as on the watchlist and alert routes; the token
  // is checked before the body is read. An operator's function trusts the claim of that checked
  // token only, and only while the account store still grants it.
  try {
    const IdTokenChecker::Result caller = callerOf(req);
    if (operatorOnly && (!caller.admin || !operators_.stillOperator(caller.uid))) {
      fail(403, "PERMISSION_DENIED", "Only an administrator may call " + name);
      return;
    }
  } catch (const HttpError& e) {
    fail(401, "UNAUTHENTICATED", e.message);
    return;
  }
  json body;
  try {
    body = parseJsonBody(req.body);
  } catch (const HttpError& e) {
    fail(e.status, "INVALID_ARGUMENT", e.message);
    return;
  }
  if (!body.is_object() || !body.contains("data")) {
    fail(400, "INVALID_ARGUMENT", "The request body must be a JSON object with \"data\"");
    return;
  }
  try {
    sendJson(res, {{"result", (this->*(fn->second))(body["data"])}});
  } catch (const FunctionError& e) {
    fail(e.httpStatus, e.status, e.message);
  }
}

namespace {

// A callable function about one stock, {"symbol": ...}: its answer as {"success", "data"}, or
// {"success": false, "error"} for a symbol the market does not list.
template <typename Answer>
nlohmann::json stockFunction(const MarketData& data, const nlohmann::json& args, Answer answer) {
  if (!args.is_object() || !args.contains("symbol") || !args["symbol"].is_string()) {
    throw FunctionError{400, "INVALID_ARGUMENT", "symbol is required"};
  }
  size_t company = 0;
  try {
    company = companyOf(data, args["symbol"].get<std::string>());
  } catch (const HttpError& e) {
    return {{"success", false}, {"error", e.message}};
  }
  return {{"success", true}, {"data", answer(company)}};
}

}  // namespace

namespace {

// The stock a "symbol" query parameter names; none without one.
std::optional<size_t> symbolParam(const MarketData& data, const httplib::Request& req) {
  if (!req.has_param("symbol") || req.get_param_value("symbol").empty()) return std::nullopt;
  return companyOf(data, req.get_param_value("symbol"));
}

std::optional<std::string> textParam(const httplib::Request& req, const char* name) {
  if (!req.has_param(name) || req.get_param_value(name).empty()) return std::nullopt;
  return req.get_param_value(name);
}

}  // namespace

void Backend::brokerHouses(const Request&, Response& res) const {
  sendJson(res, brokerHousesJson(market_.data()));
}

void Backend::brokerAccumulation(const Request& req, Response& res) const {
  brokerAnalysis(req, res, true);
}

void Backend::brokerDistribution(const Request& req, Response& res) const {
  brokerAnalysis(req, res, false);
}

void Backend::brokerAnalysis(const Request& req, Response& res, bool accumulation) const {
  BrokerAnalysisQuery query;
  query.accumulation = accumulation;
  query.duration = textParam(req, "duration").value_or("1D");
  if (!sessionsOfDuration(query.duration)) {
    throw HttpError{400, "Unknown duration: " + query.duration};
  }
  query.company = symbolParam(market_.data(), req);
  query.sector = textParam(req, "sector");
  if (query.sector && !isBrokerSector(*query.sector)) {
    throw HttpError{400, "Unknown sector: " + *query.sector};
  }
  const std::optional<std::string> start = textParam(req, "start"), end = textParam(req, "end");
  if (start || end) {
    auto isDate = [](const std::optional<std::string>& d) {
      return d && d->size() == 10 && (*d)[4] == '-' && (*d)[7] == '-' &&
             std::all_of(d->begin(), d->end(), [](char c) {
               return c == '-' || std::isdigit(static_cast<unsigned char>(c));
             });
    };
    if (!isDate(start) || !isDate(end)) throw HttpError{400, "start and end must be yyyy-MM-dd"};
    query.dates = {{*start, *end}};
  }
  query.page = intParam(req, "page", 1, 1, 100000);
  query.size = intParam(req, "size", 100, 1, 500);
  sendJson(res, brokerAnalysisJson(viewNow(), query));
}

void Backend::floorSheet(const Request& req, Response& res) const {
  FloorSheetQuery query;
  query.company = symbolParam(market_.data(), req);
  query.date = textParam(req, "date");
  if (req.has_param("buyerMemberId")) {
    query.buyer = static_cast<int>(intParam(req, "buyerMemberId", 0, 0, 1000000));
  }
  if (req.has_param("sellerMemberId")) {
    query.seller = static_cast<int>(intParam(req, "sellerMemberId", 0, 0, 1000000));
  }
  query.sortBy = textParam(req, "sortBy").value_or("");
  query.descending = textParam(req, "sortOrder").value_or("asc") == "desc";
  query.page = intParam(req, "page", 1, 1, 100000);
  query.size = intParam(req, "size", 100, 1, 500);
  sendJson(res, floorSheetJson(viewNow(), query));
}

void Backend::bulkTransactions(const Request& req, Response& res) const {
  BulkQuery query;
  query.company = symbolParam(market_.data(), req);
  query.date = textParam(req, "date");
  query.page = intParam(req, "page", 1, 1, 100000);
  query.size = intParam(req, "size", 20, 1, 500);
  sendJson(res, bulkTransactionsJson(viewNow(), query));
}

Backend::Json Backend::getMarketDepth(const Json& data) const {
  return stockFunction(market_.data(), data,
                       [this](size_t company) { return viewNow().depthJson(company); });
}

Backend::Json Backend::getCompanyNews(const Json& data) const {
  return stockFunction(market_.data(), data,
                       [this](size_t company) { return companyNewsJson(viewNow(), company); });
}

Backend::Json Backend::getSupplyDemand(const Json&) const {
  return {{"success", true}, {"data", viewNow().supplyDemandJson(10)}};
}

// The live-event stream. Each connection gets the status, summary and both lists at once, then
// new lists and summaries every `pushMs` while the market is open, a status event whenever the
// market opens or closes, and a comment line every `keepAliveMs`.
// A stream holds its connection's thread apart from the threads of the other routes; the
// streams of one client address, and all of them, are capped.
void Backend::marketEvents(const Request& req, Response& res) {
  std::shared_ptr<void> hold = pool_ != nullptr ? pool_->openStream(req.remote_addr) : nullptr;
  if (!hold) {
    sendError(res, 429, "Too many open event streams");
    return;
  }
  struct Stream {
    bool started = false;
    bool open = false;
    int64_t day = 0;
    std::chrono::steady_clock::time_point nextPush, nextKeepAlive;
  };
  auto stream = std::make_shared<Stream>();
  res.set_header("Cache-Control", "no-cache");
  res.set_header("X-Accel-Buffering", "no");
  res.set_chunked_content_provider("text/event-stream", [this, stream, hold](
                                                            size_t, httplib::DataSink& sink) {
    auto event = [](const char* name, const std::string& data) {
      return std::string("event: ") + name + "\ndata: " + data + "\n\n";
    };
    // The stock list, the largest event, is made once per market step for every stream.
    auto stocks = [&](const MarketView& view) { return event("live-stocks", *stocksBytes(view)); };
    auto everything = [&](const MarketView& view) {
      return event("market-status", view.statusEventJson().dump()) +
             event("market-summary", view.summaryEventJson().dump()) +
             event("live-indices", view.indicesJson().dump()) + stocks(view);
    };
    const auto push = std::chrono::milliseconds(options_.pushMs);
    const auto keepAlive = std::chrono::milliseconds(options_.keepAliveMs);
    std::string text;
    if (!stream->started) {
      const MarketView view = viewNow();
      stream->started = true;
      stream->open = view.session().open;
      stream->day = view.session().day;
      const auto now = std::chrono::steady_clock::now();
      stream->nextPush = now + push;
      stream->nextKeepAlive = now + keepAlive;
      text = "retry: 1000\n\n" + everything(view);
    } else {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_until(lock, std::min(stream->nextPush, stream->nextKeepAlive),
                         [this] { return stopping_; });
        if (stopping_) {
          sink.done();
          return true;
        }
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= stream->nextKeepAlive) {
        text += ": keep-alive\n\n";
        stream->nextKeepAlive = now + keepAlive;
      }
      if (now >= stream->nextPush) {
        stream->nextPush = now + push;
        const MarketView view = viewNow();
        const bool changed =
            view.session().open != stream->open || view.session().day != stream->day;
        stream->open = view.session().open;
        stream->day = view.session().day;
        if (changed) {
          text += everything(view);
        } else if (stream->open) {
          text += stocks(view) + event("live-indices", view.indicesJson().dump()) +
                  event("market-summary", view.summaryEventJson().dump());
        }
      }
    }
    return text.empty() || sink.write(text.data(), text.size());
  });
}

}  // namespace veltaro::backend
