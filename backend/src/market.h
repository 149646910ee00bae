#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "broker_sessions.h"
#include "market_data.h"

namespace veltaro::backend {

// The exchange trades Sunday to Thursday, 11:00 to 15:00 Nepal time (UTC+05:45).
constexpr int64_t kNepalOffsetSeconds = 5 * 3600 + 45 * 60;
constexpr int kSessionOpenSecond = 11 * 3600;  // of the Nepal day
constexpr int kSessionSeconds = 4 * 3600;

enum class MarketMode { kAuto, kOpen, kClosed };

// Nepal calendar days are counted from 1970-01-01.
bool isTradingDay(int64_t day);
int64_t previousTradingDay(int64_t day);
std::string dateText(int64_t day);               // 2026-12-17
std::string nepalTimestamp(int64_t utcSeconds);  // 2026-12-17T13:45:10+05:45
// The exchange's own form: Nepal wall-clock time without a zone, 2026-12-17T13:45:10.
std::string nepalWallTimestamp(int64_t utcSeconds);
std::string utcTimestamp(int64_t utcSeconds);  // 2026-12-17T08:00:10.000Z
int64_t sessionStartUtc(int64_t day);          // 11:00 Nepal time of `day`, in UTC seconds

// Where the sample market stands at one moment.
struct Session {
  bool open = false;
  int64_t day = 0;     // the Nepal day of the current (or last) session
  int second = 0;      // seconds into that session; kSessionSeconds once it has closed
  int64_t nowUtc = 0;  // the moment, in UTC seconds
  // A forced-open market replaying its session: the replay runs up to the wall clock, so its
  // session began `second` seconds ago rather than at the exchange's bell.
  bool replay = false;

  // When the session began, in UTC seconds: the bell (11:00 Nepal time of `day`), or for a replay
  // `second` seconds before now, so nothing the market reports lies ahead of the wall clock.
  int64_t startUtc() const { return replay ? nowUtc - second : sessionStartUtc(day); }
  // The moment the market's figures stand at: the wall clock while the session runs, its close
  // once it has ended.
  int64_t marketUtc() const { return startUtc() + second; }
};

// Decides the session from the wall clock. kAuto follows the exchange's hours; kOpen keeps the
// market open and replays the last session's trades from the program's start, `replaySpeed`
// session seconds per real second, starting over when the session ends; kClosed keeps it closed
// on the last session that has ended.
class MarketClock {
 public:
  MarketClock(MarketMode mode, double replaySpeed);
  Session now() const;
  // The same decision for a given moment; `replayElapsed` is the real time since the start.
  Session at(int64_t utcSeconds, double replayElapsedSeconds) const;
  MarketMode mode() const { return mode_; }

 private:
  MarketMode mode_;
  double replaySpeed_;
  std::chrono::steady_clock::time_point start_;
};

// One stock's figures at a moment of the session.
struct Quote {
  double open = 0;
  double high = 0;
  double low = 0;
  double ltp = 0;
  double previousClose = 0;
  int64_t volume = 0;
  int64_t trades = 0;
  double turnover = 0;
};

struct IndexQuote {
  double open = 0;
  double high = 0;
  double low = 0;
  double value = 0;
  double previousClose = 0;
  double turnover = 0;
  int64_t volume = 0;
  int64_t trades = 0;
};

// A session bar with its date, turnover and the previous close.
struct DatedBar {
  int64_t day = 0;
  Bar bar;
  double turnover = 0;
  double previousClose = 0;
};

class Market;

// The market at one moment: every stock's and index's figures, the dates of the sessions, and
// the replies built from them. Cheap to build; build one per request or per pushed event.
class MarketView {
 public:
  MarketView(const Market& market, const Session& session);

  const Session& session() const { return session_; }
  const MarketData& data() const;
  const BrokerBook& brokerBook() const;
  const Quote& quote(size_t company) const { return quotes_[company]; }
  const IndexQuote& indexQuote(size_t index) const { return indexQuotes_[index]; }
  int64_t dayOf(int bar) const { return days_[static_cast<size_t>(bar)]; }
  // Bars of a stock up to and including the current session (partial while open).
  DatedBar stockBar(size_t company, int bar) const;
  DatedBar indexBar(size_t index, int bar) const;
  // The moment the figures describe, as the backend stamps it.
  std::string asOfStamp() const;
  std::string stateText() const { return session_.open ? "open" : "closed"; }

  nlohmann::json stockJson(size_t company) const;
  nlohmann::json stocksJson() const;  // {"stocks": [...]}
  // stocksJson().dump(), written straight out (each pushed event carries it).
  std::string stocksText() const;
  nlohmann::json indicesJson() const;       // {"top": [...], "sectors": [...]}
  nlohmann::json totalsJson() const;        // the day's totals
  nlohmann::json snapshotJson() const;      // GET /api/market/snapshot
  nlohmann::json summaryEventJson() const;  // "market-summary"
  nlohmann::json statusEventJson() const;   // "market-status"
  // GET /api/indices/<key>/chart: the session minute by minute for "1D", else one close per
  // session over the range; none for an unknown range.
  std::optional<nlohmann::json> indexChartJson(size_t index, const std::string& range) const;
  // The index value at each minute of the current (or last) session up to now, with the time of
  // that minute in seconds since the epoch.
  std::vector<std::pair<int64_t, double>> indexMinutes(size_t index) const;
  // GET /api/stocks/<symbol>/chart?range=: the stock's last price minute by minute for "1D",
  // else one close per traded session over the range; none for an unknown range.
  std::optional<nlohmann::json> stockChartJson(size_t company, const std::string& range) const;
  // The stocks with the most open sell (supply) and buy (demand) quantity in the order book.
  nlohmann::json supplyDemandJson(size_t limit) const;
  // Order book around the last price; changes once a minute while the market is open.
  nlohmann::json depthJson(size_t company) const;

 private:
  // Hands `put(key, value)` each field of a stock's reply, in the keys' sorted order.
  template <typename Put>
  void stockFields(size_t company, const std::string& stamp, Put&& put) const;

  const Market& market_;
  Session session_;
  std::vector<Quote> quotes_;
  std::vector<IndexQuote> indexQuotes_;
  std::vector<int64_t> days_;
};

// The loaded sample market and what is worked out once from it.
class Market {
 public:
  explicit Market(MarketData data);
  Market(const Market&) = delete;  // the broker book refers to data_
  Market& operator=(const Market&) = delete;
  const MarketData& data() const { return data_; }
  const BrokerBook& brokerBook() const { return *brokerBook_; }
  MarketView view(const Session& session) const { return MarketView(*this, session); }

 private:
  friend class MarketView;
  Quote quoteAt(size_t company, int second) const;

  MarketData data_;
  // Per company, per trade (in time order): running figures after that trade.
  struct Running {
    int second;
    double high, low, turnover;
    int64_t volume;
  };
  std::vector<std::vector<Running>> running_;
  // Per index, its value at the end of each minute of the session (kSessionSeconds / 60 + 1).
  std::vector<std::vector<double>> indexPath_;
  // Per company and per index, the highest high and lowest low of its stored bars over the 52
  // weeks of sessions before the current one (none when the current session is the only one):
  // the year's range then needs only today's figures added.
  std::vector<std::optional<std::pair<double, double>>> stockPastYear_, indexPastYear_;
  std::unique_ptr<BrokerBook> brokerBook_;
};

double round2(double value);

}  // namespace veltaro::backend
