#pragma once

// The strict readers the research records share: a required field that is missing or of the
// wrong type throws `std::invalid_argument` naming the field, optional fields take their
// defaults when missing or null; the document preparation of the cloud reads; and the texts
// every record shows (fixed-point money, "Jan 5, 2025").

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro::premium_fields {

std::string requiredText(const CloudJson& map, const char* key);
// Missing or null: `fallback`.
std::string optionalText(const CloudJson& map, const char* key, const std::string& fallback = "");
// Missing or null: none.
std::optional<std::string> nullableText(const CloudJson& map, const char* key);
// Any number, whole or decimal, as a decimal.
double requiredNumber(const CloudJson& map, const char* key);
// Missing or null: 0.
double optionalNumber(const CloudJson& map, const char* key);
// Missing or null: 0; a decimal is cut to its whole part.
std::int64_t optionalWhole(const CloudJson& map, const char* key);
// Missing or null: false.
bool optionalFlag(const CloudJson& map, const char* key);
// ISO-8601 text, parsed strictly.
DateTime requiredDate(const CloudJson& map, const char* key);
// A date-time, a cloud timestamp or ISO-8601 text; anything else (an unreadable text included)
// is none. Never throws.
std::optional<DateTime> lenientDate(const CloudJson& map, const char* key);
// Missing or null: empty; every element must be a number.
std::vector<double> numberList(const CloudJson& map, const char* key);
// Missing or null: empty; every element must be a text.
std::vector<std::string> textList(const CloudJson& map, const char* key);

// The fields every pick shares: its key, stock and (for dated picks) date first, its remarks,
// publication, creation and author last.
template <typename M>
void readHead(const CloudJson& map, M& m) {
  m.id = requiredText(map, "id");
  if constexpr (requires { m.date; }) m.date = requiredDate(map, "date");
  m.stockSymbol = requiredText(map, "stockSymbol");
  m.stockName = requiredText(map, "stockName");
}
template <typename M>
void readTail(const CloudJson& map, M& m) {
  m.remarks = nullableText(map, "remarks");
  m.isPublished = optionalFlag(map, "isPublished");
  m.publishedAt = lenientDate(map, "publishedAt");
  m.createdAt = requiredDate(map, "createdAt");
  m.updatedAt = lenientDate(map, "updatedAt");
  m.createdBy = requiredText(map, "createdBy");
}

// A document's data ready for a record's reading: the document's id under "id" (replacing a
// stored one), and each of `dateKeys` that holds a cloud timestamp as the local ISO-8601 text of
// that instant.
CloudJson documentMap(const DocumentSnapshot& document,
                      std::initializer_list<const char*> dateKeys);

// `value` with `decimals` decimals, no grouping, the nearest value at that precision of the
// number as stored, an exact half away from zero.
std::string fixed(double value, int decimals);
// "Rs. " and the amount with two decimals.
std::string money(double value);
// "Jan 5, 2025": the calendar day the date-time holds (local unless it is a UTC value).
std::string dateDisplay(const DateTime& date);

}  // namespace veltaro::premium_fields
