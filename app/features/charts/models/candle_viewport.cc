/*
 * Turns a window of bars into the positions, columns and text that one paint of a candle chart
 * needs. A viewport passes through clamped before most operations return it, so start and count
 * fit the series. candleGeometry maps that window to pixels and a price range, candleColumns then
 * merges bars that would share a pixel, and the axis and readout helpers place and format the
 * labels. Nothing here keeps state between calls: each function works from its arguments and
 * returns a new value.
 */
#include "app/features/charts/models/candle_viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "app/core/utils/market_time.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// A bar's time on Nepal's clock: axes read the exchange's hours whatever the computer's zone.
std::tm localTm(CandleTime time) {
  // Rounding is downwards, so a time before 1970 with a fraction of a second lands in the second
  // it belongs to and not the next one.
  const std::time_t seconds = static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count());
  return MarketTime::fields(seconds);
}

// Indexed directly by tm_mon (0 is January), so the order must stay.
constexpr const char* kCandleMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Indexed by tm_wday, where 0 is Sunday.
constexpr const char* kCandleWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

}  // namespace

CandleViewport CandleViewport::initial(int total, int initialBars) {
  if (total < 1) return {};
  // A request below kMinBars is raised to it, but a short series still wins: 200 bars with 90
  // asked gives 110..200, while 5 bars give 0..5.
  const int count = std::min(total, std::max(initialBars, kMinBars));
  return {total - count, count};
}

CandleViewport CandleViewport::all(int total) {
  return {0, std::max(total, 0)};
}

CandleViewport CandleViewport::clamped(int total) const {
  if (total < 1) return {};
  // The lower bound drops to total for a series shorter than kMinBars, which keeps the bounds in
  // order as std::clamp requires. The count is settled before the start because the last permitted
  // start, total - c, depends on it.
  const int c = std::clamp(count, std::min(total, kMinBars), total);
  return {std::clamp(start, 0, total - c), c};
}

CandleViewport CandleViewport::zoomed(int total, double factor, double anchor) const {
  // Written as a negated comparison so that a NaN factor is turned away along with zero and
  // negative ones.
  if (total < 1 || !(factor > 0)) return *this;
  anchor = std::clamp(anchor, 0.0, 1.0);
  // Rounded off far below a bar, so 90 / (1 / 1.4) is 126 and not 126.00000000000001.
  const double target = std::round(count / factor * 1e6) / 1e6;
  // Fractions round away from the current count, so that a slight zoom still changes the window by
  // a bar until a limit is met: from 90 bars, 89.1 becomes 89 and 90.09 becomes 91.
  double next = target >= count ? std::ceil(target) : std::floor(target);
  next =
      std::clamp(next, static_cast<double>(std::min(total, kMinBars)), static_cast<double>(total));
  const int newCount = static_cast<int>(next);
  // Keeps the series position under the anchor in place: start 100, count 90, factor 1.4 and
  // anchor 0.5 give 64 bars from 100 + 45 - 32 = 113.
  const int newStart = static_cast<int>(std::round(start + anchor * count - newCount * anchor));
  return CandleViewport{newStart, newCount}.clamped(total);
}

CandleViewport CandleViewport::panned(int delta, int total) const {
  // Panning past either end stops at that end with the bar count kept, because clamped moves the
  // start and not the count.
  return CandleViewport{start + delta, count}.clamped(total);
}

CandleViewport CandleViewport::followingRightEdge(int total) const {
  // The start is negative when the window holds more bars than the series; clamped then trims
  // both.
  return CandleViewport{total - count, count}.clamped(total);
}

std::string CandleViewport::toString() const {
  return "CandleViewport(" + std::to_string(start) + ".." + std::to_string(start + count) + ")";
}

CandleViewport viewportForNewSeries(const CandleViewport& current, const CandleSeries& previous,
                                    const CandleSeries& next, int initialBars) {
  const int before = static_cast<int>(previous.candles.size());
  const int total = static_cast<int>(next.candles.size());
  // Another stock or timeframe starts over even when it happens to have as many bars.
  if (next.label != previous.label || next.symbol != previous.symbol) {
    return CandleViewport::initial(total, initialBars);
  }
  if (total == before) return current;
  // A window 40..100 over 100 bars becomes 63..103 when three bars arrive. One that ended earlier
  // falls through to clamped and does not move.
  if (total > before && current.start + current.count >= before) {
    return current.followingRightEdge(total);
  }
  return current.clamped(total);
}

std::optional<int> candleIndexAt(double x, double width, const CandleViewport& viewport,
                                 int total) {
  if (total < 1 || width - CandleChartGeometry::kGutter <= 0) return std::nullopt;
  const CandleViewport v = viewport.clamped(total);
  if (v.count == 0) return std::nullopt;
  const double slot = (width - CandleChartGeometry::kGutter) / v.count;
  // A pointer left of the plot gives the first visible bar, and one over the gutter the last. With
  // width 652 and 60 bars a slot is 10 wide, so x = 37 gives the fourth visible bar.
  const int at = std::clamp(static_cast<int>(std::floor(x / slot)), 0, v.count - 1);
  return std::clamp(v.start + at, 0, total - 1);
}

