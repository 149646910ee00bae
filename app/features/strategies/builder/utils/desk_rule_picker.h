#pragma once

// What the desktop rule picker decides without a display: the chosen kind, condition and typed
// value, the number field's hint, start text and key, and the rule "Add" would return.

#include <optional>
#include <string>

#include "app/desk_kit/kit/desk_number_rule.h"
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
  // What the value field read: the number typed (none when the field is empty) and whether the
  // text was refused (out of range, not a number).
  void takeRead(const DeskNumberRead& read);
  void setValueText(const std::string& text);
  // The field's rule: decimals within the condition's bounds; an empty field is allowed.
  DeskNumberRule valueRule() const;

  const RuleOption* ruleOption() const { return RuleCatalog::optionFor(kind_, optionKey_); }
  // The rule "Add" returns; none when there is no option, or for a value-taking option when the
  // field's text is refused or the value is out of its bounds. An empty field takes the default.
  std::optional<StrategyRule> result() const;
  // The number "Add" takes and a fresh value field starts with: the typed value, else the
  // condition's default.
  std::optional<double> takenValue() const;
  // "1 to 500", the default alone, or none.
  std::optional<std::string> valueHint() const;
  // A new field for every kind and condition.
  std::string fieldKey() const;

 private:
  RuleKind kind_ = RuleKind::rsi;
  std::string optionKey_;
  std::optional<double> value_;
  bool refused_ = false;
};

}  // namespace veltaro
