/*
 * Converts the spike alert's settings between JSON and VolumeSpikeConfig, and reads the choices
 * offered for them. Settings start from fromJson for a saved alert or from initial for a new one,
 * are changed through copyWith, which returns a new value, and become a request body through
 * toBody. VolumeSpikeOptions supplies the defaults that initial uses, either read from a reply or
 * taken from builtIn.
 */
#include "app/features/volume_scanner/models/volume_spike_alert.h"

#include <algorithm>
#include <cctype>

namespace veltaro {

namespace {

using json = nlohmann::json;

// Lets nested lookups such as bounds, then multiplier, then default run through missing levels and
// end in the fallback value.
const json& objectOr(const json* value) {
  static const json empty = json::object();
  return value != nullptr && value->is_object() ? *value : empty;
}

}  // namespace

VolumeSpikeMode volumeSpikeModeFromWire(const json* value) {
  std::string text = asString(value);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text == "selected" ? VolumeSpikeMode::selected : VolumeSpikeMode::all;
}

std::string volumeSpikeModeWire(VolumeSpikeMode mode) {
  return mode == VolumeSpikeMode::selected ? "selected" : "all";
}

VolumeSpikeConfig VolumeSpikeConfig::fromJson(const json& j) {
  VolumeSpikeConfig c;
  const json* enabled = member(j, "enabled");
  c.enabled = enabled != nullptr && enabled->is_boolean() && enabled->get<bool>();
  c.multiplier = volumeToDouble(member(j, "multiplier")).value_or(2.0);
  c.period = volumeToInt(member(j, "period")).value_or(20);
  c.direction = asString(member(j, "direction"));
  // Done after the read because an absent direction overwrites the field's initial "all" with an
  // empty text.
  if (c.direction.empty()) c.direction = "all";
  c.mode = volumeSpikeModeFromWire(member(j, "mode"));
  if (const json* symbols = member(j, "symbols"); symbols != nullptr && symbols->is_array()) {
    for (const json& s : *symbols) {
      std::string text = asString(&s);
      for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (!text.empty()) c.symbols.push_back(std::move(text));
    }
  }
  return c;
}

// Direction, mode and symbols are left at the struct's initial values, which stand for the whole
// market.
VolumeSpikeConfig VolumeSpikeConfig::initial(const VolumeSpikeOptions& options) {
  VolumeSpikeConfig c;
  c.enabled = true;
  c.multiplier = options.defaultMultiplier;
  c.period = options.defaultPeriod;
  return c;
}

// An absent argument means keep, so clearing the symbols takes an empty vector, not nullopt.
VolumeSpikeConfig VolumeSpikeConfig::copyWith(
    std::optional<std::string> direction, std::optional<VolumeSpikeMode> mode,
    std::optional<double> multiplier, std::optional<int> period,
    std::optional<std::vector<std::string>> symbols) const {
  VolumeSpikeConfig c = *this;
  if (direction) c.direction = std::move(*direction);
  if (mode) c.mode = *mode;
  if (multiplier) c.multiplier = *multiplier;
  if (period) c.period = *period;
  if (symbols) c.symbols = std::move(*symbols);
  return c;
}

// ordered_json keeps keys in the order they are inserted, where plain json would sort them; moving
// these lines changes the body.
nlohmann::ordered_json VolumeSpikeConfig::toBody() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["enabled"] = enabled;
  body["multiplier"] = multiplier;
  body["period"] = period;
  body["direction"] = direction;
  body["mode"] = volumeSpikeModeWire(mode);
  // The key is sent in both modes. A config in mode `all` that holds {"ABC"} sends [], yet keeps
  // its symbols, so going back to `selected` sends them again.
  body["symbols"] = mode == VolumeSpikeMode::selected ? nlohmann::ordered_json(symbols)
                                                      : nlohmann::ordered_json::array();
  return body;
}

// Missing lists stay empty here; only the two defaults are given values. Presets and defaults come
// from separate objects, so one can be missing without the other.
VolumeSpikeOptions VolumeSpikeOptions::fromJson(const json& j) {
  VolumeSpikeOptions o;
  const json& presets = objectOr(member(j, "presets"));
  if (const json* m = member(presets, "multiplier"); m != nullptr && m->is_array()) {
    for (const json& e : *m) {
      if (auto x = volumeToDouble(&e)) o.multiplierPresets.push_back(*x);
    }
  }
  if (const json* p = member(presets, "period"); p != nullptr && p->is_array()) {
    for (const json& e : *p) {
      if (auto x = volumeToInt(&e)) o.periodPresets.push_back(*x);
    }
  }
  if (const json* d = member(j, "directions"); d != nullptr && d->is_array()) {
    for (const json& e : *d) {
      if (auto option = VolumeDirectionOption::fromAny(e)) o.directions.push_back(*option);
    }
  }
  const json& bounds = objectOr(member(j, "bounds"));
  o.defaultMultiplier =
      volumeToDouble(member(objectOr(member(bounds, "multiplier")), "default")).value_or(2.0);
  o.defaultPeriod = volumeToInt(member(objectOr(member(bounds, "period")), "default")).value_or(20);
  return o;
}

const VolumeSpikeOptions& VolumeSpikeOptions::builtIn() {
  // Filled by position, so the values must follow the order of the struct's fields: multiplier
  // presets, period presets, directions, then the two defaults.
  static const VolumeSpikeOptions o{
      {2.0, 3.0, 5.0},
      {7, 10, 20},
      {{"all", "All"}, {"bullish", "Bullish vol"}, {"bearish", "Bearish vol"}},
      2.0,
      20};
  return o;
}

}  // namespace veltaro