double CandleChartGeometry::yOf(double price) const {
  // A range without height would divide by zero, so the price goes to the middle.
  if (maxPrice == minPrice) return (priceTop + priceBottom) / 2;
  // Pixels grow downwards, hence the inversion: maxPrice lands on priceTop and minPrice on
  // priceBottom.
  return priceTop + (priceBottom - priceTop) * (1 - (price - minPrice) / (maxPrice - minPrice));
}

double CandleChartGeometry::bodyWidth() const {
  return std::max(1.0, 0.62 * slotWidth);
}

double CandleColumns::bodyWidth() const {
  // Borrows the geometry's rule through a temporary with just the slot set, so single and merged
  // columns keep the same proportion.
  return CandleChartGeometry{.slotWidth = slotWidth}.bodyWidth();
}

std::optional<CandleChartGeometry> candleGeometry(const std::vector<Candle>& bars,
                                                  const CandleViewport& viewport, bool showVolume,
                                                  double width, double height,
                                                  const std::vector<double>& pinned) {
  const int total = static_cast<int>(bars.size());
  const int from = std::clamp(viewport.start, 0, total);
  const int to = std::clamp(viewport.start + viewport.count, from, total);
  if (to <= from) return std::nullopt;
  const double plotWidth = width - CandleChartGeometry::kGutter;
  const double plotHeight =
      height - CandleChartGeometry::kTopInset - CandleChartGeometry::kAxisBand;
  if (plotWidth <= 0 || plotHeight <= 0) return std::nullopt;
  // A height of 328 leaves 300 for the plot: 78 for volume, 6 for the gap and 216 for prices, so
  // the strip ends at 310, where the axis band begins.
  const double strip = showVolume ? CandleChartGeometry::kVolumeShare * plotHeight : 0;
  const double priceArea =
      showVolume ? plotHeight - strip - CandleChartGeometry::kVolumeGap : plotHeight;
  if (priceArea <= 0) return std::nullopt;
  double low = bars[static_cast<std::size_t>(from)].low;
  double high = bars[static_cast<std::size_t>(from)].high;
  for (int i = from; i < to; ++i) {
    low = std::min(low, bars[static_cast<std::size_t>(i)].low);
    high = std::max(high, bars[static_cast<std::size_t>(i)].high);
  }
  for (double price : pinned) {
    if (!std::isfinite(price) || !(price > 0)) continue;
    low = std::min(low, price);
    high = std::max(high, price);
  }
  // A flat range gets one unit of height; otherwise the padding would be zero too.
  if (!std::isfinite(low) || !std::isfinite(high) || !(high > low)) high = low + 1;
  const double padding = 0.06 * (high - low);
  CandleChartGeometry g;
  g.startIndex = from;
  // Divides by the bars really present, not viewport.count, so a window reaching past the series
  // still fills the plot.
  g.slotWidth = plotWidth / (to - from);
  g.plotWidth = plotWidth;
  g.priceTop = CandleChartGeometry::kTopInset;
  g.priceBottom = CandleChartGeometry::kTopInset + priceArea;
  g.minPrice = low - padding;
  g.maxPrice = high + padding;
  g.volumeTop = g.priceBottom + (showVolume ? CandleChartGeometry::kVolumeGap : 0);
  g.volumeHeight = strip;
  return g;
}

CandleColumns candleColumns(const std::vector<Candle>& bars, const CandleChartGeometry& g, int to) {
  CandleColumns out;
  const int from = std::clamp(g.startIndex, 0, static_cast<int>(bars.size()));
  to = std::clamp(to, from, static_cast<int>(bars.size()));
  const int visible = to - from;
  if (visible == 0) return out;
  const int pixels = std::max(1, static_cast<int>(std::floor(g.plotWidth)));
  if (visible <= pixels) {
    out.slotWidth = g.slotWidth;
    out.columns.reserve(static_cast<std::size_t>(visible));
    for (int i = from; i < to; ++i) {
      out.columns.push_back({i, i, g.xOf(i), bars[static_cast<std::size_t>(i)]});
    }
    return out;
  }
  // Column k holds the bars whose place on the plot falls in its pixel.
  out.slotWidth = g.plotWidth / pixels;
  out.columns.reserve(static_cast<std::size_t>(pixels));
  for (int k = 0; k < pixels; ++k) {
    // Each group ends just before the next one starts, so no bar is skipped or counted twice: 1000
    // bars on 300 pixels give 0..2, 3..5, 6..9. More bars than pixels means no group is empty. The
    // product is taken in 64 bits because it can exceed an int.
    const int first = from + static_cast<int>(static_cast<int64_t>(k) * visible / pixels);
    const int last = from + static_cast<int>(static_cast<int64_t>(k + 1) * visible / pixels) - 1;
    CandleColumn c{first, last, (g.xOf(first) + g.xOf(last)) / 2,
                   bars[static_cast<std::size_t>(first)]};
    c.bar.close = bars[static_cast<std::size_t>(last)].close;
    // The loop below adds the first bar again, so its copied volume must be cleared first.
    c.bar.volume = 0;
    for (int i = first; i <= last; ++i) {
      const Candle& b = bars[static_cast<std::size_t>(i)];
      c.bar.high = std::max(c.bar.high, b.high);
      c.bar.low = std::min(c.bar.low, b.low);
      c.bar.volume += b.volume;
      c.bar.isLive = c.bar.isLive || b.isLive;
    }
    out.columns.push_back(c);
  }
  return out;
}

