/*
 * Writes a query as request parameters and as a cache key, and finds the quick scan it matches.
 */
#include "app/features/volume_scanner/models/volume_query.h"

#include <cmath>

#include "app/core/models/json_values.h"

namespace veltaro {

std::vector<std::pair<std::string, std::string>> VolumeScanQuery::toQueryParameters() const {
  std::vector<std::pair<std::string, std::string>> out = {
      {"timeframe", timeframe},
      {"period", std::to_string(period)},
      {"threshold", queryNumber(threshold)},
      {"direction", direction},
  };
  if (sector && !sector->empty()) out.emplace_back("sector", *sector);
  return out;
}

// A missing and an empty sector give the same key, just as toQueryParameters leaves both out.
std::string VolumeScanQuery::cacheKey() const {
  return timeframe + "|" + std::to_string(period) + "|" + queryNumber(threshold) + "|" + direction +
         "|" + sector.value_or("") + "|";
}

std::optional<VolumeQuickScan> volumeQuickScanOf(const VolumeScanQuery& query) {
  for (VolumeQuickScan scan : kVolumeQuickScans) {
    // The tolerance lets 2.00005 match 2.0. Timeframe, period and sector are not compared, so
    // changing them keeps the quick scan.
    if (std::fabs(volumeQuickScanThreshold(scan) - query.threshold) < 1e-4 &&
        volumeQuickScanDirection(scan) == query.direction) {
      return scan;
    }
  }
  return std::nullopt;
}

}  // namespace veltaro
