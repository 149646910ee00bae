#include "app/features/strategies/builder/utils/desk_rule_picker.h"

#include <cmath>

#include "app/core/utils/plain_number.h"
#include "app/desk_kit/kit/desk_kit_rules.h"

namespace veltaro {

namespace {

std::string noDecimals(double v) {
  return plainFixed(v, 0);
}

}  // namespace

DeskRulePickerState::DeskRulePickerState() {
  selectKind(RuleKind::rsi);
}

void DeskRulePickerState::selectKind(RuleKind kind) {
  kind_ = kind;
  const auto& options = RuleCatalog::forKind(kind);
  optionKey_ = options.empty() ? std::string() : options.front().key;
  value_ = options.empty() ? std::nullopt : options.front().defaultValue;
}

void DeskRulePickerState::selectOption(const std::string& key) {
  optionKey_ = key;
  if (const RuleOption* o = ruleOption(); o != nullptr && o->takesValue && !value_) {
    value_ = o->defaultValue;
  }
}

void DeskRulePickerState::setValueText(const std::string& text) {
  const RuleOption* o = ruleOption();
  value_ = deskNumberRead(text, {.decimal = true,
                                 .min = o != nullptr ? o->min : std::nullopt,
                                 .max = o != nullptr ? o->max : std::nullopt})
               .value;
}

std::optional<StrategyRule> DeskRulePickerState::result() const {
  const RuleOption* o = ruleOption();
  if (o == nullptr) return std::nullopt;
  if (!o->takesValue) return StrategyRule{.kind = kind_, .option = optionKey_};
  // The default stands only until the field is emptied: an empty or refused field adds nothing.
  const std::optional<double> v = value_;
  if (!v || !std::isfinite(*v)) return std::nullopt;
  if (o->min && *v < *o->min) return std::nullopt;
  if (o->max && *v > *o->max) return std::nullopt;
  return StrategyRule{.kind = kind_, .option = optionKey_, .value = *v};
}

std::optional<std::string> DeskRulePickerState::valueHint() const {
  const RuleOption* o = ruleOption();
  if (o == nullptr) return std::nullopt;
  if (o->min && o->max) return noDecimals(*o->min) + " to " + noDecimals(*o->max);
  if (o->defaultValue) return noDecimals(*o->defaultValue);
  return std::nullopt;
}

std::optional<double> DeskRulePickerState::fieldValue() const {
  if (value_) return value_;
  const RuleOption* o = ruleOption();
  return o != nullptr ? o->defaultValue : std::nullopt;
}

std::string DeskRulePickerState::fieldKey() const {
  return "value-" + ruleKindKey(kind_) + "-" + optionKey_;
}

}  // namespace veltaro
