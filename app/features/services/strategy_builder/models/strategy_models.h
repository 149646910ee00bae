#pragma once

// The rule strategies' vocabulary: the six scanner kinds a rule can name, the fixed catalogue
// of their conditions, one rule and its texts, and a stock that passes a strategy.

#include <optional>
#include <string>
#include <vector>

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

  const RuleOption* ruleOption() const { return RuleCatalog::optionFor(kind, option); }
  // "RSI oversold", "P/E below 20"; the kind's label when the option is not in the catalogue.
  std::string label() const;
  // "RSI oversold", "PE < 20".
  std::string shortLabel() const;
  // 20 -> "20", 12.5 -> "12.5", 7.04 -> "7.0".
  static std::string formatValue(double value);
};

// A stock that passes every rule of a strategy.
struct StrategyMatch {
  std::string symbol;
  std::string name;  // the symbol when no rule reported a name
  std::string sector;
  std::vector<std::string> readings;  // one per rule that gave one, in rule order
};

}  // namespace veltaro
