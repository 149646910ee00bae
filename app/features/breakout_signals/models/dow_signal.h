#pragma once

// The Dow signal rows of the breakout signals: levels, swings, trendlines and ranges.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace veltaro {

enum class DowKind { level, swing, trendline, range };

// A trendline anchor: a date text and a price.
struct DowAnchor {
  std::string date;
  double price = 0;
  static DowAnchor fromJson(const nlohmann::json& object);
};

// One Dow signal over its JSON object.
struct DowRow {
  nlohmann::json json = nlohmann::json::object();

  double level() const;         // 0 when missing
  std::string kind() const;     // "" when missing
  std::string brokeOn() const;  // "" when missing
  std::optional<DowAnchor> anchorA() const;
  std::optional<DowAnchor> anchorB() const;
  double slopePerBar() const;  // 0 when missing
};

}  // namespace veltaro