int candleAxisStep(int visible) {
  // Division by four rounded up, giving at most four labels: 90 bars step by 23. The floor of 1
  // covers zero visible bars.
  return std::max(1, (visible + 3) / 4);
}

double candleAxisLabelLeft(double x, double labelWidth, double plotWidth) {
  // Also keeps the upper bound below from going negative, which std::clamp does not allow.
  if (labelWidth > plotWidth) return 0;
  return std::clamp(x - labelWidth / 2, 0.0, plotWidth - labelWidth);
}

bool candleAxisLongSpan(CandleTime first, CandleTime last, int visible) {
  const auto days = std::chrono::floor<std::chrono::days>(last - first).count();
  return visible >= 2 && days > 400;
}

double candleReadoutLeft(double barX, double plotWidth, double boxWidth) {
  return barX < plotWidth / 2 ? std::max(4.0, plotWidth - boxWidth - 4) : 4.0;
}

std::string candlePriceText(double price) {
  const double magnitude = std::abs(price);
  return toFixed(price, magnitude >= 1000 ? 0 : magnitude >= 100 ? 1 : 2);
}

std::string candleVolumeText(double volume) {
  // Units are tried from the largest down and chosen before rounding: 250'000 misses the first
  // test and becomes 2.50L.
  if (volume >= 10'000'000) return toFixed(volume / 10'000'000, 2) + "Cr";
  if (volume >= 100'000) return toFixed(volume / 100'000, 2) + "L";
  if (volume >= 1'000) return toFixed(volume / 1'000, 1) + "K";
  return toFixed(volume, 0);
}

std::string candleTimeText(CandleTime time, std::string_view pattern) {
  const std::tm t = localTm(time);
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    // Splits the pattern into runs of one repeated character, so "h:mm a" yields h, a colon, mm, a
    // space and a. The run length selects the format, as with yy and yyyy.
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == pattern[i]) ++run;
    const std::string_view token = pattern.substr(i, run);
    char buffer[8];
    if (token == "h") {
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      out += std::to_string(t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12);
    } else if (token == "mm") {
      std::snprintf(buffer, sizeof buffer, "%02d", t.tm_min);
      out += buffer;
    } else if (token == "a") {
      out += t.tm_hour < 12 ? "AM" : "PM";
    } else if (token == "d") {
      out += std::to_string(t.tm_mday);
    } else if (token == "MMM") {
      out += kCandleMonths[t.tm_mon];
    } else if (token == "EEE") {
      out += kCandleWeekdays[t.tm_wday];
    } else if (token == "yy") {
      std::snprintf(buffer, sizeof buffer, "%02d", (t.tm_year + 1900) % 100);
      out += buffer;
    } else if (token == "yyyy") {
      out += std::to_string(t.tm_year + 1900);
    } else {
      // Runs that match no token, such as punctuation and spaces, are copied as they are.
      out += token;
    }
    i += run;
  }
  return out;
}

std::string candleAxisLabel(CandleTime time, bool intraday, bool longSpan) {
  return candleTimeText(time, intraday   ? kCandleIntradayLabel
                              : longSpan ? kCandleMonthLabel
                                         : kCandleDayLabel);
}

std::string candleReadoutTime(CandleTime time, bool intraday) {
  return candleTimeText(time, intraday ? "MMM d, h:mm a" : "EEE, MMM d, yyyy");
}

std::vector<std::string> candleReadout(const Candle& bar, bool intraday, bool showVolume,
                                       const std::vector<std::string>& notes) {
  std::vector<std::string> lines = {
      candleReadoutTime(bar.time, intraday),
      "O " + candlePriceText(bar.open) + "   H " + candlePriceText(bar.high),
      "L " + candlePriceText(bar.low) + "   C " + candlePriceText(bar.close),
  };
  if (showVolume && bar.volume > 0) lines.push_back("Vol " + candleVolumeText(bar.volume));
  lines.insert(lines.end(), notes.begin(), notes.end());
  return lines;
}

}  // namespace veltaro
