/*
 * Turns price-history JSON into series of closes sorted by day. Rows are filtered one by one,
 * their date texts become integer keys, and fromRows sorts and merges them; lastClosesOf relies on
 * that order when it takes the last element. Instants get keys of the same form, so both kinds can
 * be compared directly.
 */
#include "app/features/portfolio_v3/models/daily_closes.h"
#include "app/core/utils/market_time.h"

#include <algorithm>
#include <ctime>

namespace veltaro {

std::optional<DayKey> dayKeyOfText(std::string_view text) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (text.size() > 10 && text[10] != 'T' && text[10] != ' ') return std::nullopt;
  int fields[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int f = 0; f < 3; ++f) {
    for (std::size_t i = 0; i < lengths[f]; ++i) {
      const char c = text[starts[f] + i];
      if (c < '0' || c > '9') return std::nullopt;
      fields[f] = fields[f] * 10 + (c - '0');
    }
  }
  // The day is not checked against the month: "2024-02-31" gives 20240231, which still sorts
  // before 20240301.
  if (fields[1] < 1 || fields[1] > 12 || fields[2] < 1 || fields[2] > 31) return std::nullopt;
  return fields[0] * 10000 + fields[1] * 100 + fields[2];
}

std::tm calendarParts(const DateTime& time) {
  std::time_t seconds = static_cast<std::time_t>(time.microsecondsSinceEpoch / 1000000);
  // Division cuts towards zero, so times before 1970 need rounding down: -1500000 microseconds
  // gives -1, then -2.
  if (time.microsecondsSinceEpoch < 0 && time.microsecondsSinceEpoch % 1000000 != 0) --seconds;
  return MarketTime::fields(seconds);
}

DayKey dayKeyOf(const DateTime& time) {
  const std::tm parts = calendarParts(time);
  return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

DailyCloses DailyCloses::fromRows(std::vector<std::pair<DayKey, double>> rows) {
  // The sort must be stable: rows of one day keep their input order, which the merge below needs
  // to find the later one.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  DailyCloses out;
  out.days.reserve(rows.size());
  out.closes.reserve(rows.size());
  for (const auto& [day, close] : rows) {
    if (!out.days.empty() && out.days.back() == day) {
      out.closes.back() = close;  // the later row of the same day wins
      continue;
    }
    out.days.push_back(day);
    out.closes.push_back(close);
  }
  return out;
}

std::optional<DailyCloses> readDailyCloses(const nlohmann::json& body) {
  if (!body.is_object()) return std::nullopt;
  auto content = body.find("content");
  if (content == body.end() || !content->is_array()) return std::nullopt;
  std::vector<std::pair<DayKey, double>> rows;
  rows.reserve(content->size());
  for (const nlohmann::json& row : *content) {
    // A bad row is skipped without rejecting the reply, so a list with no usable row gives an
    // empty series, not nullopt.
    if (!row.is_object()) continue;
    auto date = row.find("date");
    auto close = row.find("close");
    if (date == row.end() || !date->is_string() || close == row.end() || !close->is_number()) {
      continue;
    }
    std::optional<DayKey> day = dayKeyOfText(date->get<std::string>());
    if (!day) continue;
    rows.emplace_back(*day, close->get<double>());
  }
  return DailyCloses::fromRows(std::move(rows));
}

std::unordered_map<std::string, double> lastClosesOf(const ClosesMap& closes) {
  std::unordered_map<std::string, double> out;
  for (const auto& [symbol, series] : closes) {
    // A last close of 0 leaves the symbol out; there is no step back to an earlier day.
    if (!series.empty() && series.closes.back() > 0) out[symbol] = series.closes.back();
  }
  return out;
}

}  // namespace veltaro
