#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "connection_pool.h"
#include "id_token_check.h"
#include "market.h"
#include "operator_claims.h"
#include "step_cache.h"
#include "swing_routes.h"
#include "user_lists.h"
#include "volume_spike_store.h"

namespace veltaro::backend {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8787;  // 0: any free port
  std::string dataDir;
  MarketMode mode = MarketMode::kAuto;
  double replaySpeed = 60;  // session seconds per real second while forced open
  int pushMs = 2000;        // live events while the market is open
  int keepAliveMs = 15000;  // comment lines on the event stream
  // The file with the key that signs the app's ID tokens (base64); without one, every route
  // that needs a signed-in user answers 401.
  std::string idTokenKeyFile;
  std::string idTokenIssuer = "veltaro-embedded";
  // The app's account store (its cloud database file); when given, an operator function also
  // asks it whether the caller still carries the claim.
  std::string accountsFile;
  ConnectionPool::Limits connections;
  UserLists::Limits lists;
};

// The HTTP server with a listen queue fit for many clients connecting at once: httplib's own
// queue holds five, and the system drops the connections beyond it, which their clients then
// try again a second or more later. Its port is its own: httplib would share it with any other
// program of the user that listens there (SO_REUSEPORT), and the system would then hand each
// new connection to one of them at random; here the bind fails while another program listens.
class HttpServer : public httplib::Server {
 public:
  static constexpr int kListenBacklog = 1024;
  HttpServer();
  // After the bind: lets `backlog` connections wait to be accepted. False when the system refused.
  bool widenListenQueue(int backlog = kListenBacklog);
};

// The sample backend: the sample market behind the REST routes, the callable functions and the
// live-event stream. Every route is one entry of the table in server.cc and one function here.
// A failed callable function: the error object's status text, e.g. "INVALID_ARGUMENT".
struct FunctionError {
  int httpStatus;
  std::string status;
  std::string message;
};

class Backend {
 public:
  // Loads the data folder and the ID token key; throws std::runtime_error when one cannot be
  // read.
  explicit Backend(const ServerOptions& options);

  // Sets up the routes, the limits on requests and the server's connection threads.
  void install(httplib::Server& server);
  // Ends the open event streams, so that the server can stop.
  void shutdown();

  using Json = nlohmann::json;
  using Request = httplib::Request;
  using Response = httplib::Response;

  // One function per endpoint; they throw HttpError for a refused request.
  void healthz(const Request&, Response&) const;
  void stocks(const Request&, Response&) const;
  void stockBySymbol(const Request&, Response&) const;
  void indices(const Request&, Response&) const;
  void indexChart(const Request&, Response&) const;
  void marketSnapshot(const Request&, Response&) const;
  void priceHistory(const Request&, Response&) const;
  void priceHistoryBySymbol(const Request&, Response&) const;
  void rankings(const Request&, Response&) const;
  void udfHistory(const Request&, Response&) const;
  void stockChart(const Request&, Response&) const;
  void stockSignals(const Request&, Response&) const;
  void swing(const Request&, Response&) const;             // swing_routes.cc
  void levels(const Request&, Response&) const;            // level_routes.cc
  void dow(const Request&, Response&) const;               // dow_routes.cc
  void strategyLab(const Request&, Response&) const;       // strategy_lab_routes.cc
  void smc(const Request&, Response&) const;               // smc_routes.cc
  void fundamentals(const Request&, Response&) const;      // fundamental_routes.cc
  void comparable(const Request&, Response&) const;        // fundamental_routes.cc
  void movers(const Request&, Response&) const;            // fundamental_routes.cc
  void seasonality(const Request&, Response&) const;       // seasonality_routes.cc
  void watchlistScan(const Request&, Response&) const;     // watchlist_scan_routes.cc
  void volume(const Request&, Response&) const;            // volume_routes.cc
  void trending(const Request&, Response&) const;          // trending_routes.cc
  void pva(const Request&, Response&) const;               // trending_routes.cc
  void volumeSpikeAlert(const Request&, Response&) const;  // volume_routes.cc
  void stockDetail(const Request&, Response&) const;
  void stockFinancials(const Request&, Response&) const;
  void stockCorporateActions(const Request&, Response&) const;
  void dividendLeaderboard(const Request&, Response&) const;
  void chartPage(const Request&, Response&) const;
  void rsiSeries(const Request&, Response&) const;
  void rsiScans(const Request&, Response&) const;        // oscillator_routes.cc
  void bollingerScans(const Request&, Response&) const;  // oscillator_routes.cc
  void patterns(const Request&, Response&) const;        // pattern_routes.cc
  void emaSeries(const Request&, Response&) const;
  void emaScans(const Request&, Response&) const;  // ema_routes.cc
  void macdSeries(const Request&, Response&) const;
  void macdScans(const Request&, Response&) const;   // macd_routes.cc
  void classScans(const Request&, Response&) const;  // class_scan_routes.cc
  void notifications(const Request&, Response&) const;
  void watchlists(const Request&, Response&) const;
  void createWatchlist(const Request&, Response&) const;
  void updateWatchlist(const Request&, Response&) const;
  void deleteWatchlist(const Request&, Response&) const;
  void setItemAlert(const Request&, Response&) const;
  void clearItemAlert(const Request&, Response&) const;
  void watchlistItems(const Request&, Response&) const;
  void addWatchlistItem(const Request&, Response&) const;
  void deleteWatchlistItem(const Request&, Response&) const;
  void targetAlerts(const Request&, Response&) const;
  void addTargetAlert(const Request&, Response&) const;
  void deleteTargetAlert(const Request&, Response&) const;    // target_alert_routes.cc
  void putJournalAlerts(const Request&, Response&) const;     // target_alert_routes.cc
  void deleteJournalAlerts(const Request&, Response&) const;  // target_alert_routes.cc
  void news(const Request&, Response&) const;                 // news_routes.cc
  void newsImage(const Request&, Response&) const;            // news_routes.cc
  void brokerHouses(const Request&, Response&) const;
  void brokerAccumulation(const Request&, Response&) const;
  void brokerDistribution(const Request&, Response&) const;
  void floorSheet(const Request&, Response&) const;
  void fiftyTwoWeek(const Request&, Response&) const;
  void bulkTransactions(const Request&, Response&) const;
  void topBrokers(const Request&, Response&) const;          // broker_tools_routes.cc
  void brokerSectors(const Request&, Response&) const;       // broker_tools_routes.cc
  void brokerHoldings(const Request&, Response&) const;      // broker_tools_routes.cc
  void brokerIntel(const Request&, Response&) const;         // broker_intel_routes.cc
  void brokerDominance(const Request&, Response&) const;     // dominance_routes.cc
  void meroShareDps(const Request&, Response&) const;        // mero_share_routes.cc
  void meroShareAuth(const Request&, Response&) const;       // mero_share_routes.cc
  void meroSharePortfolio(const Request&, Response&) const;  // mero_share_routes.cc
  // mero_share_routes.cc: a test changes an account's balances
  void setMeroShareBalances(const Request&, Response&) const;
  void callFunction(const Request&, Response&) const;
  void marketEvents(const Request&, Response&);

