#pragma once

// What the strategy pages decide without a display: their counted texts, when a strategy may
// be saved, how a picked rule joins the working list, and the phone rule picker's choices.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/features/services/strategy_builder/models/strategy_models.h"

namespace veltaro {

// "1 rule, all must pass", "3 rules, all must pass".
std::string strategyRuleCountText(std::size_t rules);
// "1 stock matches", "4 stocks match".
std::string strategyMatchTitle(std::size_t matches);
// "Checking 1 scanner...", "Checking 2 scanners...".
std::string strategyCheckingText(std::size_t rules);
// "+3 more" past the first `shown`; empty when nothing is left.
std::string strategyMoreText(std::size_t total, std::size_t shown);
// The name trimmed, at least one rule, no save running.
bool strategyCanSave(const std::string& name, const std::vector<StrategyRule>& rules, bool saving);
// Replaces the first rule of the same kind and option, else appends.
void strategyAddRule(std::vector<StrategyRule>& rules, const StrategyRule& rule);
// The snack bar of a failed save.
std::string strategySaveErrorText(const std::string& errorText);
// The name cut to the field's 32 characters (whole UTF-8 characters).
std::string strategyNameLimited(const std::string& text);
std::string strategyTrimmed(const std::string& text);
// The palette index of a stored colour; `fallback` when it is not in the palette.
int strategyPaletteIndex(std::optional<std::uint32_t> color, int fallback);

// The phone rule picker: a kind, then a condition, then a value for the P/E conditions.
class RulePickerChoice {
 public:
  std::optional<RuleKind> kind() const { return kind_; }
  const std::string& optionKey() const { return optionKey_; }
  const std::string& valueText() const { return valueText_; }

  // The kind's first condition, its default as the value text (or none).
  void selectKind(RuleKind kind);
  // A value-taking condition gets its default when the field is empty.
  void selectOption(const std::string& key);
  void setValueText(std::string text) { valueText_ = std::move(text); }

  const RuleOption* spec() const;
  // The rule "Add rule" gives; none while a choice or a valid value is missing.
  std::optional<StrategyRule> result() const;
  // "Between 1 and 500"; empty without both bounds.
  std::string boundsText() const;
  // The default written without decimals; empty without one.
  std::string hintText() const;

 private:
  std::optional<RuleKind> kind_;
  std::string optionKey_;
  std::string valueText_;
};

}  // namespace veltaro
