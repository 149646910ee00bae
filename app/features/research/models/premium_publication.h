#pragma once

// What every research pick carries besides its content: the analyst's remarks, whether and when
// it was published, when it was made and changed, and by whom.

#include <optional>
#include <string>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

struct PremiumPublication {
  std::optional<std::string> remarks;
  bool isPublished = false;
  std::optional<DateTime> publishedAt;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::string createdBy;

  bool operator==(const PremiumPublication&) const = default;
};

// A copy of `record` with the fields `change` sets replaced: what the editors publish and
// unpublish with (`copyWith(pick, [](auto& p) { p.isPublished = true; })`).
template <typename Record, typename Change>
Record copyWith(Record record, Change&& change) {
  change(record);
  return record;
}

}  // namespace veltaro
