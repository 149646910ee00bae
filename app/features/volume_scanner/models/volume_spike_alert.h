#pragma once

// The signed-in user's one volume-spike alert: its settings as the backend keeps them, and the
// choices the backend offers for it, read leniently (anything missing or mistyped takes its
// default).

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/volume_scanner/models/volume_models.h"

namespace veltaro {

enum class VolumeSpikeMode { all, selected };
// "selected" (trimmed, any case) gives selected; anything else all.
VolumeSpikeMode volumeSpikeModeFromWire(const nlohmann::json* value);
std::string volumeSpikeModeWire(VolumeSpikeMode mode);

struct VolumeSpikeOptions;

struct VolumeSpikeConfig {
  bool enabled = false;  // only a JSON true reads as on
  double multiplier = 2.0;
  int period = 20;  // trading days
  std::string direction = "all";
  VolumeSpikeMode mode = VolumeSpikeMode::all;
  std::vector<std::string> symbols;  // trimmed, upper-cased, order and repeats kept

  static VolumeSpikeConfig fromJson(const nlohmann::json& json);
  // A new alert, switched on, with the options' defaults over the whole market.
  static VolumeSpikeConfig initial(const VolumeSpikeOptions& options);
  // Each given value replaces its field; `enabled` is always kept.
  VolumeSpikeConfig copyWith(std::optional<std::string> direction = std::nullopt,
                             std::optional<VolumeSpikeMode> mode = std::nullopt,
                             std::optional<double> multiplier = std::nullopt,
                             std::optional<int> period = std::nullopt,
                             std::optional<std::vector<std::string>> symbols = std::nullopt) const;
  // The body a save sends, its keys in the order the backend is given them; the symbols only in
  // the selected mode.
  nlohmann::ordered_json toBody() const;
  bool operator==(const VolumeSpikeConfig&) const = default;
};

struct VolumeSpikeOptions {
  std::vector<double> multiplierPresets;
  std::vector<int> periodPresets;
  std::vector<VolumeDirectionOption> directions;
  double defaultMultiplier = 2.0;
  int defaultPeriod = 20;

  static VolumeSpikeOptions fromJson(const nlohmann::json& json);
  // Used whenever the backend's options cannot be fetched or read.
  static const VolumeSpikeOptions& builtIn();
  bool operator==(const VolumeSpikeOptions&) const = default;
};

struct VolumeSpikeAlertState {
  VolumeSpikeOptions options;
  std::optional<VolumeSpikeConfig> config;  // none: no saved alert
  bool operator==(const VolumeSpikeAlertState&) const = default;
};

}  // namespace veltaro
