#pragma once

// The filters of a volume request, and the quick scan a query shows as.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/features/volume_scanner/models/volume_models.h"

namespace veltaro {

struct VolumeScanQuery {
  std::string timeframe = "1D";
  int period = 20;         // trading days in the average
  double threshold = 2.0;  // spike multiplier
  std::string direction = "all";
  std::optional<std::string> sector;  // none: every sector

  // timeframe, period, threshold, direction (always), then sector when set and not empty.
  std::vector<std::pair<std::string, std::string>> toQueryParameters() const;
  // "1D|20|2.0|all||": the query a trend grid belongs to.
  std::string cacheKey() const;
  bool operator==(const VolumeScanQuery&) const = default;
};

// The first quick scan whose threshold lies within 1e-4 of the query's and whose direction is
// the query's; none when none does.
std::optional<VolumeQuickScan> volumeQuickScanOf(const VolumeScanQuery& query);

}  // namespace veltaro
