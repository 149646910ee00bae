#pragma once

// The strategy lab's six ready-made plans (`StrategyKind` with their fixed texts) and the
// backend's replies: the flagship plan's holdings (`AlphaResponse`), the market breadth
// (`BreadthResponse`) and any plan's picks (`StrategyResult`). Every reader is lenient: a
// missing or unreadable value is absent (or its stated default), a row without a symbol is
// dropped.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

enum class StrategyKind { alpha, lowVol, conservative, bookClosure, trendPullback, supportBounce };

inline constexpr std::array<StrategyKind, 6> kStrategyKinds = {
    StrategyKind::alpha,       StrategyKind::lowVol,        StrategyKind::conservative,
    StrategyKind::bookClosure, StrategyKind::trendPullback, StrategyKind::supportBounce};

struct StrategyKindInfo {
  const char* key;
  const char* endpoint;
  const char* shortTitle;
  const char* title;
  const char* description;
  const char* icon;
  bool restsWhenWeak;
};

const StrategyKindInfo& strategyKindInfo(StrategyKind kind);
// The kind whose key equals `key` trimmed and lower-cased; any other text gives alpha.
StrategyKind strategyKindFromKey(std::string_view key);

// The lab's one failure: `what()` is the sentence to show.
class StrategiesException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One holding of the flagship plan.
struct AlphaSlot {
  std::string slot;  // "event" or "core" (lower case)
  std::string symbol;
  std::string companyName;
  std::string sector;
  double ltp = 0;
  double changePct = 0;
  std::optional<double> weightPct, totalDividendPct, bonusPct, cashPct;
  std::optional<std::string> bookClosureDate;
  std::optional<std::int64_t> daysToBookClose;
  std::optional<double> annVolPct, avgTurnover20;

  bool isEvent() const { return slot == "event" || totalDividendPct.has_value(); }
  static AlphaSlot fromJson(const nlohmann::json& object);
};

struct AlphaResponse {
  std::vector<AlphaSlot> event, core, exitNow;
  double cashPct = 0;

  // The event holdings, then the core ones.
  std::vector<AlphaSlot> holdings() const;
  bool isAllCash() const { return event.empty() && core.empty(); }
  static AlphaResponse fromJson(const nlohmann::json& object);
};

struct BreadthPoint {
  double pctAbove = 0;
};

struct BreadthResponse {
  std::string asOf;
  std::string state = "risk-off";
  double pctAbove = 0;  // the market's health score, 0 to 100
  std::vector<BreadthPoint> series;

  bool isRiskOn() const;
  static BreadthResponse fromJson(const nlohmann::json& object);
  // What a failed breadth request stands in with: risk-off, 0 %, no series.
  static BreadthResponse fallback() { return {}; }
};

// One stock of a plan's reply.
struct StrategyRow {
  std::string symbol, companyName, sector;
  double ltp = 0, changePct = 0;
  std::optional<double> annVolPct, dailyVolPct, momPct, divYieldPct;
  std::optional<std::int64_t> volRank, momRank, yieldRank;
  std::optional<double> avgTurnover20, totalDividendPct, bonusPct, cashPct;
  std::optional<std::string> bookClosureDate;
  std::optional<std::int64_t> daysToBookClose;
  std::optional<std::string> phase, action;
  std::optional<double> ma, distanceToMaPct, maSlope20dPct, support;
  std::optional<std::int64_t> touches;
  std::optional<std::string> candle;
  std::optional<double> stop, target, rewardRisk;

  static StrategyRow fromJson(const nlohmann::json& object);
};

struct StrategyResult {
  std::vector<StrategyRow> rows, candidates;
  std::string signal;
  std::string warning;  // empty: no warning
  bool isResting = false;

  bool isCash() const;
  static StrategyResult fromJson(StrategyKind kind, const nlohmann::json& object);
};

// Lenient readers of one member of `object` (shared by the records above).
namespace strategy_json {
std::string text(const nlohmann::json& object, std::string_view key);
std::optional<std::string> optText(const nlohmann::json& object, std::string_view key);
std::optional<double> number(const nlohmann::json& object, std::string_view key);
// An integer as is, a floating value rounded half away from zero, a text read as an integer or
// else as a rounded number.
std::optional<std::int64_t> whole(const nlohmann::json& object, std::string_view key);
}  // namespace strategy_json

}  // namespace veltaro
