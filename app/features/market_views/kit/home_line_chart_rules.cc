/*
 * Works out the home chart's geometry and texts from plain numbers, keeping no state between
 * calls. Hover and the previous-close label place points by their position in the series, evenly
 * across the plot, not by their times. Every date, hour and clock text goes through one conversion
 * from UTC to Nepal calendar fields.
 */
#include "app/features/market_views/kit/home_line_chart_rules.h"
#include "app/core/utils/market_time.h"

#include <algorithm>
#include <cmath>

#include "app/core/widgets_logic/calendar_day.h"

namespace veltaro {
namespace {

// The offset counts seconds, hence the factor; at 5 h 45 min ahead of UTC it comes to 20,700,000
// ms.
constexpr std::int64_t kNepalOffsetMs = MarketTime::kNepalOffset.count() * 1000;
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeekdaysFromSunday[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

struct NepalTime {
  CalendarDay day;
  int hour = 0;
  int minute = 0;
};

NepalTime nepalAt(std::int64_t utcMs) {
  // Shifting first lets plain division give Nepal's own day and hour: 08:20 UTC becomes 14:05.
  const std::int64_t ms = utcMs + kNepalOffsetMs;
  // Rounds down, not toward zero, so an instant before 1970 still leaves a time of day from 0 up:
  // -1 ms is day -1 with 86,399,999 ms in it.
  const std::int64_t days =
      static_cast<std::int64_t>(std::floor(static_cast<double>(ms) / 86400000.0));
  const std::int64_t inDay = ms - days * 86400000;
  return {CalendarDay::fromSerial(days), static_cast<int>(inDay / 3600000),
          static_cast<int>(inDay / 60000 % 60)};
}

bool intraday(ChartTimeframe t) {
  return t == ChartTimeframe::oneDay || t == ChartTimeframe::oneWeek;
}

}  // namespace

HomeLinePlot homeLinePlotRect(double width, double height) {
  // The lower bounds keep the plot at least 1 px wide and high, so homeLineIndexAt can divide by
  // its width in a tiny window.
  return {0, 10, std::max(1.0, width - 64), std::max(11.0, height - 24)};
}

HomeLineScale homeLineScale(const std::vector<double>& values, std::optional<double> previousClose,
                            ChartTimeframe timeframe) {
  HomeLineScale s;
  if (values.empty()) return s;
  double lo = *std::min_element(values.begin(), values.end());
  double hi = *std::max_element(values.begin(), values.end());
  if (timeframe == ChartTimeframe::oneDay && previousClose && *previousClose > 0) {
    lo = std::min(lo, *previousClose);
    hi = std::max(hi, *previousClose);
    s.previousCloseLine = true;
  }
  double h = hi - lo;
  // A flat series would give a zero range. At a constant 200 this takes 3, so the scale runs from
  // 199.76 to 200.36; the added 1 covers a series of zeros.
  if (h < 1e-9) h = std::fabs(hi) * 0.01 + 1;
  s.hi = hi + 0.12 * h;
  s.lo = lo - 0.08 * h;
  return s;
}

double homeNiceStep(double range) {
  // Written as a negation so that NaN is caught along with zero and negative ranges, none of which
  // has a usable logarithm.
  if (!(range > 0)) return 1;
  const double raw = range / 4;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double n = raw / magnitude;
  // Rounds up, so at most four steps fit the range: 90 gives raw 22.5, n 2.25 and a step of 25.
  const double factor = n <= 1 ? 1 : n <= 2 ? 2 : n <= 2.5 ? 2.5 : n <= 5 ? 5 : 10;
  return factor * magnitude;
}

std::vector<std::size_t> homeTimeLabelIndices(const std::vector<std::int64_t>& times,
                                              std::size_t points, ChartTimeframe timeframe,
                                              double width) {
  const std::size_t n = std::min(points, times.size());
  std::vector<std::size_t> out;
  if (n == 0) return out;
  if (timeframe == ChartTimeframe::oneDay) {
    std::optional<int> lastHour;
    for (std::size_t i = 0; i < n; ++i) {
      const NepalTime t = nepalAt(times[i]);
      if (!lastHour) {
        // The first point is labelled only near the start of its hour; a series starting at 10:47
        // gets its first label at the 11 o'clock change.
        if (t.minute <= 5) out.push_back(i);
      } else if (t.hour != *lastHour) {
        out.push_back(i);
      }
      lastHour = t.hour;
    }
    // A single hour label says too little, so short days fall through to even spacing.
    if (out.size() >= 2) return out;
    out.clear();
  }
  // At least two labels, as k - 1 divides below. A width of 470 gives 4, which over 241 points
  // picks 0, 80, 160 and 240.
  const std::size_t k = std::max<std::size_t>(2, static_cast<std::size_t>(std::floor(width / 110)));
  for (std::size_t i = 0; i < k; ++i) {
    out.push_back(static_cast<std::size_t>(std::llround(
        static_cast<double>(n - 1) * static_cast<double>(i) / static_cast<double>(k - 1))));
  }
  return out;
}

std::string homeClock(std::int64_t utcMs) {
  const NepalTime t = nepalAt(utcMs);
  const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d %s", h12, t.minute, t.hour < 12 ? "AM" : "PM");
  return buf;
}

std::string homeAxisLabel(std::int64_t utcMs, ChartTimeframe timeframe) {
  const NepalTime t = nepalAt(utcMs);
  switch (timeframe) {
    case ChartTimeframe::oneDay:
      return homeClock(utcMs);
    case ChartTimeframe::oneWeek:
    case ChartTimeframe::oneMonth:
    case ChartTimeframe::threeMonths:
      return std::string(kMonths[t.day.month - 1]) + " " + std::to_string(t.day.day);
    case ChartTimeframe::sixMonths:
    case ChartTimeframe::oneYear: {
      char yy[8];
      std::snprintf(yy, sizeof yy, "%02d", t.day.year % 100);
      return std::string(kMonths[t.day.month - 1]) + " '" + yy;
    }
  }
  return {};
}

std::string homeTooltipLabel(std::int64_t utcMs, ChartTimeframe timeframe) {
  const NepalTime t = nepalAt(utcMs);
  std::string out = std::string(kWeekdaysFromSunday[t.day.weekdayFromSunday()]) + ", " +
                    kMonths[t.day.month - 1] + " " + std::to_string(t.day.day) + ", ";
  return out + (intraday(timeframe) ? homeClock(utcMs) : std::to_string(t.day.year));
}

std::optional<std::size_t> homeLineIndexAt(double width, double height, double x, std::size_t n) {
  if (n == 0) return std::nullopt;
  if (n == 1) return 0;
  const HomeLinePlot p = homeLinePlotRect(width, height);
  // Clamping makes the price margin on the right pick the last point.
  const double f = std::clamp((x - p.left) / p.width(), 0.0, 1.0);
  return static_cast<std::size_t>(std::llround(f * static_cast<double>(n - 1)));
}

bool homePrevCloseLabelBelow(const std::vector<double>& ys, const HomeLinePlot& plot, double lineY,
                             double labelLeft, double labelHeight) {
  const std::size_t n = ys.size();
  if (n == 0) return false;
  std::size_t from = 0;
  if (n >= 2) {
    const double f =
        std::floor((labelLeft - plot.left) / plot.width() * static_cast<double>(n - 1));
    from = static_cast<std::size_t>(std::clamp(f, 0.0, static_cast<double>(n - 1)));
  }
  bool above = false, below = false;
  const double near = labelHeight + 8;
  for (std::size_t i = from; i < n; ++i) {
    // Screen y grows downward, so a smaller y is above the line. With a 14 px label, points within
    // 22 px clash.
    if (ys[i] <= lineY && lineY - ys[i] < near) above = true;
    if (ys[i] > lineY && ys[i] - lineY < near) below = true;
  }
  return above && !below;
}

HomeLineChange homeLineChange(double value, double reference) {
  const double change = value - reference;
  return {change, reference == 0 ? 0 : change / reference * 100};
}

}  // namespace veltaro
