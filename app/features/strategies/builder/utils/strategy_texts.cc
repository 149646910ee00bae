/*
 * Turns counts, names and colours into what the strategy pages show, and holds the phone picker's
 * choice until it makes a rule. That picker keeps its value as text: selectKind and selectOption
 * can fill in a default, and result() reads the text and applies the bounds only when asked. The
 * other lookups go through spec(), which gives null until a kind is chosen.
 */
#include "app/features/strategies/builder/utils/strategy_texts.h"

#include <cmath>

#include "app/desk_kit/kit/desk_number_rule.h"

namespace veltaro {

namespace {

// llround takes halves away from zero, so 14.5 is written "15".
std::string pickerWholeText(double v) {
  return std::to_string(static_cast<long long>(std::llround(v)));
}

}  // namespace

std::string strategyRuleCountText(std::size_t rules) {
  return std::to_string(rules) + (rules == 1 ? " rule" : " rules") + ", all must pass";
}

std::string strategyMatchTitle(std::size_t matches) {
  return std::to_string(matches) + (matches == 1 ? " stock matches" : " stocks match");
}

std::string strategyCheckingText(std::size_t rules) {
  return "Checking " + std::to_string(rules) + (rules == 1 ? " scanner..." : " scanners...");
}

std::string strategyMoreText(std::size_t total, std::size_t shown) {
  // The comparison comes first because the counts are unsigned: 2 - 5 would wrap to a huge number.
  // With 8 in total and 5 shown the text is "+3 more".
  return total > shown ? "+" + std::to_string(total - shown) + " more" : "";
}

std::string strategyTrimmed(const std::string& text) {
  const auto a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  const auto b = text.find_last_not_of(" \t\r\n");
  // For " ab " a is 1 and b is 2, so two characters are kept.
  return text.substr(a, b - a + 1);
}

bool strategyCanSave(const std::string& name, const std::vector<StrategyRule>& rules, bool saving) {
  return !strategyTrimmed(name).empty() && !rules.empty() && !saving;
}

// The value isn't compared, so adding a condition again with another number updates it at its old
// place in the list.
void strategyAddRule(std::vector<StrategyRule>& rules, const StrategyRule& rule) {
  for (StrategyRule& r : rules) {
    if (r.kind == rule.kind && r.option == rule.option) {
      r = rule;
      return;
    }
  }
  rules.push_back(rule);
}

std::string strategySaveErrorText(const std::string& errorText) {
  return errorText.find("not_signed_in") != std::string::npos ? "Sign in to save a strategy."
                                                              : "Could not save. Please try again.";
}

std::string strategyNameLimited(const std::string& text) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character; any other byte starts one. The cut falls at
    // the start of the 33rd character, so 32 two-byte letters keep all 64 bytes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == 32) return text.substr(0, i);
      ++chars;
    }
  }
  return text;
}

int strategyPaletteIndex(std::optional<std::uint32_t> color, int fallback) {
  if (!color) return fallback;
  for (int i = 0; i < 5; ++i) {
    if (kStrategyPalette[i] == *color) return i;
  }
  return fallback;
}

void RulePickerChoice::selectKind(RuleKind kind) {
  kind_ = kind;
  const auto& options = RuleCatalog::forKind(kind);
  optionKey_ = options.empty() ? "" : options.front().key;
  const RuleOption* o = spec();
  valueText_ = o && o->defaultValue ? pickerWholeText(*o->defaultValue) : "";
}

void RulePickerChoice::selectOption(const std::string& key) {
  optionKey_ = key;
  const RuleOption* o = spec();
  // Typed text carries over to the new condition, and result() judges it by that condition's
  // bounds.
  if (o && o->takesValue && strategyTrimmed(valueText_).empty()) {
    valueText_ = o->defaultValue ? pickerWholeText(*o->defaultValue) : "";
  }
}

const RuleOption* RulePickerChoice::spec() const {
  return kind_ ? RuleCatalog::optionFor(*kind_, optionKey_) : nullptr;
}

std::optional<StrategyRule> RulePickerChoice::result() const {
  const RuleOption* o = spec();
  if (!o) return std::nullopt;
  if (!o->takesValue) return StrategyRule{.kind = *kind_, .option = o->key};
  // Read as every form reads a number ("1,234.5" grouped, no exponent), within the option's
  // bounds.
  const DeskNumberRead read = deskNumberRead(
      valueText_, DeskNumberRule{.decimal = true, .negative = true, .min = o->min, .max = o->max});
  if (!read.value) return std::nullopt;
  return StrategyRule{.kind = *kind_, .option = o->key, .value = *read.value};
}

std::string RulePickerChoice::boundsText() const {
  const RuleOption* o = spec();
  if (!o || !o->min || !o->max) return "";
  return "Between " + pickerWholeText(*o->min) + " and " + pickerWholeText(*o->max);
}

std::string RulePickerChoice::hintText() const {
  const RuleOption* o = spec();
  return o && o->defaultValue ? pickerWholeText(*o->defaultValue) : "";
}

}  // namespace veltaro
