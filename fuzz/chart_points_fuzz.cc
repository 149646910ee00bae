// The index chart's point reader: any JSON gives points in time order, one time per point, and
// every time gets its axis labels.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/core/platform/http/json_depth.h"
#include "app/features/market/models/chart_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!veltaro::jsonNestingWithin(text)) return 0;
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return 0;
  auto chart = veltaro::parseChartPoints(json);
  if (chart.points.size() != chart.times.size()) std::abort();
  for (std::size_t i = 0; i < chart.times.size(); ++i) {
    if (i > 0 && chart.times[i] < chart.times[i - 1]) std::abort();
    if (chart.points[i].x != static_cast<double>(i)) std::abort();
    for (const char* code : {"1D", "1W", "6M"}) {
      if (veltaro::ChartUtils::formatTimestamp(chart.times[i], code).empty()) std::abort();
    }
  }
  (void)veltaro::ChartUtils::getChartLabelIntervals(static_cast<int>(chart.points.size()));
  return 0;
}
