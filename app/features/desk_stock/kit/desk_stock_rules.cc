/*
 * Works out what the desktop stock page shows: which tab a key leads to, how the chart's range,
 * axis and dates read, how figures are written and which panels sit side by side. The functions
 * hold no state and depend on their arguments alone. Tab moves end in deskStockTabAt, which clamps
 * them, and date texts go through parseDate before they are formatted. Text that cannot be read as
 * a date comes back as text, while missing figures mostly become "-".
 */
#include "app/features/desk_stock/kit/desk_stock_rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "app/core/utils/plain_number.h"
#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {

namespace {

// Indexed by the enum's value, so the order must match DeskStockTab. A label missing at the end
// would leave a null pointer, from which deskStockTabLabel cannot build a string.
constexpr std::array<const char*, kDeskStockTabCount> kTabLabels = {
    "Overview",      "Technicals",   "Market depth", "Floor sheet", "Brokers",
    "Price history", "Fundamentals", "Compare",      "Dividends",   "News"};

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Removes one zero only: "09:30" becomes "9:30" and "00:15" becomes "0:15".
std::string withoutLeadingZero(const std::string& text) {
  return !text.empty() && text[0] == '0' ? text.substr(1) : text;
}

struct Ymd {
  int year = 0;
  int month = 0;
  int day = 0;
};

// A "yyyy-MM-dd" date at the start of `label`.
std::optional<Ymd> parseDate(const std::string& label) {
  Ymd d;
  char dash1 = 0;
  char dash2 = 0;
  // Text after the date is ignored, and one-digit months and days are accepted. The day is checked
  // against 31 only, so "2024-02-31" passes; callers that build a calendar day test localDate's
  // result.
  if (std::sscanf(label.c_str(), "%4d%c%2d%c%2d", &d.year, &dash1, &d.month, &dash2, &d.day) != 5 ||
      dash1 != '-' || dash2 != '-' || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) {
    return std::nullopt;
  }
  return d;
}

}  // namespace

std::string deskStockTabLabel(DeskStockTab tab) {
  return kTabLabels[static_cast<std::size_t>(tab)];
}

// Out-of-range numbers stop at the first or last tab, so stepping past an end stays there instead
// of wrapping: -1 becomes 0.
DeskStockTab deskStockTabAt(int index) {
  return static_cast<DeskStockTab>(std::clamp(index, 0, kDeskStockTabCount - 1));
}

DeskStockTab deskStockTabStep(DeskStockTab tab, int step) {
  return deskStockTabAt(static_cast<int>(tab) + step);
}

// left == right covers both no arrow and two arrows at once. Repeats are refused, so holding the
// key moves a single tab, and a focused text field keeps Ctrl+arrow for itself.
std::optional<int> deskStockTabKeyStep(const DeskStockKey& key) {
  if (!key.press || key.repeat || key.left == key.right) return std::nullopt;
  if (!key.control || key.alt || key.shift) return std::nullopt;
  if (!key.pageOnTop || key.textFocused) return std::nullopt;
  return key.left ? -1 : 1;
}

bool deskStockTradable(const StockModel& stock) {
  std::string lower;
  // tolower is undefined for negative values, hence the cast to unsigned char. A stock without a
  // status counts as tradable.
  for (char c : stock.status)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The exchange's list marks a trading security "Active"; older replies say "Yes".
  return lower.empty() || lower == "yes" || lower == "active";
}

// narrow occurs only together with compact: 1000 is compact, 850 is compact and narrow.
DeskHeaderLayout deskHeaderLayout(double width) {
  if (width >= 1100) return {.wide = true, .compact = false, .narrow = false};
  return {.wide = false, .compact = true, .narrow = width < 900};
}

