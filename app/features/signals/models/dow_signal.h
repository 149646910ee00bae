#pragma once

// The Dow signal rows of the breakout signals: levels, swings, trendlines and ranges.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

enum class DowKind { level, swing, trendline, range };

// A trendline anchor: a date text and a price.
struct DowAnchor {
  std::string date;
  double price = 0;
  static DowAnchor fromJson(const nlohmann::json& object);
};

// A reference price for a stop after a swing break.
struct DowStop {
  double price = 0;
  double distancePct = 0;
  static DowStop fromJson(const nlohmann::json& object);
};

// The sideways box of a range signal.
struct DowZone {
  nlohmann::json raw = nlohmann::json::object();
  std::int64_t window() const;
  double low() const;
  double high() const;
  double widthPct() const;
  std::int64_t indecisionBars() const;
  std::string fromDate() const;
  std::string toDate() const;
};

// One projected target of a swing signal.
struct DowTarget {
  nlohmann::json raw = nlohmann::json::object();
  std::string label() const;
  double price() const;
  double upsidePct() const;
};

// One Dow signal over its JSON object. Numbers and whole numbers are 0, texts "" when missing.
struct DowRow {
  nlohmann::json json = nlohmann::json::object();

  std::string symbol() const;
  std::string companyName() const;
  std::string sector() const;
  double ltp() const;
  double distancePct() const;  // a fraction: 0.05 is 5 %
  std::optional<std::int64_t> brokeDaysAgo() const;
  std::optional<bool> volumeConfirmed() const;  // only a JSON boolean counts
  std::optional<DowStop> stopReference() const;
  std::string breakDirection() const;  // "up", else downward
  std::string scope() const;           // "long": the long-window range
  // A range row: "zone" is an object. A near row: not a range and not broken yet.
  bool isRange() const;
  bool isNear() const;

  double level() const;
  std::string kind() const;  // the signal type word
  std::string brokeOn() const;
  std::optional<DowAnchor> anchorA() const;
  std::optional<DowAnchor> anchorB() const;
  double slopePerBar() const;
  double changePct() const;
  double projected() const;
  std::int64_t touches() const;
  std::int64_t swingAgeDays() const;
  std::int64_t trendlineAgeDays() const;
  double breakoutMovePct() const;
  double brokenEdge() const;
  std::optional<DowZone> zone() const;
  std::vector<DowTarget> targets() const;

  // Rows are equal when their objects are: the desktop inspector of a stock follows a row of
  // other data (a rescan, another kind) by it.
  bool operator==(const DowRow&) const = default;
};

// "Broke up", "Near floor", ...; any other text as it is.
std::string dowSignalLabel(std::string_view type);
// One sentence on the signal type; empty for any other text.
std::string dowSignalBlurb(std::string_view type);
// Signal types that point up ("breakout", "nearSupport", ...).
bool dowIsBullish(std::string_view type);
// Signal types of a completed break, up or down.
bool dowIsBreakEvent(std::string_view type);

}  // namespace veltaro
