/*
 * Ties the dates of a swing analysis to the bars of a chart and works out the market pulse bar.
 * The constructor builds a day index first, then files notes under bar numbers through indexOf;
 * pinnedPrices later uses the same lookup to place moves and trendline anchors. The model keeps
 * its own analysis and bars, and its methods don't change them after construction. The pulse
 * functions at the end hold no state and share one order of counts and one width calculation.
 */
#include "app/features/swing/models/swing_chart_model.h"

#include <algorithm>
#include <cmath>

#include "app/features/swing/models/swing_language.h"
#include "app/features/swing/models/swing_scan.h"

namespace veltaro {

SwingChartLayers SwingChartLayers::initialFor(std::optional<SwingSetup> setup) {
  if (!setup) return full();
  const SwingSection s = swingSetupSection(*setup);
  // Zone, trend and line setups start without the moves layer; breakouts and shifts need it
  // because a move is their subject.
  return s == SwingSection::breakouts || s == SwingSection::shifts ? full() : structure();
}

// Packs the date so that comparing numbers compares days: month 3 and day 7 add 307 to the year's
// part. The binary search in indexOf depends on this order.
int swingDayKey(Day day) {
  const std::chrono::year_month_day ymd{day};
  return static_cast<int>(ymd.year()) * 10000 + static_cast<int>(unsigned(ymd.month())) * 100 +
         static_cast<int>(unsigned(ymd.day()));
}

SwingChartModel::SwingChartModel(SwingAnalysis analysis, std::vector<Candle> bars,
                                 std::optional<double> focusPrice, SwingChartLayers layers)
    : analysis_(std::move(analysis)), bars_(std::move(bars)), focus_(focusPrice), layers_(layers) {
  for (int i = 0; i < static_cast<int>(bars_.size()); ++i) {
    const auto day = std::chrono::floor<std::chrono::days>(bars_[i].time);
    byDay_[swingDayKey(Day(day))] = i;  // the later bar of a day wins
  }
  // The map is walked in key order, so days_ comes out sorted and without duplicates. This has to
  // be done before any note is added, since indexOf searches it.
  for (const auto& [key, index] : byDay_) days_.push_back(key);
  moves_ = swingAllEvents(analysis_);
  auto add = [this](std::optional<Day> date, std::string note) {
    // A note whose date is missing or lies before the first bar is dropped. Several notes on one
    // bar stay in the order added: turns, moves, then zones.
    if (auto i = indexOf(date)) notes_[*i].push_back(std::move(note));
  };
  for (const SwingPoint& p : analysis_.swings) {
    std::string note = p.plainName();
    if (p.confirmedOn && p.confirmedOn != p.date) {
      note += ", confirmed " + swingShortDate(p.confirmedOn);
    }
    add(p.date, std::move(note));
  }
  for (const SwingEvent& m : moves_) add(m.brokenOn, SwingLanguage::eventLine(m));
  for (const SwingZone& z : analysis_.activeZones) {
    add(z.formedOn, std::string(z.isDemand ? "Buying zone" : "Selling zone") + " starts here");
  }
}

std::optional<int> SwingChartModel::indexOf(std::optional<Day> date) const {
  if (!date || bars_.empty()) return std::nullopt;
  const int k = swingDayKey(*date);
  if (auto it = byDay_.find(k); it != byDay_.end()) return it->second;
  // With bars on days 20, 21 and 24, day 22 gives the bar of day 21 and day 19 gives none. This
  // early return also guarantees that stepping back from `after` stays inside the list.
  if (k < days_.front()) return std::nullopt;
  const auto after = std::upper_bound(days_.begin(), days_.end(), k);
  return byDay_.at(*(after - 1));
}

std::vector<std::string> SwingChartModel::notesAt(int index) const {
  auto it = notes_.find(index);
  return it == notes_.end() ? std::vector<std::string>{} : it->second;
}

bool SwingChartModel::isFocus(double price) const {
  return focus_ && std::fabs(price - *focus_) < kFocusTolerance;
}

// Straight line in bar numbers, running on past both anchors: 100 at bar 10 and 110 at bar 20 give
// 115 at bar 25. The caller must make sure that a and b differ.
double SwingChartModel::lineAt(const SwingTrendline& line, int a, int b, int i) {
  return line.anchorAPrice +
         (line.anchorBPrice - line.anchorAPrice) / static_cast<double>(b - a) * (i - a);
}

// Takes the visible bars as from up to but not including to. The result is unsorted and may hold
// the same price twice.
std::vector<double> SwingChartModel::pinnedPrices(int from, int to) const {
  std::vector<double> out;
  if (bars_.empty()) return out;
  const int last = static_cast<int>(bars_.size()) - 1;
  // The reference is the last visible bar, clamped so that a window reaching past the data still
  // finds a close.
  const int at = std::clamp(std::min(to - 1, last), 0, last);
  const double ref = bars_[at].close;
  // Keeps far levels from squashing the chart's scale: at a close of 200, prices from 170 to 230
  // pass. A close of zero or less lets none pass.
  auto near = [ref](double p) { return ref > 0 && std::fabs(p - ref) / ref <= kNearShare; };
  if (layers_.zones) {
    const auto above = swingZonesAbove(analysis_);
    const auto below = swingZonesBelow(analysis_);
    // Only the first zone on each side counts, by the edge that faces the price. Zones around the
    // price give both edges with no distance test.
    if (!above.empty() && near(above.front().bottom)) out.push_back(above.front().bottom);
    if (!below.empty() && near(below.front().top)) out.push_back(below.front().top);
    for (const SwingZone& z : swingZonesHere(analysis_)) {
      out.push_back(z.top);
      out.push_back(z.bottom);
    }
    // The range is pinned whole or not at all.
    if (analysis_.range && near(analysis_.range->top) && near(analysis_.range->bottom)) {
      out.push_back(analysis_.range->top);
      out.push_back(analysis_.range->bottom);
    }
  }
  if (layers_.moves) {
    for (const SwingEvent& m : moves_) {
      const auto p = indexOf(m.brokenOn);
      if (p && *p >= from && *p < to) out.push_back(m.level);
    }
  }
  if (layers_.lines) {
    for (const SwingTrendline& l : swingLiveTrendlines(analysis_)) {
      const auto a = indexOf(l.anchorADate);
      const auto b = indexOf(l.anchorBDate);
      // Two anchor dates can fall on one bar, because indexOf falls back to an earlier bar. Such a
      // line has no slope and would divide by zero.
      if (!a || !b || *a == *b) continue;
      const double p = lineAt(l, *a, *b, at);
      if (near(p)) out.push_back(p);
    }
  }
  if (focus_ && near(*focus_)) out.push_back(*focus_);
  return out;
}

std::vector<SwingSetup> swingPulseSetups() {
  return {SwingSetup::uptrend, SwingSetup::sideways, SwingSetup::transition, SwingSetup::downtrend};
}

std::string swingPulseVerdict(const SwingScanResult& result) {
  const double up = static_cast<double>(swingCountFor(result, SwingSetup::uptrend));
  const double down = static_cast<double>(swingCountFor(result, SwingSetup::downtrend));
  const double total = static_cast<double>(swingTrendTotal(result));
  if (total == 0) return "Waiting for the market";
  // Falling is tested first, so an even half and half split reads as falling. Below half, 40
  // rising against 18 falling out of 100 leans up, as 40 is at least twice 18.
  if (down / total >= 0.5) return "Most stocks are falling";
  if (up / total >= 0.5) return "Most stocks are rising";
  if (down >= 2 * up && down > 0) return "The market leans down";
  if (up >= 2 * down && up > 0) return "The market leans up";
  return "The market is mixed";
}

// Raises small segments to 10 and takes the difference from larger ones in proportion to their
// surplus. Counts 1, 0, 0, 99 at width 202 leave 200 after one gap; 2 and 198 become 10 and 190,
// and the gap makes the first 12. Zero counts stay at 0.
std::vector<double> swingPulseWidths(const std::vector<std::int64_t>& counts, double width) {
  std::vector<double> w(counts.size(), 0.0);
  std::int64_t total = 0;
  int nonZero = 0;
  for (auto c : counts) {
    total += c;
    nonZero += c > 0 ? 1 : 0;
  }
  if (total <= 0) return w;
  const double usable = std::max(0.0, width - 2.0 * (nonZero - 1));
  double deficit = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    w[i] = static_cast<double>(counts[i]) * usable / static_cast<double>(total);
    if (counts[i] > 0 && w[i] < 10) {
      deficit += 10 - w[i];
      w[i] = 10;
    }
  }
  double excess = 0;
  for (double x : w) excess += x > 10 ? x - 10 : 0;
  if (deficit > 0 && excess > 0) {
    for (double& x : w) {
      if (x > 10) x -= (x - 10) * deficit / excess;
    }
  }
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    if (w[i] > 0) w[i] += 2;
  }
  return w;
}

std::optional<int> swingPulseSegmentAt(const std::vector<std::int64_t>& counts, double width,
                                       double x) {
  const auto w = swingPulseWidths(counts, width);
  double total = 0;
  for (auto c : counts) total += static_cast<double>(c);
  if (total <= 0 || width <= 0) return std::nullopt;
  double sum = 0;
  std::optional<int> lastPositive;
  for (int i = 0; i < static_cast<int>(w.size()); ++i) {
    sum += w[i];
    if (w[i] > 0) {
      lastPositive = i;
      // Reuses the drawn widths, so a hit matches what is seen: with those same counts, x = 12 is
      // segment 0 and x = 13 is segment 3. Past the end, the last filled segment answers.
      if (sum >= x) return i;
    }
  }
  return lastPositive;
}

}  // namespace veltaro