// The left part in thousandths: 300 against 100 gives 750. The clamp to 1..999 leaves each side a
// sliver even when it is 0, and an empty total splits evenly.
int deskSplitShare(double left, double right) {
  const double total = left + right;
  if (!(total > 0)) return 500;
  const long share = std::lround(left / total * 1000);
  return static_cast<int>(std::clamp<long>(share, 1, 999));
}

// The one-day range takes the stock's own reported change rather than one computed from the drawn
// points.
double deskChartRangeChange(StockChartTimeframe timeframe, const StockModel& stock, double first,
                            double last) {
  if (timeframe == StockChartTimeframe::d1) return stock.changePercent;
  return first > 0 ? (last - first) / first * 100 : 0;
}

// `points` must not be empty, as front() and back() are read without a test. Stamps are
// milliseconds in ascending order, one per point; when the counts differ they cannot be paired and
// the first point is used.
double deskChartRangeStart(StockChartTimeframe timeframe, const std::vector<ChartPoint>& points,
                           const std::vector<std::int64_t>& stamps) {
  if (timeframe == StockChartTimeframe::d1 || stamps.size() != points.size()) {
    return points.front().y;
  }
  // The spans are the longest a week, month, half-year or year can need: 31 days, 6 * 31 = 186,
  // and 366 for a leap year.
  std::int64_t days = 0;
  switch (timeframe) {
    case StockChartTimeframe::w1:
      days = 7;
      break;
    case StockChartTimeframe::m1:
      days = 31;
      break;
    case StockChartTimeframe::m6:
      days = 186;
      break;
    case StockChartTimeframe::y1:
      days = 366;
      break;
    case StockChartTimeframe::d1:
      break;
  }
  // The window is counted back from the last point, not from now. With w1 and points on days 90,
  // 94 and 100 it opens on day 93, so the price of day 94 is returned.
  const std::int64_t from = stamps.back() - days * 86'400'000;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (stamps[i] >= from) return points[i].y;
  }
  return points.back().y;
}

DeskTone deskChartLineTone(StockChartTimeframe timeframe, const StockModel& stock, double first,
                           double last) {
  if (timeframe == StockChartTimeframe::d1) {
    return stock.change > 0 ? DeskTone::up : stock.change < 0 ? DeskTone::down : DeskTone::info;
  }
  return last > first ? DeskTone::up : last < first ? DeskTone::down : DeskTone::info;
}

// Aims at about five steps of 1, 2, 2.5, 5 or 10 times a power of ten. For 102 to 118 the raw step
// is 3.2, the chosen step 5 and the axis 100 to 120.
DeskPriceAxis deskNiceAxis(double lo, double hi) {
  // A flat series would give log10(0) below, so it is widened first: 200 becomes 198 to 202, and 0
  // becomes -0.5 to 0.5.
  if (hi - lo < 1e-9) {
    const double pad = std::max(std::abs(lo) * 0.01, 0.5);
    lo -= pad;
    hi += pad;
  }
  const double raw = (hi - lo) / 5;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double step = 10 * mag;
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    // The small tolerance stops a rounding error in `raw` from pushing the choice to the next
    // larger step.
    if (m * mag >= raw * (1 - 1e-12)) {
      step = m * mag;
      break;
    }
  }
  // Quotients within a hair of a whole number count as whole: 0.3 / 0.05 is 6, not 5.99...
  DeskPriceAxis axis{.min = std::floor(lo / step + 1e-9) * step,
                     .max = std::ceil(hi / step - 1e-9) * step,
                     .step = step};
  // Keeps the line off the edges: a high of 119.8 under 120 with step 5 leaves less than 0.4, so
  // the top moves to 125.
  if (axis.max - hi < 0.08 * step) axis.max += step;
  if (lo - axis.min < 0.08 * step) axis.min -= step;
  // Must follow the widening above, which takes a low of 0 down to -step; this brings the axis
  // back to 0.
  if (lo >= 0 && axis.min < 0) axis.min = 0;
  return axis;
}

