#pragma once

// The volume scanner's records, read leniently from the backend's replies: a missing, null or
// mistyped value takes the field's default, a list that is not an array counts as empty, rows
// without a symbol are dropped and symbols are upper-cased. The backend computes every figure;
// these records only hold them. Also the scanner's options with their built-in fallback, and the
// quick scans and view modes the screens share.

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/json_values.h"

namespace veltaro {

// One stock of a spike list (scan and today replies).
struct VolumeStockResult {
  std::string symbol;
  std::string companyName;
  std::string sector;
  double volume = 0;
  double avgVolume = 0;
  double ratio = 0;
  double close = 0;
  double prevClose = 0;
  std::string direction = "flat";  // "bullish", "bearish" or "flat"
  static VolumeStockResult fromJson(const nlohmann::json& json);
  bool operator==(const VolumeStockResult&) const = default;
};

// The reply of a timeframe scan or of today's live list.
struct VolumeScanResponse {
  std::optional<Day> date;  // the trading day the list describes
  std::optional<std::chrono::system_clock::time_point> updatedAt;
  std::vector<VolumeStockResult> results;
  static VolumeScanResponse fromJson(const nlohmann::json& json);
  bool operator==(const VolumeScanResponse&) const = default;
};
using VolumeTodayResponse = VolumeScanResponse;

struct VolumeTrendCell {
  std::optional<Day> date;
  std::optional<double> ratio;
  std::optional<std::string> direction;  // none when absent or blank
  static VolumeTrendCell fromJson(const nlohmann::json& json);
  bool operator==(const VolumeTrendCell&) const = default;
};

struct VolumeTrendRow {
  std::string symbol;
  std::string companyName;
  std::string sector;
  int daysSeen = 0;  // sessions of the window on which the stock spiked
  double totalRatio = 0;
  std::vector<VolumeTrendCell> cells;
  static VolumeTrendRow fromJson(const nlohmann::json& json);
  bool operator==(const VolumeTrendRow&) const = default;
};

struct VolumeTrendResponse {
  std::vector<Day> days;
  std::vector<VolumeTrendRow> results;
  static VolumeTrendResponse fromJson(const nlohmann::json& json);
  bool operator==(const VolumeTrendResponse&) const = default;
};

struct VolumeSeriesPoint {
  Day date;
  std::optional<double> volume;
  std::optional<double> avgVolume;
  std::string direction = "flat";
  bool operator==(const VolumeSeriesPoint&) const = default;
};

// A stock's volume history; timeframe and period are those the backend answered for.
struct VolumeSeriesResponse {
  std::string symbol;
  std::string timeframe;
  int period = 20;
  std::vector<VolumeSeriesPoint> series;
  static VolumeSeriesResponse fromJson(const nlohmann::json& json);
  bool operator==(const VolumeSeriesResponse&) const = default;
};

// The latest reading of one stock under a query.
struct VolumeSymbolSnapshot {
  std::string symbol;
  std::string timeframe;
  int period = 20;
  double threshold = 2.0;
  std::optional<double> volume;
  std::optional<double> avgVolume;
  std::optional<double> ratio;
  std::optional<double> close;
  bool isSpiking = false;
  static VolumeSymbolSnapshot fromJson(const nlohmann::json& json);
  bool operator==(const VolumeSymbolSnapshot&) const = default;
};

struct VolumeBounds {
  int periodMin = 5;
  int periodMax = 100;
  int periodDefault = 20;
  double thresholdMin = 1.5;
  double thresholdMax = 20.0;
  double thresholdDefault = 2.0;
  static VolumeBounds fromJson(const nlohmann::json& json);
  bool operator==(const VolumeBounds&) const = default;
};

struct VolumeDirectionOption {
  std::string key;    // wire value: "all", "bullish", "bearish", ...
  std::string label;  // text shown
  // A key text or an object with "key" (and "label"); none for anything else or an empty key.
  static std::optional<VolumeDirectionOption> fromAny(const nlohmann::json& value);
  bool operator==(const VolumeDirectionOption&) const = default;
};

// "Bullish vol", "Bearish vol", else "All" (exact comparison).
std::string volumeDirectionLabel(const std::string& key);

// The choices the scanner offers.
struct VolumeDiscovery {
  std::vector<std::string> timeframes;
  std::vector<VolumeDirectionOption> directions;
  std::vector<int> periodPresets;
  std::vector<double> thresholdPresets;
  VolumeBounds bounds;
  std::vector<std::string> sectors;
  static VolumeDiscovery fromJson(const nlohmann::json& json);
  // The built-in options, used when the backend's cannot be read.
  static const VolumeDiscovery& fallback();
  // A copy with each empty list taken from the fallback; non-empty lists stay as they came.
  VolumeDiscovery withFallbackLists() const;
  bool operator==(const VolumeDiscovery&) const = default;
};

// The one-tap presets, in their order.
enum class VolumeQuickScan { active, big, bullish, bearish };
inline constexpr std::array<VolumeQuickScan, 4> kVolumeQuickScans = {
    VolumeQuickScan::active, VolumeQuickScan::big, VolumeQuickScan::bullish,
    VolumeQuickScan::bearish};
double volumeQuickScanThreshold(VolumeQuickScan scan);
std::string volumeQuickScanDirection(VolumeQuickScan scan);
std::string volumeQuickScanLabel(VolumeQuickScan scan);

// What the spike list shows: today's live spikes, or a scan over one timeframe.
enum class VolumeViewMode { live, timeframe1D, timeframe1W, timeframe1M };
// "1D", "1W", "1M" for the timeframe modes; "" for live.
std::string volumeModeTimeframe(VolumeViewMode mode);

// The lenient number readers of these records.
std::optional<int> volumeToInt(const nlohmann::json* value);
std::optional<double> volumeToDouble(const nlohmann::json* value);

}  // namespace veltaro
