#pragma once

// The issues of the IPO result service last fetched, kept on this device under
// "ipo_companies_json" in the box "cache_metadata" (no expiry).

#include <optional>
#include <vector>

#include "app/features/depository/models/ipo_result.h"

namespace veltaro {

class IpoCompanyCache {
 public:
  static constexpr const char* kKey = "ipo_companies_json";
  // The stored list in order, or nothing when none is usable (never throws).
  static std::optional<std::vector<IpoCdscCompany>> read();
  // Stores the list as a JSON text of `toJson` maps.
  static void write(const std::vector<IpoCdscCompany>& companies);
};

}  // namespace veltaro
