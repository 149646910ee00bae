#pragma once

// What the desktop rule picker decides without a display: the chosen kind, condition and typed
// value, the number field's hint, start text and key, and the rule "Add" would return.

#include <optional>
#include <string>

#include "app/features/services/strategy_builder/models/strategy_models.h"

namespace veltaro {

class DeskRulePickerState {
 public:
  DeskRulePickerState();

  RuleKind kind() const { return kind_; }
  const std::string& optionKey() const { return optionKey_; }
  std::optional<double> value() const { return value_; }

  // A new kind starts on its first condition with that condition's default.
  void selectKind(RuleKind kind);
  // A value-taking condition picks up its default when nothing is typed yet.
  void selectOption(const std::string& key);
  // The number typed, as the value field reads it: none when the text is empty or refused.
  void setValue(std::optional<double> value) { value_ = value; }
  void setValueText(const std::string& text);

  const RuleOption* ruleOption() const { return RuleCatalog::optionFor(kind_, optionKey_); }
  // The rule "Add" returns; none when there is no option, or for a value-taking option when no
  // value is typed (an emptied or refused field) or it is out of its bounds.
  std::optional<StrategyRule> result() const;
  // "1 to 500", the default alone, or none.
  std::optional<std::string> valueHint() const;
  // What the value field starts with: the typed value, else the default.
  std::optional<double> fieldValue() const;
  // A new field for every kind and condition.
  std::string fieldKey() const;

 private:
  RuleKind kind_ = RuleKind::rsi;
  std::string optionKey_;
  std::optional<double> value_;
};

}  // namespace veltaro
