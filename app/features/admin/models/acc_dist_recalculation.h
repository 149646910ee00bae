#pragma once

// What the accumulation/distribution recalculation page decides without a screen: each
// timeframe's description, the reading of the backend's reply and the texts of a run's outcome.

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/platform/cloud/cloud_result.h"
#include "app/core/platform/cloud/cloud_value.h"

namespace veltaro {

inline constexpr const char* kCalculateAccDistFunction = "calculate_accumulation_distribution";

// "Today's floor sheet data", "Last 3 market days", ... "Last 365 market days".
const char* accDistRecalcDescription(AccDistTimeframe timeframe);

// The call's data: {"timeframe": "1_week", "force": true}.
CloudJson accDistRecalcRequest(AccDistTimeframe timeframe);

struct AccDistRecalcReply {
  bool success = false;                    // false when absent
  std::string message = "Unknown result";  // when absent
  std::int64_t entriesCount = 0;           // 0 when absent
  bool operator==(const AccDistRecalcReply&) const = default;
};
// The reply's fields by name; none when the reply is not a map or a field has another type.
std::optional<AccDistRecalcReply> readAccDistRecalcReply(const CloudJson& data);

// A run's outcome: the line under the card and the snack bar.
struct AccDistRunOutcome {
  bool ok = false;  // the success style; else the loss style
  std::string line;
  std::string snack;
  bool operator==(const AccDistRunOutcome&) const = default;
};
// From the call's result: "Success: 12 entries processed" / "1 Week: 12 entries processed";
// "Failed: <message>" / "1 Week: <message>"; a failed call (also a reply of the wrong shape)
// "Error: <error>" / "1 Week: Error - <error>".
AccDistRunOutcome accDistRunOutcome(AccDistTimeframe timeframe,
                                    const CloudResult<CloudJson>& result);

}  // namespace veltaro
