#pragma once

// Converters of the records' date keys. Records read the value under a date key with
// `fromJson` and write it with `toJson`; four behaviours exist:
//   StockTimestampConverter     - the full stock record: dates kept as text;
//   UserTimestampConverter      - lenient reader, value written unchanged (user, config, research);
//   PortfolioTimestampConverter - strict reader that takes epoch milliseconds, writes a cloud
//                                 timestamp (portfolio and paper-trading records);
//   NoteTimestampConverter      - strict reader, writes ISO-8601 text of the instant in UTC
//                                 ("...Z"; notes, journal, reviews).
// A text without a zone that the note or the lenient reader meets (a date alone, or a stamp
// written before the stamps kept their zone) is a Nepal wall time, whatever the computer's zone.
//
// JSON cannot hold a date-time or a cloud timestamp by itself, so both travel as tagged objects:
//   cloud timestamp: the cloud layer's one form (`encodeTimestamp` / `decodeTimestamp`),
//                    {"_seconds": <integer>, "_nanoseconds": <integer>}
//   date-time:       {"_dateTimeMicros": <integer>, "_isUtc": <flag>}

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/core/platform/cloud/cloud_value.h"

namespace veltaro {

// An instant with microsecond precision, expressed in UTC or in the device's local time zone.
// The zone only matters to the stored texts (`toIso8601`, `parseDateTimeText`); what the app shows
// of an instant is always on the exchange's clock (MarketTime).
struct DateTime {
  std::int64_t microsecondsSinceEpoch = 0;
  bool isUtc = false;

  // The moment now on the app's clock (MarketTime::now), without the UTC flag.
  static DateTime now();
  static DateTime fromMicros(std::int64_t micros, bool utc = false) { return {micros, utc}; }
  // ISO-8601 in the value's own zone: "yyyy-MM-ddTHH:mm:ss.mmm", three more digits of
  // microseconds only when they are not zero, and "Z" only for a UTC value.
  std::string toIso8601() const;
  bool operator==(const DateTime&) const = default;

  static nlohmann::json toJsonValue(const DateTime& value);
  static std::optional<DateTime> fromJsonValue(const nlohmann::json& value);
};

// The cloud document database's own date type.
struct CloudTimestamp {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;

  // The local date-time at seconds * 1e6 + nanoseconds / 1000 microseconds (remainder dropped).
  DateTime toLocalDateTime() const;
  bool operator==(const CloudTimestamp&) const = default;

  static nlohmann::json toJsonValue(const CloudTimestamp& value);
  static std::optional<CloudTimestamp> fromJsonValue(const nlohmann::json& value);
};

// Parses the date-time text grammar (date, optional time, optional zone). A text with a zone
// gives a UTC value; without one, a local value at that wall-clock time. Throws
// std::invalid_argument with a message when the text does not match.
DateTime parseDateTimeText(std::string_view text);
// A backend stamp: as parseDateTimeText, but a text without a zone is Nepal time (the exchange's
// clock) whatever the computer's zone, given as the UTC value of that moment.
DateTime parseBackendDateTimeText(std::string_view text);

// A date-time text a record stored: with a zone, the instant it names (a UTC value); without one
// (a date alone, or a stamp written on the computer's clock before the records kept their zone),
// a Nepal wall time whatever the computer's zone, given as a local value. Throws as
// parseDateTimeText does.
DateTime parseStoredDateTimeText(std::string_view text);
// A stored instant read back as records hold the moments they make (DateTime::now): the moment of
// parseStoredDateTimeText as a local value.
DateTime readStoredInstant(std::string_view text);
// The instant as ISO-8601 text in UTC with its "Z": the same moment under whatever zone it is read.
std::string storedInstantText(const DateTime& value);
// A record's stored text of a date-time in the form of a local one: a UTC value with its "Z", a
// local value as its wall-clock time in Nepal, without a zone (read back the same by
// parseStoredDateTimeText on any computer).
std::string storedWallText(const DateTime& value);

// The common interface of the converters, for callers that do not know the converter's class.
template <typename T>
class DateJsonConverter {
 public:
  virtual ~DateJsonConverter() = default;
  virtual T fromJson(const nlohmann::json& value) const = 0;
  virtual nlohmann::json toJson(const T& value) const = 0;
};

class StockTimestampConverter final : public DateJsonConverter<std::string> {
 public:
  // Null: empty text; text: unchanged; cloud timestamp: local ISO text without zone; anything
  // else: its plain text form (a whole number reads as its digits).
  std::string fromJson(const nlohmann::json& value) const override;
  nlohmann::json toJson(const std::string& value) const override { return value; }
};

class UserTimestampConverter final : public DateJsonConverter<std::optional<DateTime>> {
 public:
  // Never fails: whatever it cannot use reads as no value; a text without a zone is Nepal time.
  std::optional<DateTime> fromJson(const nlohmann::json& value) const override;
  nlohmann::json toJson(const std::optional<DateTime>& value) const override;
};

class PortfolioTimestampConverter final : public DateJsonConverter<DateTime> {
 public:
  // Throws std::invalid_argument for an unreadable text and std::out_of_range for epoch
  // milliseconds beyond the date-time range.
  DateTime fromJson(const nlohmann::json& value) const override;
  // Throws std::invalid_argument for a date before year 1 or from year 10000 on.
  nlohmann::json toJson(const DateTime& value) const override;
};
// The paper-trading records' converter behaves exactly like the portfolio one.
using PaperTradingTimestampConverter = PortfolioTimestampConverter;

class NoteTimestampConverter final : public DateJsonConverter<DateTime> {
 public:
  // Throws std::invalid_argument for an unreadable text; a zone-less text is Nepal time.
  DateTime fromJson(const nlohmann::json& value) const override;
  // The instant as UTC text with "Z", whatever the value's own zone.
  nlohmann::json toJson(const DateTime& value) const override;
};
// The journal records' converter behaves exactly like the note one.
using JournalTimestampConverter = NoteTimestampConverter;

}  // namespace veltaro
