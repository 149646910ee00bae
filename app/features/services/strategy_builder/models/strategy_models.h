#pragma once

// The rule strategies' vocabulary: the six scanner kinds a rule can name, the fixed catalogue
// of their conditions, one rule and its texts, and a stock that passes a strategy.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/theme/color.h"

namespace veltaro {

enum class RuleKind { rsi, macd, bollinger, movingAverage, pivot, fundamental };

inline constexpr RuleKind kRuleKinds[] = {RuleKind::rsi,       RuleKind::macd,
                                          RuleKind::bollinger, RuleKind::movingAverage,
                                          RuleKind::pivot,     RuleKind::fundamental};

// The stored key ("rsi", "macd", "bollinger", "ma", "pivot", "pe").
std::string ruleKindKey(RuleKind kind);
std::string ruleKindLabel(RuleKind kind);
std::string ruleKindBlurb(RuleKind kind);
// The kind's colour (the named app colours of the current theme).
Color ruleKindAccent(RuleKind kind);
// The kind whose key is exactly `key`; none for any other text.
std::optional<RuleKind> ruleKindFromKey(const std::string& key);

struct RuleOption {
  std::string key;
  std::string label;
  std::string shortLabel;
  bool takesValue = false;
  std::optional<double> defaultValue;
  std::optional<double> min;
  std::optional<double> max;
};

struct RuleCatalog {
  // The kind's options in catalogue order.
  static const std::vector<RuleOption>& forKind(RuleKind kind);
  // The kind's option with exactly this key, or null.
  static const RuleOption* optionFor(RuleKind kind, const std::string& key);
};

struct StrategyRule {
  RuleKind kind = RuleKind::rsi;
  std::string option;
  std::optional<double> value;
  bool operator==(const StrategyRule&) const = default;
  bool operator<(const StrategyRule& o) const {
    return std::tie(kind, option, value) < std::tie(o.kind, o.option, o.value);
  }

  const RuleOption* ruleOption() const { return RuleCatalog::optionFor(kind, option); }
  // "RSI oversold", "P/E below 20"; the kind's label when the option is not in the catalogue.
  std::string label() const;
  // "RSI oversold", "PE < 20".
  std::string shortLabel() const;
  // 20 -> "20", 12.5 -> "12.5", 7.04 -> "7.0".
  static std::string formatValue(double value);

  // {"kind", "option", "value" (only when set)}.
  nlohmann::json toJson() const;
  // None when the kind or the option is missing or not in the catalogue; a value that is not a
  // number is left out.
  static std::optional<StrategyRule> fromJson(const nlohmann::json& map);
};

// The colours a strategy can take, in the builder's order.
inline constexpr std::uint32_t kStrategyPalette[] = {0xFF00C896, 0xFFA87AFF, 0xFFFFB020, 0xFF5CB8FF,
                                                     0xFFFF5C7A};
inline constexpr std::uint32_t kStrategyDefaultColor = 0xFF009E72;

// One user strategy: a stock belongs to it when it passes every rule.
struct Strategy {
  std::string id;
  std::string name;
  std::vector<StrategyRule> rules;
  std::optional<std::uint32_t> color;           // ARGB
  std::optional<std::int64_t> createdAtMicros;  // the last save, local time
  bool operator==(const Strategy&) const = default;

  Color displayColor() const { return Color::argb(color.value_or(kStrategyDefaultColor)); }
  // {"id", "name", "rules", "color" (when set), "createdAt" (local ISO text, when set)}.
  nlohmann::json toJson() const;
  // None without an id or a name, or without one readable rule.
  static std::optional<Strategy> fromJson(const nlohmann::json& map);
};

// The key of a strategy's matches: its rules in order.
struct RuleSet {
  std::vector<StrategyRule> rules;
  bool operator==(const RuleSet&) const = default;
  bool operator<(const RuleSet& o) const { return rules < o.rules; }
};

// A stock that passes every rule of a strategy.
struct StrategyMatch {
  std::string symbol;
  std::string name;  // the symbol when no rule reported a name
  std::string sector;
  std::vector<std::string> readings;  // one per rule that gave one, in rule order
  bool operator==(const StrategyMatch&) const = default;
};

}  // namespace veltaro
