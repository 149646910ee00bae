#pragma once

// The strict readers the research records share: a required field that is missing or of the
// wrong type throws `std::invalid_argument` naming the field, optional fields take their
// defaults when missing or null; the document preparation of the cloud reads; and the texts
// every record shows (fixed-point money, "Jan 5, 2025").

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/core/widgets_logic/calendar_day.h"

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
// ISO-8601 text, parsed strictly; a text without a zone (a date alone too) is Nepal time.
DateTime requiredDate(const CloudJson& map, const char* key);
// A date-time, a cloud timestamp or ISO-8601 text; anything else (an unreadable text included)
// is none. Never throws.
std::optional<DateTime> lenientDate(const CloudJson& map, const char* key);
// Missing or null: empty; every element must be a number.
std::vector<double> numberList(const CloudJson& map, const char* key);
// Missing or null: empty; every element must be a text.
std::vector<std::string> textList(const CloudJson& map, const char* key);

// Enumerations kept by the name of their value. `names` lists the names in order; an index
// into it stands for the value.
// The first name equal to `text` ignoring letter case; `fallback` for an empty text or no match.
std::size_t enumIndexOf(const std::string& text, std::initializer_list<const char*> names,
                        std::size_t fallback);
// The JSON reading: missing or null gives `fallback`; a text that is exactly a name gives that
// value; anything else throws naming the field.
std::size_t requiredEnum(const CloudJson& map, const char* key,
                         std::initializer_list<const char*> names, std::size_t fallback);
// The cloud reading's step before the JSON one: a text under `key` becomes the name
// `enumIndexOf` picks, so that any stored text reads as a value.
void normaliseEnum(CloudJson& map, const char* key, std::initializer_list<const char*> names,
                   std::size_t fallback);

// Writing: a date as ISO-8601 text (a local one as its Nepal wall-clock time, without a zone); an
// optional date as the date-time value itself, or null.
CloudJson isoText(const DateTime& date);
CloudJson dateValue(const std::optional<DateTime>& date);
// A record's JSON map as its cloud document: without "id", and each of `dates` as a cloud
// timestamp of the same instant (null when empty).
CloudJson documentFields(
    CloudJson json, std::initializer_list<std::pair<const char*, std::optional<DateTime>>> dates);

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

template <typename M>
void writeHead(CloudJson& j, const M& m) {
  j["id"] = m.id;
  if constexpr (requires { m.date; }) j["date"] = isoText(m.date);
  j["stockSymbol"] = m.stockSymbol;
  j["stockName"] = m.stockName;
}
template <typename M>
void writeTail(CloudJson& j, const M& m) {
  j["remarks"] = m.remarks ? CloudJson(*m.remarks) : CloudJson();
  j["isPublished"] = m.isPublished;
  j["publishedAt"] = dateValue(m.publishedAt);
  j["createdAt"] = isoText(m.createdAt);
  j["updatedAt"] = dateValue(m.updatedAt);
  j["createdBy"] = m.createdBy;
}
// The same fields for a record's field list (`f("name", field...)` over one or two records).
template <typename F, typename M, typename... R>
void pickHeadFields(F& f, M& m, R&... r) {
  f("id", m.id, r.id...);
  if constexpr (requires { m.date; }) f("date", m.date, r.date...);
  f("stockSymbol", m.stockSymbol, r.stockSymbol...);
  f("stockName", m.stockName, r.stockName...);
}
template <typename F, typename M, typename... R>
void pickTailFields(F& f, M& m, R&... r) {
  f("remarks", m.remarks, r.remarks...);
  f("isPublished", m.isPublished, r.isPublished...);
  f("publishedAt", m.publishedAt, r.publishedAt...);
  f("createdAt", m.createdAt, r.createdAt...);
  f("updatedAt", m.updatedAt, r.updatedAt...);
  f("createdBy", m.createdBy, r.createdBy...);
}

// The cloud document of a pick: its JSON map with the pick's dates as cloud timestamps.
template <typename M>
CloudJson pickDocument(const M& m) {
  if constexpr (requires { m.date; }) {
    return documentFields(m.toJson(), {{"date", m.date},
                                       {"publishedAt", m.publishedAt},
                                       {"createdAt", m.createdAt},
                                       {"updatedAt", m.updatedAt}});
  } else {
    return documentFields(
        m.toJson(),
        {{"publishedAt", m.publishedAt}, {"createdAt", m.createdAt}, {"updatedAt", m.updatedAt}});
  }
}

// A document's data ready for a record's reading: the document's id under "id" (replacing a
// stored one), and each of `dateKeys` that holds a cloud timestamp as the ISO-8601 text of that
// instant's Nepal wall-clock time, without a zone.
CloudJson documentMap(const DocumentSnapshot& document,
                      std::initializer_list<const char*> dateKeys);

// `value` with `decimals` decimals, no grouping, the nearest value at that precision of the
// number as stored, an exact half away from zero; a negative value keeps its minus sign when it
// rounds to zero ("-0.00"), negative zero gives "0.00".
std::string fixed(double value, int decimals);
// "Rs. " and the amount with two decimals.
std::string money(double value);
// "+" for zero or more, then `value` with `decimals` decimals (a negative value keeps its own
// minus sign): +1.25, -0.80, +0.00.
std::string signedFixed(double value, int decimals);
// The calendar day the date-time holds (local unless it is a UTC value).
CalendarDay calendarDay(const DateTime& date);
// "Jan", ..., "Dec".
const char* monthName(int month);
// "Jan 5, 2025": the calendar day the date-time holds (local unless it is a UTC value).
std::string dateDisplay(const DateTime& date);

}  // namespace veltaro::premium_fields
