/*
 * Reads the chart endpoint's JSON into points and times and turns those times into axis labels.
 * parseChartPoints takes the list, has parseTs normalise each time to milliseconds, sorts by it
 * and fills two parallel vectors, so index i in points and in times is the same sample. ChartUtils
 * then formats such a time from its fields on Nepal's clock, in the style the timeframe's code
 * selects. The equality operators and loadingCopy serve the state that carries these vectors along
 * with the selection.
 */
#include "app/features/market/models/chart_data.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "app/core/models/json_fields.h"
#include "app/core/utils/market_time.h"
#include "app/features/stock/repositories/backend_values.h"

namespace veltaro {

namespace {

// Indexed by tm_mon, which runs from 0 to 11, so the order must stay January first.
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A point's time on Nepal's clock (the exchange's hours, whatever the computer's zone).
std::tm localTm(std::int64_t ms) {
  // Rounds down to whole seconds on both sides of the epoch. Plain division would cut toward zero:
  // -1500 ms would become -1, while this gives -((1500 + 999) / 1000) = -2, the second that holds
  // the moment.
  const std::time_t secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
  return MarketTime::fields(secs);
}

// A value that reads as a number: a JSON number, or text that parses as one.
std::optional<double> readValue(const nlohmann::json* v) {
  if (!v) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) return BackendJson::parseReal(v->get<std::string>());
  return std::nullopt;
}

// Compares position by position through sameReal, so the same points in another order are not
// equal. The size check comes first because the loop indexes both vectors by a's length.
bool samePoints(const std::vector<ChartPoint>& a, const std::vector<ChartPoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!sameReal(a[i].x, b[i].x) || !sameReal(a[i].y, b[i].y)) return false;
  }
  return true;
}

}  // namespace

