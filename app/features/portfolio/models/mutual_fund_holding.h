#pragma once

#include <optional>
#include <string>

#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// One mutual-fund holding of a classic portfolio, read from `users/{uid}/mutualFunds`.
struct MutualFundHolding {
  std::string id;
  std::string portfolioId;
  std::string fundName;
  std::optional<std::string> schemeCode;
  double units = 0;
  double avgCost = 0;
  double manualNav = 0;
  std::optional<DateTime> navAsOf;
  std::optional<DateTime> createdAt;

  double investment() const { return units * avgCost; }
  double currentValue() const { return units * manualNav; }
  bool operator==(const MutualFundHolding&) const = default;

  // Missing keys take their defaults; a text or number key of the wrong kind throws
  // std::invalid_argument. Dates: a cloud time stamp, an ISO-8601 text or milliseconds.
  static MutualFundHolding fromJson(const CloudJson& json);
  CloudJson toJson() const;
};

}  // namespace veltaro
