#pragma once

// The per-stock technical signals record (GET /api/signals/<SYMBOL>) and the readers of the
// sections the feature charts draw.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/breakout_signals/models/dow_signal.h"

namespace veltaro {

struct SrLevel {
  nlohmann::json json;
  std::string kind() const;  // "support" or "resistance", trimmed
};
struct SrLadder {
  std::vector<SrLevel> levels;
};

struct PivotLevels {
  nlohmann::json levels = nlohmann::json::object();
  std::optional<double> level(const std::string& name) const;
};

struct FibLadder {
  nlohmann::json json;
  std::vector<nlohmann::json> levels;
  std::string nearestLevelLabel;
  std::string trend;
};

struct ChannelFit {
  double upper = 0, middle = 0, lower = 0, slopePerBar = 0;
  std::string fromDate, toDate;
  bool isRising() const { return slopePerBar > 0; }
};

struct ConsolidationRead {
  double upperRange = 0, lowerRange = 0, midRange = 0, widthPct = 0;
};

struct TrendRead {
  double highNew = 0, lowNew = 0, highOld = 0, lowOld = 0;
  std::string highDate, lowDate, highSeq, lowSeq;
};

struct StrongTrendRead {
  std::vector<nlohmann::json> highRun, lowRun;
  bool isUp = false;
};

struct StockSignals {
  // The reply as it came.
  nlohmann::json json = nlohmann::json::object();
  std::map<DowKind, std::vector<DowRow>> dow;
  std::optional<nlohmann::json> pva;
  std::optional<SrLadder> sr;
  std::optional<PivotLevels> pivot;
  std::optional<FibLadder> fibonacci;
  std::optional<ChannelFit> channel;
  std::optional<TrendRead> trend;
  std::optional<StrongTrendRead> strongTrend;
  std::optional<ConsolidationRead> consolidation;

  const std::vector<DowRow>& dowRows(DowKind kind) const;
  static StockSignals fromJson(const nlohmann::json& body);
};

}  // namespace veltaro
