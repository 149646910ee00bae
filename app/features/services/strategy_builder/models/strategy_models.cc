/*
 * Holds the fixed table of rule conditions, words rules for display, and turns rules and
 * strategies into JSON and back. Reading is lenient about parts and strict about the core: an
 * unusable rule, colour or time is dropped, while a strategy is refused without an id, a name or
 * one good rule. Each rule read is checked against the table, so its keys are part of the saved
 * format, and renaming one makes stored rules unreadable.
 */
#include "app/features/services/strategy_builder/models/strategy_models.h"

#include <cmath>
#include <map>

#include "app/core/theme/app_colors.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

namespace {

RuleOption plain(std::string key, std::string label, std::string shortLabel) {
  return RuleOption{
      .key = std::move(key), .label = std::move(label), .shortLabel = std::move(shortLabel)};
}

// A condition that needs a number. `value` is what the texts show when a rule carries none, and
// all such conditions share the range 1 to 500.
RuleOption valued(std::string key, std::string label, std::string shortLabel, double value) {
  return RuleOption{.key = std::move(key),
                    .label = std::move(label),
                    .shortLabel = std::move(shortLabel),
                    .takesValue = true,
                    .defaultValue = value,
                    .min = 1,
                    .max = 500};
}

// Built on the first call and never changed, so the references and pointers that RuleCatalog hands
// out stay valid. Option keys are unique only within a kind: "oversold" is found under both RSI
// and Bollinger, so a lookup needs the kind as well.
const std::map<RuleKind, std::vector<RuleOption>>& catalogue() {
  static const std::map<RuleKind, std::vector<RuleOption>> all = {
      {RuleKind::rsi,
       {plain("oversold", "RSI oversold", "RSI oversold"),
        plain("overbought", "RSI overbought", "RSI overbought"),
        plain("bullish_zone", "RSI in the bullish zone", "RSI bullish"),
        plain("bearish_zone", "RSI in the bearish zone", "RSI bearish")}},
      {RuleKind::macd,
       {plain("bullish", "MACD above its signal line", "MACD bull"),
        plain("bearish", "MACD below its signal line", "MACD bear"),
        plain("bullish_crossover", "MACD crossed up today", "MACD cross"),
        plain("histogram_expanding", "MACD histogram expanding", "Hist rising")}},
      {RuleKind::bollinger,
       {plain("breakout", "Closed above the upper band", "Above upper"),
        plain("oversold", "Closed below the lower band", "Below lower"),
        plain("squeeze", "Bands are squeezing", "Squeeze"),
        plain("bullish", "Riding the upper half", "Upper half")}},
      {RuleKind::movingAverage,
       {plain("bullish_9_20", "EMA 9 above EMA 20", "EMA 9>20"),
        plain("bullish_9_30", "EMA 9 above EMA 30", "EMA 9>30"),
        plain("golden_cross", "Golden cross", "Golden cross"),
        plain("death_cross", "Death cross", "Death cross")}},
      {RuleKind::pivot,
       {plain("breakout", "Broken above a resistance level", "Breakout"),
        plain("breakdown", "Broken below a support level", "Breakdown"),
        plain("near", "Sitting on a pivot level", "At pivot")}},
      {RuleKind::fundamental,
       {valued("pe_below", "P/E below", "PE <", 20), valued("pe_above", "P/E above", "PE >", 30)}},
  };
  return all;
}

}  // namespace

// These keys are written to storage, and two differ from the enumerator names: movingAverage is
// "ma" and fundamental is "pe". The last kind leaves the switch to the final return, so every path
// returns a text, and having no default lets the compiler warn about an unhandled kind.
std::string ruleKindKey(RuleKind kind) {
  switch (kind) {
    case RuleKind::rsi:
      return "rsi";
    case RuleKind::macd:
      return "macd";
    case RuleKind::bollinger:
      return "bollinger";
    case RuleKind::movingAverage:
      return "ma";
    case RuleKind::pivot:
      return "pivot";
    case RuleKind::fundamental:
      break;
  }
  return "pe";
}

std::string ruleKindLabel(RuleKind kind) {
  switch (kind) {
    case RuleKind::rsi:
      return "RSI";
    case RuleKind::macd:
      return "MACD";
    case RuleKind::bollinger:
      return "Bollinger Band";
    case RuleKind::movingAverage:
      return "EMA / SMA";
    case RuleKind::pivot:
      return "Pivot Point";
    case RuleKind::fundamental:
      break;
  }
  return "Fundamentals";
}

std::string ruleKindBlurb(RuleKind kind) {
  switch (kind) {
    case RuleKind::rsi:
      return "Momentum, 0 to 100";
    case RuleKind::macd:
      return "Trend crossover";
    case RuleKind::bollinger:
      return "Price against the bands";
    case RuleKind::movingAverage:
      return "Price against a moving average";
    case RuleKind::pivot:
      return "Support and resistance";
    case RuleKind::fundamental:
      break;
  }
  return "Valuation filter";
}

Color ruleKindAccent(RuleKind kind) {
  switch (kind) {
    case RuleKind::rsi:
      return Color::hex(0x009E72);
    case RuleKind::macd:
      return AppColors::gain();
    case RuleKind::bollinger:
      return Color::hex(0xC98F0A);
    case RuleKind::movingAverage:
      return AppColors::info();
    case RuleKind::pivot:
      return AppColors::accent();
    case RuleKind::fundamental:
      break;
  }
  return AppColors::textSecondary();
}

