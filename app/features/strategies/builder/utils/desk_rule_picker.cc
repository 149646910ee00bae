/*
 * Keeps the desktop picker's choice as a rule kind, a condition key and an optional number, and
 * works out the rule they make. Choosing a kind resets the number, choosing a condition carries it
 * over, and a field read replaces it. result() then checks it against the condition's bounds.
 * ruleOption() looks the condition up on each call, so the kind and the key must both be set
 * before it is asked.
 */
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
  refused_ = false;
}

void DeskRulePickerState::selectOption(const std::string& key) {
  optionKey_ = key;
  // A number already held is carried to the new condition: 25 stays 25, and result() checks it
  // against the new bounds.
  if (const RuleOption* o = ruleOption(); o != nullptr && o->takesValue && !value_) {
    value_ = o->defaultValue;
  }
  // The new condition's field starts afresh from a number.
  refused_ = false;
}

DeskNumberRule DeskRulePickerState::valueRule() const {
  const RuleOption* o = ruleOption();
  return {.decimal = true,
          .min = o != nullptr ? o->min : std::nullopt,
          .max = o != nullptr ? o->max : std::nullopt};
}

void DeskRulePickerState::takeRead(const DeskNumberRead& read) {
  value_ = read.value;
  refused_ = !read.valid;
}

void DeskRulePickerState::setValueText(const std::string& text) {
  takeRead(deskNumberRead(text, valueRule()));
}

std::optional<StrategyRule> DeskRulePickerState::result() const {
  const RuleOption* o = ruleOption();
  if (o == nullptr) return std::nullopt;
  if (!o->takesValue) return StrategyRule{.kind = kind_, .option = optionKey_};
  // Refused text is mended beside the field before anything is added.
  if (refused_) return std::nullopt;
  const std::optional<double> v = takenValue();
  // NaN compares false with both bounds, so the two checks below would let it through.
  if (!v || !std::isfinite(*v)) return std::nullopt;
  if (o->min && *v < *o->min) return std::nullopt;
  if (o->max && *v > *o->max) return std::nullopt;
  return StrategyRule{.kind = kind_, .option = optionKey_, .value = *v};
}

// A refused read that carries no number also falls back to the default here, which is why result()
// tests refused_ first.
std::optional<double> DeskRulePickerState::takenValue() const {
  if (value_) return value_;
  const RuleOption* o = ruleOption();
  return o != nullptr && o->takesValue ? o->defaultValue : std::nullopt;
}

std::optional<std::string> DeskRulePickerState::valueHint() const {
  const RuleOption* o = ruleOption();
  if (o == nullptr) return std::nullopt;
  if (o->min && o->max) return noDecimals(*o->min) + " to " + noDecimals(*o->max);
  if (o->defaultValue) return noDecimals(*o->defaultValue);
  return std::nullopt;
}

// pickerBody compares this key with the last one it used to decide whether the field needs a new
// state.
std::string DeskRulePickerState::fieldKey() const {
  return "value-" + ruleKindKey(kind_) + "-" + optionKey_;
}

}  // namespace veltaro
