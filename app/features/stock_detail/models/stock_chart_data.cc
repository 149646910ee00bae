/*
 * Turns a backend reply of price points into line chart data and works out what the axes show.
 * parseStockChartPoints drives the reading: each element goes through parseChartStamp and priceOf,
 * the survivors are sorted and merged by stamp, and formatChartStampLabel writes a label for each.
 * chartBottomLabels and formatChartDateLabel take such labels apart again, so the written form and
 * the expected form must change together. Stamps are UTC milliseconds; Nepal time enters only when
 * a text without an offset is read or a label is written.
 */
#include "app/features/stock_detail/models/stock_chart_data.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "app/features/stock_detail/models/lenient_json.h"

namespace veltaro {

namespace {

constexpr std::int64_t kNepalOffsetMs = (5 * 60 + 45) * 60 * 1000;

// Reads `count` digits at `pos`.
bool digits(const std::string& s, std::size_t& pos, std::size_t count, int& out) {
  if (pos + count > s.size()) return false;
  out = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  // pos moves only when all the digits were read; after a failure out may hold part of a number.
  pos += count;
  return true;
}

// Days since 1970-01-01, negative before it. The date must exist: parseIso checks that with ok()
// before calling.
std::int64_t daysFromCivil(int y, int m, int d) {
  using namespace std::chrono;
  return sys_days(year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)})
      .time_since_epoch()
      .count();
}

// yyyy-MM-dd[Thh[:mm[:ss[.fff]]][Z|±hh[[:]mm]]]
std::optional<std::int64_t> parseIso(const std::string& s) {
  std::size_t p = 0;
  int y = 0, mo = 0, d = 0;
  if (!digits(s, p, 4, y) || p >= s.size() || s[p++] != '-' || !digits(s, p, 2, mo) ||
      p >= s.size() || s[p++] != '-' || !digits(s, p, 2, d)) {
    return std::nullopt;
  }
  {
    using namespace std::chrono;
    if (!year_month_day(year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)})
             .ok()) {
      return std::nullopt;
    }
  }
  std::int64_t ms = daysFromCivil(y, mo, d) * 86'400'000;
  if (p == s.size()) return ms;
  if (s[p++] != 'T') return std::nullopt;
  int h = 0, mi = 0, sec = 0;
  if (!digits(s, p, 2, h) || h > 24) return std::nullopt;
  if (p < s.size() && s[p] == ':') {
    ++p;
    if (!digits(s, p, 2, mi) || mi > 59) return std::nullopt;
    if (p < s.size() && s[p] == ':') {
      ++p;
      if (!digits(s, p, 2, sec) || sec > 59) return std::nullopt;
      if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
        ++p;
        std::size_t start = p;
        double frac = 0, scale = 0.1;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
          frac += (s[p] - '0') * scale;
          scale /= 10;
          ++p;
        }
        if (p == start) return std::nullopt;
        ms += static_cast<std::int64_t>(std::floor(frac * 1000));
      }
    }
  }
  ms += ((std::int64_t{h} * 60 + mi) * 60 + sec) * 1000;
  if (p == s.size()) return ms;
  if (s[p] == 'Z' || s[p] == 'z') return p + 1 == s.size() ? std::optional(ms) : std::nullopt;
  if (s[p] != '+' && s[p] != '-') return std::nullopt;
  const int sign = s[p++] == '-' ? -1 : 1;
  int oh = 0, om = 0;
  if (!digits(s, p, 2, oh)) return std::nullopt;
  if (p < s.size() && s[p] == ':') ++p;
  if (p < s.size() && !digits(s, p, 2, om)) return std::nullopt;
  if (p != s.size()) return std::nullopt;
  // A clock ahead of UTC shows a later time, so its offset is subtracted: 09:15 at +05:45 is 03:30
  // UTC.
  return ms - sign * (std::int64_t{oh} * 60 + om) * 60'000;
}

// Only the part after T is searched, because the date's own hyphens would otherwise pass for a
// negative offset.
bool isoHasOffset(const std::string& text) {
  const auto t = text.find('T');
  if (t == std::string::npos) return false;
  const std::string rest = text.substr(t + 1);
  return (!rest.empty() && rest.back() == 'Z') || rest.find('+') != std::string::npos ||
         rest.find('-') != std::string::npos;
}

