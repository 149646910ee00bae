#pragma once

// The index chart's data: timeframes, the points and their times, the state the home chart
// shows, and the readers and label helpers of the chart endpoint.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/widgets_logic/line_chart_geometry.h"

namespace veltaro {

enum class ChartTimeframe { oneDay, oneWeek, oneMonth, threeMonths, sixMonths, oneYear };
inline constexpr std::array<ChartTimeframe, 6> kChartTimeframes{
    ChartTimeframe::oneDay,      ChartTimeframe::oneWeek,   ChartTimeframe::oneMonth,
    ChartTimeframe::threeMonths, ChartTimeframe::sixMonths, ChartTimeframe::oneYear};
// "1D", "1W", "1M", "3M", "6M", "1Y": sent to the backend and used in cache keys.
const char* code(ChartTimeframe timeframe);
// The display label; equals the code.
inline const char* label(ChartTimeframe timeframe) {
  return code(timeframe);
}

struct ChartDataResponse {
  std::vector<ChartPoint> points;   // x = position, y = value
  std::vector<std::int64_t> times;  // ms since the epoch, one per point, ascending
  bool operator==(const ChartDataResponse& other) const;
};

struct ChartDataState {
  std::vector<ChartPoint> points;
  std::vector<std::int64_t> times;
  bool isLoading = false;
  std::optional<std::string> error;  // only when a fetch failed with nothing shown
  std::string selectedIndexKey = "NEPSE";
  ChartTimeframe selectedTimeframe = ChartTimeframe::oneDay;

  bool operator==(const ChartDataState& other) const;
  // Keeps the points, sets loading, clears the error, takes a new selection when given.
  ChartDataState loadingCopy(std::optional<std::string> indexKey = std::nullopt,
                             std::optional<ChartTimeframe> timeframe = std::nullopt) const;
};

// The points of a chart reply: elements with a readable time and value, sorted by time.
ChartDataResponse parseChartPoints(const nlohmann::json& list);
// A point time in ms: numbers above 9,999,999,999 are ms, others seconds; integer text the
// same; other text ISO-8601, Nepal time when it names no zone. None when it does not read.
std::optional<std::int64_t> parseTs(const nlohmann::json& value);
// Whether the time part (after the first "T") names a zone: ends in "Z", holds "+", or a "-"
// after its first character.
bool isoHasOffset(std::string_view text);

// Labels under the chart's axis, in the device's local time zone.
struct ChartUtils {
  // "09:05 AM", "12:30 PM".
  static std::string timestampToTime(std::int64_t ms);
  // "Jan 5".
  static std::string timestampToDate(std::int64_t ms);
  // "Jan 2025".
  static std::string timestampToDateWithYear(std::int64_t ms);
  // By timeframe code: time for 1D (and unknown codes), day for 1W/1M/3M, month for 6M/1Y/5Y.
  static std::string formatTimestamp(std::int64_t ms, std::string_view code);
  // The positions that get a label: all up to 6, else every ceil(count / 5) and the last.
  static std::vector<int> getChartLabelIntervals(int count);
};

}  // namespace veltaro