// Decimals follow the step, not the value: a step of 2.5 prints one and a step of 0.05 prints two.
std::string deskAxisLabel(double value, double step) {
  if (step >= 1 && std::abs(step - std::round(step)) < 1e-9) {
    if (value >= 10000) return plainFixed(value, 0);
    return DeskFormat::whole(value);
  }
  return plainFixed(value, step >= 0.1 ? 1 : 2);
}

// "2024-01-05" reads "Jan '24" on the one-year range and "Jan 5" on the others. A one-day label is
// cut at its first blank, or kept whole without one.
std::string deskAxisDate(const std::string& label, StockChartTimeframe timeframe) {
  if (timeframe == StockChartTimeframe::d1) {
    return withoutLeadingZero(label.substr(0, label.find(' ')));
  }
  const auto d = parseDate(label);
  if (!d) return label;
  const std::string month = kMonths[static_cast<std::size_t>(d->month - 1)];
  if (timeframe == StockChartTimeframe::y1) {
    char year[8];
    std::snprintf(year, sizeof year, "%02d", d->year % 100);
    return month + " '" + year;
  }
  return month + " " + std::to_string(d->day);
}

std::string deskReadoutDate(const std::string& label, StockChartTimeframe timeframe) {
  if (timeframe == StockChartTimeframe::d1) return withoutLeadingZero(label);
  const auto d = parseDate(label);
  if (!d) return label;
  const auto time = DeskFormat::localDate(d->year, d->month, d->day);
  return time ? DeskFormat::day(time) : label;
}

// Picks the nearest of `count` evenly spaced points: with 0 to 100, five points and x = 60, 0.6 *
// 4 = 2.4 rounds to index 2. Positions outside the plot give the first or last point.
std::optional<int> deskChartIndexAt(double left, double right, int count, double x) {
  if (count <= 0) return std::nullopt;
  if (count == 1) return 0;
  const double t = right > left ? std::clamp((x - left) / (right - left), 0.0, 1.0) : 0.0;
  return static_cast<int>(std::lround(t * (count - 1)));
}

// From 1e9 on, either sign, the amount is given in crores of 1e7: 2,500,000,000 is "Rs 250 Cr".
std::string deskBigRupees(double amount) {
  if (std::abs(amount) >= 1e9) return "Rs " + DeskFormat::whole(amount / 1e7) + " Cr";
  return DeskFormat::rupees(amount);
}

std::optional<std::string> deskStaleTradingDay(const std::optional<std::string>& businessDate,
                                               bool marketOpen, const std::string& asOf) {
  if (!marketOpen) return std::nullopt;
  const std::string label = DeskFormat::dataDate(businessDate);
  // rfind(label, 0) == 0 tests whether asOf starts with the label; if it does, the day is already
  // on show.
  if (label.empty() || asOf.empty() || asOf.rfind(label, 0) == 0) return std::nullopt;
  return label;
}

DeskGridShape deskKeyValueGridShape(int items, int columns, double width, double minColumnWidth) {
  if (items <= 0) return {.columns = std::max(columns, 1), .rows = 0};
  // Columns are dropped until each is wide enough, but one stays however narrow. Five items in 3
  // columns at width 500 and minimum 200 end as 2 columns and 3 rows.
  int count = std::max(columns, 1);
  while (count > 1 && width / count < minColumnWidth) --count;
  return {.columns = count, .rows = (items + count - 1) / count};
}

std::string deskDepthRatio(double buyQty, double sellQty) {
  if (sellQty < 1) return "-";
  return plainFixed(buyQty / sellQty, 2);
}

// With less than one share on both sides together the bar stands at an even 50, which also avoids
// dividing by zero.
double deskBuyerShare(double buyQty, double sellQty) {
  return buyQty + sellQty < 1 ? 50 : buyQty / (buyQty + sellQty) * 100;
}

std::string deskRatio(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return "-";
  return plainFixed(*value, 2);
}