const char* code(ChartTimeframe timeframe) {
  switch (timeframe) {
    case ChartTimeframe::oneDay:
      return "1D";
    case ChartTimeframe::oneWeek:
      return "1W";
    case ChartTimeframe::oneMonth:
      return "1M";
    case ChartTimeframe::threeMonths:
      return "3M";
    case ChartTimeframe::sixMonths:
      return "6M";
    case ChartTimeframe::oneYear:
      return "1Y";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer; it then
  // reads as one day.
  return "1D";
}

bool ChartDataResponse::operator==(const ChartDataResponse& other) const {
  return times == other.times && samePoints(points, other.points);
}

bool ChartDataState::operator==(const ChartDataState& other) const {
  return times == other.times && isLoading == other.isLoading && error == other.error &&
         selectedIndexKey == other.selectedIndexKey &&
         selectedTimeframe == other.selectedTimeframe && samePoints(points, other.points);
}

ChartDataState ChartDataState::loadingCopy(std::optional<std::string> indexKey,
                                           std::optional<ChartTimeframe> timeframe) const {
  // The copied points and times still belong to the earlier selection until a reply replaces them,
  // even when the key or timeframe changes below.
  ChartDataState next = *this;
  next.isLoading = true;
  next.error.reset();
  if (indexKey) next.selectedIndexKey = std::move(*indexKey);
  if (timeframe) next.selectedTimeframe = *timeframe;
  return next;
}

bool isoHasOffset(std::string_view text) {
  const std::size_t t = text.find('T');
  if (t == std::string_view::npos) return false;
  // Cutting at the "T" keeps the date's own dashes out of the search. "2025-01-05T10:15:00-05:00"
  // leaves "10:15:00-05:00", whose dash marks an offset; without the "-05:00" nothing is found.
  const std::string_view rest = text.substr(t + 1);
  if (rest.empty()) return false;
  if (rest.back() == 'Z' || rest.find('+') != std::string_view::npos) return true;
  return rest.find('-', 1) != std::string_view::npos;
}

std::optional<std::int64_t> parseTs(const nlohmann::json& value) {
  std::optional<std::int64_t> n;
  if (value.is_number()) {
    n = jsonfield::truncateToInt(value);
  } else if (value.is_string()) {
    const std::string text = value.get<std::string>();
    if (text.empty()) return std::nullopt;
    // Integer text is tried before ISO-8601, so "1736064000" joins the numeric path below and gets
    // the same seconds-or-milliseconds test.
    if (auto whole = BackendJson::parseInt(text)) {
      n = whole;
    } else {
      const std::string iso = isoHasOffset(text) ? text : text + "+05:45";
      const std::optional<Moment> m = MarketTime::parse(iso);
      if (!m) return std::nullopt;
      return std::chrono::duration_cast<std::chrono::milliseconds>(m->time_since_epoch()).count();
    }
  } else {
    return std::nullopt;
  }
  // 1736064000 is taken as seconds and becomes 1736064000000, while 1736064000000 passes through
  // unchanged. A negative number never exceeds the limit, so it counts as seconds.
  if (*n > 9'999'999'999LL) return *n;
  // Seconds so far before the epoch that they cannot be held in milliseconds do not read.
  if (*n < std::numeric_limits<std::int64_t>::min() / 1000) return std::nullopt;
  return *n * 1000;
}

ChartDataResponse parseChartPoints(const nlohmann::json& list) {
  std::vector<std::pair<std::int64_t, double>> pairs;
  if (list.is_array()) {
    for (const auto& element : list) {
      // An element that lacks a usable time or value is dropped alone; the rest of the list is
      // still read. A list that is not an array gives an empty response.
      if (!element.is_object()) continue;
      auto ts = element.find("ts");
      if (ts == element.end()) continue;
      const std::optional<std::int64_t> t = parseTs(*ts);
      if (!t) continue;
      std::optional<double> value;
      // The first key with a readable number wins, in this order. With "close" null and "ltp"
      // "812.5", the point's value is 812.5.
      for (const char* key : {"close", "ltp", "value", "open"}) {
        value = readValue(jsonfield::find(element, key));
        if (value) break;
      }
      if (!value) continue;
      pairs.emplace_back(*t, *value);
    }
  }
  // Stable, so points with equal times keep the order of the reply; duplicates are not merged.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  ChartDataResponse response;
  response.points.reserve(pairs.size());
  response.times.reserve(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // x is the rank after sorting, not the time, so points are evenly spaced however long the gap
    // between them. The real time is found at the same index in times.
    response.points.push_back({static_cast<double>(i), pairs[i].second});
    response.times.push_back(pairs[i].first);
  }
  return response;
}

std::string ChartUtils::timestampToTime(std::int64_t ms) {
  const std::tm tm = localTm(ms);
  // Maps 24-hour time to 12-hour time: 0 and 12 both give 0 here and become 12, and 13 gives 1. AM
  // or PM comes from the uncut hour.
  int hour = tm.tm_hour % 12;
  if (hour == 0) hour = 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d %s", hour, tm.tm_min, tm.tm_hour < 12 ? "AM" : "PM");
  return buf;
}

std::string ChartUtils::timestampToDate(std::int64_t ms) {
  const std::tm tm = localTm(ms);
  return std::string(kMonths[static_cast<std::size_t>(tm.tm_mon)]) + " " +
         std::to_string(tm.tm_mday);
}

std::string ChartUtils::timestampToDateWithYear(std::int64_t ms) {
  const std::tm tm = localTm(ms);
  return std::string(kMonths[static_cast<std::size_t>(tm.tm_mon)]) + " " +
         std::to_string(tm.tm_year + 1900);
}

std::string ChartUtils::formatTimestamp(std::int64_t ms, std::string_view code) {
  if (code == "1W" || code == "1M" || code == "3M") return timestampToDate(ms);
  // "5Y" is accepted although no ChartTimeframe yields it.
  if (code == "6M" || code == "1Y" || code == "5Y") return timestampToDateWithYear(ms);
  return timestampToTime(ms);
}

std::vector<int> ChartUtils::getChartLabelIntervals(int count) {
  std::vector<int> positions;
  if (count <= 0) return positions;
  if (count <= 6) {
    for (int i = 0; i < count; ++i) positions.push_back(i);
    return positions;
  }
  // Rounds count / 5 up, which keeps the result to six labels at most. For 12 points the step is
  // 16 / 5 = 3, giving 0, 3, 6, 9 and then the last, 11.
  const int step = (count + 4) / 5;
  for (int i = 0; i < count; i += step) positions.push_back(i);
  // Adds the last point only if the steps missed it: 7 points with step 2 already end on 6, so it
  // is not listed twice.
  if (positions.back() != count - 1) positions.push_back(count - 1);
  return positions;
}

}  // namespace veltaro
