#pragma once

// The filters of one smart-money concept's scan and the query parameters they become.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/features/smc/models/smc_models.h"

namespace veltaro {

struct SmcQuery {
  std::optional<std::string> sector;
  std::optional<std::string> bucket;
  std::optional<std::string> bias;  // sent for structure only
  std::string sort;                 // "": the backend's own order
  std::string direction = "asc";
  std::optional<std::int64_t> lookbackDays;
  bool freshOnly = false;
  std::int64_t limit = 50;
  std::int64_t offset = 0;

  // Seeded from the options' defaults: their sort (else the concept's), direction (else "asc"),
  // lookback and limit (else 50); no sector, bucket, bias or fresh filter.
  static SmcQuery fromDiscovery(SmcConcept kind, const SmcDiscovery& discovery);
  // In this order: sector, the concept's bucket key, bias (structure), sort (when set),
  // direction, lookbackDays, the fresh key (only when on), limit and offset.
  std::vector<std::pair<std::string, std::string>> toQueryParameters(SmcConcept kind) const;
  bool operator==(const SmcQuery&) const = default;
};

}  // namespace veltaro