  // Callable functions: one per name; they throw FunctionError.
  Json getMarketDepth(const Json& data) const;
  Json getSupplyDemand(const Json& data) const;
  Json getCompanyNews(const Json& data) const;
  Json getBrokerHoldings(const Json& data) const;   // broker_tools_routes.cc
  Json listMeroshareBanks(const Json& data) const;  // ipo_routes.cc
  Json applyIpo(const Json& data) const;            // ipo_routes.cc
  Json listIpoResultCompanies(const Json& data) const;
  Json checkIpoResult(const Json& data) const;
  Json refreshApplyStatus(const Json& data) const;  // apply_status_routes.cc
  // Operators only (the "admin" claim of a checked token); broker_tools_routes.cc. One run of a
  // timeframe at a time: a second call while it runs answers 409 "ABORTED".
  Json calculateAccumulationDistribution(const Json& data) const;

 private:
  MarketView viewNow() const { return market_.view(clock_.now()); }
  // The stock list of GET /api/stocks and the "live-stocks" event, made once per market step.
  StepCache::Bytes stocksBytes(const MarketView& view) const;
  Json priceHistoryPage(const Request& req, const Company* only) const;
  void brokerAnalysis(const Request& req, Response& res, bool accumulation) const;
  std::string accountOf(const Request& req) const;
  // The checked token of a request; throws HttpError 401 for any other.
  IdTokenChecker::Result callerOf(const Request& req) const;
  Json watchlistItemJson(const std::string& listId, const UserLists::Item& item) const;
  // Fires the user's alerts whose condition the market now meets.
  void fireAlerts(const std::string& account) const;
  // The inbox's news entries: a digest of the top stories and one story (news_routes.cc).
  std::vector<NotificationRow> newsNotifications(const MarketView& view) const;

  ServerOptions options_;
  Market market_;
  MarketClock clock_;
  IdTokenChecker tokens_;
  OperatorClaims operators_;
  // The server's connection threads, while it runs (made by the server, through install()).
  ConnectionPool* pool_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  // Replies of the whole market kept for the market step they were made in: the stock list and
  // the swing scans (one per query asked, the sixteen most recent).
  mutable StepCache replies_{17};
  // What the swing scans share between queries and steps (swing_routes.cc).
  mutable SwingScanShare swingShare_;
  // The signed-in users' watchlists and alerts (guarded inside).
  mutable UserLists userLists_;
  // The signed-in users' volume-spike alerts (guarded inside; volume_routes.cc).
  mutable VolumeSpikeAlerts volumeSpikeAlerts_;
  // Hashes of symbol and BOID of the applications made (ipo_routes.cc).
  mutable std::mutex applyMutex_;
  mutable std::set<std::size_t> appliedBoids_;
  // The timeframes whose accumulation/distribution recalculation runs.
  mutable std::mutex recalcMutex_;
  mutable std::set<std::string> recalculating_;
  // The applications made, by the hash of their BOID, newest last (refresh_apply_status lists
  // them with the account's earlier ones; apply_status_routes.cc).
  mutable std::map<std::size_t, std::vector<nlohmann::json>> applicationsByBoid_;
};

}  // namespace veltaro::backend
