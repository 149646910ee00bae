#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// A calendar day as the number yyyymmdd, so that number order is date order.
using DayKey = int;

// The day key of a date text "yyyy-mm-dd" (anything after the day, such as a time after "T",
// is ignored); none when the text does not start with such a date.
std::optional<DayKey> dayKeyOfText(std::string_view text);
// The calendar fields of an instant in its own zone (local, or UTC for a UTC value).
std::tm calendarParts(const DateTime& time);
// The calendar day of an instant in its own zone.
DayKey dayKeyOf(const DateTime& time);

// One symbol's daily closes, oldest day first, at most one close per day.
struct DailyCloses {
  std::vector<DayKey> days;
  std::vector<double> closes;

  std::size_t size() const { return days.size(); }
  bool empty() const { return days.empty(); }
  bool operator==(const DailyCloses&) const = default;

  // From rows in any order; a later row of the same day replaces an earlier one.
  static DailyCloses fromRows(std::vector<std::pair<DayKey, double>> rows);
};

// Symbol -> its daily closes. Shared read-only between the providers that use it.
using ClosesMap = std::unordered_map<std::string, DailyCloses>;
using ClosesMapPtr = std::shared_ptr<const ClosesMap>;

// Reads one price-history reply: the rows of `content` that are objects with a non-null date
// and a numeric close. None when the body is not an object with a `content` list.
std::optional<DailyCloses> readDailyCloses(const nlohmann::json& body);

// The latest day's close of each symbol when it is above 0.
std::unordered_map<std::string, double> lastClosesOf(const ClosesMap& closes);

}  // namespace veltaro
