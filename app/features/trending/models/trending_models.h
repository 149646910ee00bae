#pragma once

// The trending list's records: the reply of GET /api/trending (stocks ranked by how busy their
// trading was over a window of sessions, each with an activity score of 0 to 100 and its four
// parts), the discovery of GET /api/trending/list, the query and its wire form, and the four
// fixed choice lists of the trending screens. Every reader is lenient: a missing or mistyped
// value gives its fallback, never a failure.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

namespace trending_json {
// An integer unchanged; a real rounded (halves away from zero); a text parsed as an integer, or
// else as a real and rounded; anything else none.
std::optional<std::int64_t> toInt(const nlohmann::json* v);
// A number as a real; a text parsed as a real; anything else none.
std::optional<double> toDouble(const nlohmann::json* v);
// "" for null or absent, else the value's text form trimmed.
std::string toText(const nlohmann::json* v);
// A query value: a whole real as an integer text ("25"), any other in its shortest form.
std::string trimNum(double x);
}  // namespace trending_json

struct ScoreComponents {
  double turnover = 0;
  double volume = 0;
  double transactions = 0;
  double movement = 0;
  static ScoreComponents fromJson(const nlohmann::json& json);
  bool operator==(const ScoreComponents&) const = default;
};

struct TrendingStock {
  std::int64_t rank = 0;
  std::string symbol;  // upper-cased
  std::string companyName;
  std::string sector;
  double ltp = 0;
  double changePct = 0;
  double score = 0;
  ScoreComponents components;
  double turnover = 0;
  double volume = 0;
  std::int64_t transactions = 0;
  std::optional<double> marketCap;
  std::optional<double> paidUpCapital;
  std::optional<double> eps;
  std::optional<double> pe;
  std::optional<double> pb;
  std::optional<double> profit;
  static TrendingStock fromJson(const nlohmann::json& json);
  bool operator==(const TrendingStock&) const = default;
};

struct TrendingResponse {
  std::int64_t windowDays = 10;
  std::int64_t matched = 0;
  std::vector<TrendingStock> stocks;  // none with an empty symbol
  static TrendingResponse fromJson(const nlohmann::json& json);
  bool operator==(const TrendingResponse&) const = default;
};

struct TrendingDefaults {
  std::int64_t windowDays = 10;
  double minTurnover = 1000000;
  std::int64_t minTxns = 50;
  std::int64_t limit = 30;
  static TrendingDefaults fromJson(const nlohmann::json& json);
  bool operator==(const TrendingDefaults&) const = default;
};

struct TrendingDiscovery {
  std::vector<std::string> filterKeys;
  TrendingDefaults defaults;
  static TrendingDiscovery fromJson(const nlohmann::json& json);
  // What applies while none was fetched or the fetch failed: the six company numbers and the
  // defaults 10, 1000000, 50 and 30.
  static const TrendingDiscovery& builtIn();
  bool operator==(const TrendingDiscovery&) const = default;
};

// Company-number ranges: a discovery key with "Min" or "Max" appended, kept in insertion order.
using TrendingFilters = std::vector<std::pair<std::string, double>>;

struct TrendingQuery {
  std::int64_t windowDays = 10;
  double minTurnover = 1000000;
  std::int64_t minTxns = 50;
  std::int64_t limit = 30;
  TrendingFilters filters;

  struct Changes {
    std::optional<std::int64_t> windowDays;
    std::optional<double> minTurnover;
    std::optional<std::int64_t> minTxns;
    std::optional<std::int64_t> limit;
    std::optional<TrendingFilters> filters;
  };
  TrendingQuery copyWith(const Changes& c) const;
  // The filters with `key`'s range replaced: a bound of none removes that side.
  TrendingQuery withRange(const std::string& key, std::optional<double> min,
                          std::optional<double> max) const;
  std::optional<double> filter(const std::string& key) const;
  // windowDays, minTurnover (rounded), minTxns, limit, then every filter, in that order.
  std::vector<std::pair<std::string, std::string>> toQueryParameters() const;
  bool operator==(const TrendingQuery&) const = default;
};

class TrendingException : public std::runtime_error {
 public:
  explicit TrendingException(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
};

enum class TrendingPeriod { day, week, twoWeeks, month, quarter };
inline constexpr TrendingPeriod kTrendingPeriods[] = {
    TrendingPeriod::day, TrendingPeriod::week, TrendingPeriod::twoWeeks, TrendingPeriod::month,
    TrendingPeriod::quarter};
int periodDays(TrendingPeriod p);
// The period nearest to `days` (the shorter on a tie).
TrendingPeriod trendingNearestPeriod(std::int64_t days);
std::string periodLabel(TrendingPeriod p);
std::string periodPhrase(TrendingPeriod p);
std::optional<TrendingPeriod> periodFromDays(std::int64_t days);
// The words for a window inside a sentence: a period's phrase, else "the last N trading days".
std::string periodPhraseFor(std::int64_t days);

// ARGB colours and Lucide code points.
enum class TrendingHeat { onFire, hot, warm, active };
std::string heatLabel(TrendingHeat h);
std::uint32_t heatColor(TrendingHeat h);
char32_t heatIcon(TrendingHeat h);
// 60 or more onFire, 40 hot, 25 warm, lower (or not a number) active.
TrendingHeat heatForScore(double score);

enum class TrendingDriver { turnover, volume, transactions, movement };
inline constexpr TrendingDriver kTrendingDrivers[] = {
    TrendingDriver::turnover, TrendingDriver::volume, TrendingDriver::transactions,
    TrendingDriver::movement};
std::string driverHeadline(TrendingDriver d);
std::string driverLabel(TrendingDriver d);
std::uint32_t driverColor(TrendingDriver d);
char32_t driverIcon(TrendingDriver d);
double driverValue(TrendingDriver d, const ScoreComponents& c);
// The largest part of the score; the earlier driver on a tie, turnover for four zeros.
TrendingDriver mainDriver(const ScoreComponents& c);

enum class TrendingSort { score, change, turnover, volume, transactions };
inline constexpr TrendingSort kTrendingSorts[] = {TrendingSort::score, TrendingSort::change,
                                                  TrendingSort::turnover, TrendingSort::volume,
                                                  TrendingSort::transactions};
std::string sortLabel(TrendingSort s);

}  // namespace veltaro