// For example 1736047800 becomes 1736047800000, which itself passes unchanged. Negative numbers
// always count as seconds.
std::int64_t numberStamp(std::int64_t n) {
  return n >= 10'000'000'000 ? n : n * 1000;
}

// The key order decides: a number under close wins even when it is 0, while a null or an
// unreadable text gives the next key its turn.
std::optional<double> priceOf(const nlohmann::json& point) {
  for (const char* key : {"close", "ltp", "value", "open"}) {
    const auto* v = detail_json::at(point, key);
    if (v == nullptr) continue;
    if (v->is_number()) return v->get<double>();
    if (v->is_string()) {
      if (auto parsed = detail_json::real(v)) return parsed;
    }
  }
  return std::nullopt;
}

std::string two(int v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string rangeCode(StockChartTimeframe timeframe) {
  switch (timeframe) {
    case StockChartTimeframe::d1:
      return "1D";
    case StockChartTimeframe::w1:
      return "1W";
    case StockChartTimeframe::m1:
      return "1M";
    case StockChartTimeframe::m6:
      return "6M";
    case StockChartTimeframe::y1:
      return "1Y";
  }
  return "1D";
}

std::optional<std::int64_t> parseChartStamp(const nlohmann::json* value) {
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (value->is_number()) {
    const double d = std::trunc(value->get<double>());
    // Checked before the cast, because casting a double outside the int64 range is undefined. The
    // bound also leaves room for the conversion from seconds: -9e15 becomes -9e18, still within
    // int64.
    if (!std::isfinite(d) || std::fabs(d) > 9e15) return std::nullopt;
    return numberStamp(static_cast<std::int64_t>(d));
  }
  if (!value->is_string()) return std::nullopt;
  std::string text = value->get<std::string>();
  if (text.empty()) return std::nullopt;
  if (auto n = detail_json::whole(value)) {
    if (std::llabs(*n) <= 9'000'000'000'000'000) return numberStamp(*n);
  }
  if (text.find('T') == std::string::npos) {
    if (auto blank = text.find(' '); blank != std::string::npos) text[blank] = 'T';
  }
  // This has to follow the blank's replacement, since isoHasOffset finds no offset in a text
  // without T. So 2025-01-05 09:15:00 is read as 09:15 in Nepal, 03:30 UTC.
  if (!isoHasOffset(text)) text += "+05:45";
  return parseIso(text);
}

std::string formatChartStampLabel(std::int64_t millis, bool isIntraday) {
  using namespace std::chrono;
  // Shifting the stamp by the offset lets plain UTC calendar arithmetic yield Nepal's date and
  // clock: 1736047800000 is 03:30 UTC and gives 09:15 AM. floor also picks the right day before
  // 1970.
  const sys_time<milliseconds> at{milliseconds{millis + kNepalOffsetMs}};
  const auto dayStart = floor<days>(at);
  if (isIntraday) {
    const hh_mm_ss clock{floor<minutes>(at - dayStart)};
    const int h = static_cast<int>(clock.hours().count());
    const int m = static_cast<int>(clock.minutes().count());
    const int h12 = h == 0 ? 12 : (h > 12 ? h - 12 : h);
    return two(h12) + ":" + two(m) + (h < 12 ? " AM" : " PM");
  }
  const year_month_day ymd{dayStart};
  std::string y = std::to_string(static_cast<int>(ymd.year()));
  while (y.size() < 4) y.insert(0, "0");
  return y + "-" + two(static_cast<int>(static_cast<unsigned>(ymd.month()))) + "-" +
         two(static_cast<int>(static_cast<unsigned>(ymd.day())));
}

StockChartDataResponse parseStockChartPoints(const nlohmann::json& points, bool isIntraday) {
  std::vector<std::pair<std::int64_t, double>> pairs;
  if (points.is_array()) {
    for (const auto& element : points) {
      if (!element.is_object()) continue;
      const auto stamp = parseChartStamp(detail_json::at(element, "ts"));
      if (!stamp) continue;
      const auto price = priceOf(element);
      if (!price) continue;
      pairs.emplace_back(*stamp, *price);
    }
  }
  // The sort must be stable so that equal stamps keep their reply order, which the merge below
  // relies on: stamps 200, 100, 200 with prices 5, 3, 6 leave 100 at 3 and 200 at 6.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<std::int64_t, double>> kept;
  for (const auto& p : pairs) {
    if (!kept.empty() && kept.back().first == p.first) {
      kept.back() = p;
    } else {
      kept.push_back(p);
    }
  }
  StockChartDataResponse out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // x is the position, not the time, so hours or days without a point take up no width. The
    // three lists are filled together and stay equal in length.
    out.points.push_back({static_cast<double>(i), kept[i].second});
    out.labels.push_back(formatChartStampLabel(kept[i].first, isIntraday));
    out.stamps.push_back(kept[i].first);
  }
  return out;
}

double niceChartInterval(double range) {
  // Written as a negation so that NaN leaves here too.
  if (!(range > 0)) return 1;
  const double s = range / 5;
  int d = 1;
  // Counts the digits before the decimal point: a range of 3000 gives s = 600, so d is 3, f is 20
  // and the first product to reach 600 is 50 * 20 = 1000.
  for (double whole = std::floor(s); whole >= 10; whole = std::floor(whole / 10)) ++d;
  const double f = d == 1 ? 1 : (d - 1) * 10.0;
  for (double m : {1.0, 2.0, 5.0, 10.0, 20.0, 25.0, 50.0, 100.0}) {
    if (m * f >= s) return m * f;
  }
  // Reached when even 100 * f is too small: a range of 25,000 gives s = 5000 against 100 * 30 =
  // 3000, so the step is 5000.
  return std::ceil(s / 10) * 10;
}

std::map<int, std::string> chartBottomLabels(const std::vector<std::string>& labels,
                                             StockChartTimeframe timeframe) {
  std::map<int, std::string> out;
  const int n = static_cast<int>(labels.size());
  if (n == 0) return out;
  const int target =
      timeframe == StockChartTimeframe::w1 || timeframe == StockChartTimeframe::m1 ? 5 : 6;
  auto add = [&](int i) {
    out[i] = formatChartDateLabel(labels[static_cast<std::size_t>(i)], timeframe);
  };
  if (n > target) {
    // k is chosen so that its multiples and the last index together never exceed target: 30 labels
    // with target 5 give k = 33 / 4 = 8, hence 0, 8, 16, 24 and 29.
    const int k = (n + target - 2) / (target - 1);
    for (int i = 0; i < n; i += k) add(i);
    add(n - 1);
  } else {
    for (int i = 0; i < n; ++i) add(i);
  }
  return out;
}

std::string formatChartDateLabel(const std::string& label, StockChartTimeframe timeframe) {
  if (timeframe == StockChartTimeframe::d1) {
    if (label.find("AM") != std::string::npos || label.find("PM") != std::string::npos) {
      return label.substr(0, label.find(' '));
    }
    return label;
  }
  std::size_t p = 0;
  int y = 0, m = 0, d = 0;
  // The month check guards the index into kMonths below. Text after the day is ignored.
  if (!digits(label, p, 4, y) || p >= label.size() || label[p++] != '-' ||
      !digits(label, p, 2, m) || p >= label.size() || label[p++] != '-' ||
      !digits(label, p, 2, d) || m < 1 || m > 12 || d < 1 || d > 31) {
    return label;
  }
  const std::string monthName = kMonths[m - 1];
  switch (timeframe) {
    case StockChartTimeframe::w1:
      return std::to_string(d) + " " + monthName;
    case StockChartTimeframe::m1:
      return std::to_string(d);
    default:
      return monthName;
  }
}

CandleTimeframe candleTimeframeOf(StockChartTimeframe timeframe) {
  switch (timeframe) {
    case StockChartTimeframe::d1:
      return CandleTimeframe::oneDay;
    case StockChartTimeframe::w1:
      return CandleTimeframe::oneWeek;
    case StockChartTimeframe::m1:
      return CandleTimeframe::oneMonth;
    case StockChartTimeframe::m6:
      return CandleTimeframe::sixMonths;
    case StockChartTimeframe::y1:
      return CandleTimeframe::oneYear;
  }
  return CandleTimeframe::oneDay;
}

}  // namespace veltaro