// Searches by way of ruleKindKey(), so writing and reading share one set of keys. A new kind must
// also be added to kRuleKinds, or its rules would be saved but not read back.
std::optional<RuleKind> ruleKindFromKey(const std::string& key) {
  for (RuleKind kind : kRuleKinds) {
    if (ruleKindKey(kind) == key) return kind;
  }
  return std::nullopt;
}

const std::vector<RuleOption>& RuleCatalog::forKind(RuleKind kind) {
  // Gives a kind without an entry something lasting to refer to, so callers can loop over the
  // result without a check.
  static const std::vector<RuleOption> none;
  const auto it = catalogue().find(kind);
  return it == catalogue().end() ? none : it->second;
}

// The pointer leads into the fixed catalogue; callers neither own nor free it.
const RuleOption* RuleCatalog::optionFor(RuleKind kind, const std::string& key) {
  for (const RuleOption& option : forKind(kind)) {
    if (option.key == key) return &option;
  }
  return nullptr;
}

std::string StrategyRule::formatValue(double value) {
  // Whole numbers drop the decimal part. The limit keeps the cast within long long and turns away
  // infinity, which equals its own trunc(); NaN fails the first test.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  return plainFixed(value, 1);
}

// The rule's own value comes first, then the catalogue's default: "pe_above" gives "P/E above 30"
// without a value and "P/E above 12.5" with 12.5.
std::string StrategyRule::label() const {
  const RuleOption* o = ruleOption();
  if (o == nullptr) return ruleKindLabel(kind);
  if (!o->takesValue) return o->label;
  return o->label + " " + formatValue(value.value_or(o->defaultValue.value_or(0)));
}

std::string StrategyRule::shortLabel() const {
  const RuleOption* o = ruleOption();
  if (o == nullptr) return ruleKindLabel(kind);
  if (!o->takesValue) return o->shortLabel;
  return o->shortLabel + " " + formatValue(value.value_or(o->defaultValue.value_or(0)));
}

nlohmann::json StrategyRule::toJson() const {
  nlohmann::json out = {{"kind", ruleKindKey(kind)}, {"option", option}};
  // An unset value is left out rather than written as the default, so the rule goes on following
  // the catalogue's default after it is read back.
  if (value) out["value"] = *value;
  return out;
}

// Each field's type is checked before it is read, so a wrongly typed field gives none instead of
// an exception.
std::optional<StrategyRule> StrategyRule::fromJson(const nlohmann::json& map) {
  if (!map.is_object()) return std::nullopt;
  const auto kindAt = map.find("kind");
  const auto optionAt = map.find("option");
  if (kindAt == map.end() || !kindAt->is_string() || optionAt == map.end() ||
      !optionAt->is_string()) {
    return std::nullopt;
  }
  const auto kind = ruleKindFromKey(kindAt->get<std::string>());
  if (!kind) return std::nullopt;
  StrategyRule rule{.kind = *kind, .option = optionAt->get<std::string>()};
  // The option must belong to this kind: "squeeze" is accepted with "bollinger" and refused with
  // "rsi".
  if (RuleCatalog::optionFor(rule.kind, rule.option) == nullptr) return std::nullopt;
  const auto valueAt = map.find("value");
  if (valueAt != map.end() && valueAt->is_number()) rule.value = valueAt->get<double>();
  return rule;
}

nlohmann::json Strategy::toJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (const StrategyRule& r : rules) list.push_back(r.toJson());
  nlohmann::json out = {{"id", id}, {"name", name}, {"rules", std::move(list)}};
  if (color) out["color"] = *color;
  // The instant in UTC; a zone-less text stored before is read as Nepal time.
  if (createdAtMicros) out["createdAt"] = DateTime::fromMicros(*createdAtMicros, true).toIso8601();
  return out;
}

std::optional<Strategy> Strategy::fromJson(const nlohmann::json& map) {
  if (!map.is_object()) return std::nullopt;
  const auto idAt = map.find("id");
  const auto nameAt = map.find("name");
  if (idAt == map.end() || !idAt->is_string() || nameAt == map.end() || !nameAt->is_string()) {
    return std::nullopt;
  }
  Strategy s{.id = idAt->get<std::string>(), .name = nameAt->get<std::string>()};
  const auto rulesAt = map.find("rules");
  if (rulesAt != map.end() && rulesAt->is_array()) {
    for (const nlohmann::json& item : *rulesAt) {
      // An unreadable rule is skipped and the others keep their order: of three stored rules with
      // one unknown option, two remain.
      if (auto rule = StrategyRule::fromJson(item)) s.rules.push_back(*rule);
    }
  }
  // Also covers a "rules" field that is missing or not an array.
  if (s.rules.empty()) return std::nullopt;
  const auto colorAt = map.find("color");
  if (colorAt != map.end() && colorAt->is_number()) {
    const double c = colorAt->get<double>();
    // Checked before the cast, because converting a double outside the 32-bit range is undefined.
    // The bound is 0xFFFFFFFF, the largest ARGB value; a colour of -1 is ignored and the strategy
    // falls back to the default colour.
    if (c >= 0 && c <= 4294967295.0) s.color = static_cast<std::uint32_t>(c);
  }
  const auto createdAt = map.find("createdAt");
  if (createdAt != map.end() && createdAt->is_string()) {
    // A time that cannot be parsed stays unset; it does not cost the user the strategy.
    try {
      s.createdAtMicros =
          parseBackendDateTimeText(createdAt->get<std::string>()).microsecondsSinceEpoch;
    } catch (const std::exception&) {
    }
  }
  return s;
}

}  // namespace veltaro
