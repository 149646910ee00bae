#pragma once

// Readers for records kept in the document store that refuse a value of the wrong type: each
// throws std::invalid_argument "<record>: '<key>' is not <what>" so a caller can skip and log
// the one document that does not read.

#include <optional>
#include <string>

#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro::strict_fields {

// Missing or null: none; otherwise ISO-8601 text (without a zone, a Nepal wall time).
std::optional<DateTime> optionalIsoDate(const CloudJson& map, const char* key, const char* record);
// Present and ISO-8601 text.
DateTime requiredIsoDate(const CloudJson& map, const char* key, const char* record);
// Missing or null: `fallback`; otherwise yes or no.
bool flagOr(const CloudJson& map, const char* key, bool fallback, const char* record);

}  // namespace veltaro::strict_fields