std::string deskThousands(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return "-";
  const double v = *value / 1000;
  // Rounding to hundredths before splitting lets a carry reach the whole part. 1,234,560 gives
  // 123456, which becomes "1,234" and "56".
  const long long cents = std::llround(std::abs(v) * 100);
  std::string whole = std::to_string(cents / 100);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, ",");
  // The sign is dropped when the value rounds to zero, so -4 reads "0" and not "-0".
  std::string out = (v < 0 && cents != 0 ? "-" : "") + whole;
  const long long fraction = cents % 100;
  if (fraction != 0) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02lld", fraction);
    // One trailing zero is cut: 1500 gives the digits "50" and reads "1.5".
    std::string f = digits;
    if (f.back() == '0') f.pop_back();
    out += "." + f;
  }
  return out;
}

std::string deskReportType(const std::optional<std::string>& type) {
  if (!type || type->empty()) return "-";
  std::string lower;
  for (char c : *type) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // "annual" is looked for first, so a text with both words reads "Annual". Other types keep their
  // own spelling.
  if (lower.find("annual") != std::string::npos) return "Annual";
  if (lower.find("quarter") != std::string::npos) return "Quarterly";
  return *type;
}

// Dividing by the absolute older value keeps the sign meaningful after a loss: from -50 to -25 is
// +50, not -50.
std::optional<double> deskReportChange(std::optional<double> value, std::optional<double> older) {
  if (!value || !older || *older == 0) return std::nullopt;
  return (*value - *older) / std::abs(*older) * 100;
}

std::string deskIsoDate(const std::optional<std::string>& text) {
  if (!text) return "-";
  const auto first = text->find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "-";
  const std::string trimmed = text->substr(first, text->find_last_not_of(" \t\r\n") - first + 1);
  // parseDate ignores what follows the date, so the eleventh character decides: "2024-01-05T10:00"
  // is formatted, "2024-01-05x" is returned as it stands.
  const auto d = parseDate(trimmed);
  // A date, or a date-time whose date part is followed by "T" or a blank.
  if (!d || (trimmed.size() > 10 && trimmed[10] != 'T' && trimmed[10] != ' ')) return trimmed;
  const auto time = DeskFormat::localDate(d->year, d->month, d->day);
  return time ? DeskFormat::date(time) : trimmed;
}

int deskBuyBalance(double bought, double sold) {
  if (bought + sold < 1) return 50;
  return static_cast<int>(std::lround(bought / (bought + sold) * 100));
}

// A width of 1200 gives a side of 360 and a main column of 1200 - 360 - 16 = 824, enough for both
// pairings. At 940 the side is held at 330 and main is 594, so neither fits.
DeskOverviewLayout deskOverviewLayout(double width) {
  if (width >= 940) {
    const double side = std::clamp(0.3 * width, 330.0, 460.0);
    const double main = width - side - 16;
    return {.twoColumns = true,
            .side = side,
            .pairSideBySide = main >= 720,
            .companySideBySide = main >= 640};
  }
  // One column: the company panel shares its row with the fundamentals when the pairs do.
  const bool pairs = width >= 700;
  // Below 940 half a row never reaches 640, so here the company panel splits only from 640 up to
  // 700, where the pairs are stacked.
  return {.twoColumns = false,
          .side = 0,
          .pairSideBySide = pairs,
          .companySideBySide = (pairs ? (width - 16) / 2 : width) >= 640};
}

// 500 available gives 380; below 420 the height stays at 300 and above 590 at 470.
double deskOverviewChartHeight(double available) {
  return std::clamp(available - 120, 300.0, 470.0);
}

// A row of 600 would give 132 and is raised to 150; fractions are cut off, not rounded.
int deskYearRangeWidth(double rowWidth) {
  return static_cast<int>(std::clamp(0.22 * rowWidth, 150.0, 230.0));
}

}  // namespace veltaro
