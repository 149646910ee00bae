/*
 * Turns MACD signal keys, divergence keys, timeframes and readings into labels, icons, tones,
 * table columns and chart coordinates. The functions keep no state between calls; the one shared
 * object is the constant preset list. Words start from exact, case-sensitive key matches and fall
 * back to prettyKey, so a key unknown here still gets a title. When a discovery is passed in, its
 * labels take precedence over the built-in ones. For the table, macdColumnOrder feeds
 * macdFittedColumns; for the chart, macdChartGeometry produces point lists of the kind macdDashes
 * cuts into strokes.
 */
#include "app/features/macd_signal/models/macd_views.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/scanner_kit_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace veltaro::macd_signal {

namespace {

// The cast through unsigned char matters: std::tolower is undefined for a negative char other than
// EOF, which a non-ASCII byte can be.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An absent text never matches. rfind with position 0 can match at the very start only, so the
// rest of the text isn't searched.
bool startsWith(const std::optional<std::string>& text, const char* prefix) {
  return text && text->rfind(prefix, 0) == 0;
}

// No key is in both this set and the bearish one. A key in neither gets the fallback tone of
// whichever function asks.
bool isBullishKey(const std::string& key) {
  return key == "bullish_crossover" || key == "above_zero" || key == "histogram_expanding";
}

bool isBearishKey(const std::string& key) {
  return key == "bearish_crossover" || key == "below_zero" || key == "histogram_contracting";
}

}  // namespace

// The two zero-line keys need their own text, since prettyKey would give "Above Zero" without
// "MACD". The other four read the same either way.
std::string signalLabel(const std::string& key) {
  if (key == "bullish_crossover") return "Bullish Crossover";
  if (key == "bearish_crossover") return "Bearish Crossover";
  if (key == "above_zero") return "MACD Above Zero";
  if (key == "below_zero") return "MACD Below Zero";
  if (key == "histogram_expanding") return "Histogram Expanding";
  if (key == "histogram_contracting") return "Histogram Contracting";
  return prettyKey(key);
}

std::string prettyKey(const std::string& key) {
  std::string out;
  std::size_t start = 0;
  // The bound is inclusive so that a key ending in '_' passes through one last empty piece, which
  // is dropped. "a__b_" gives the pieces "a", "", "b", "" and the result "A B". The last step sets
  // start to size() + 1, which ends the loop.
  while (start <= key.size()) {
    std::size_t end = key.find('_', start);
    if (end == std::string::npos) end = key.size();
    std::string piece = key.substr(start, end - start);
    if (!piece.empty()) {
      piece[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(piece[0])));
      if (!out.empty()) out += ' ';
      out += piece;
    }
    start = end + 1;
  }
  return out;
}

std::string macdSignalWord(const std::string& key, const std::optional<std::string>& label) {
  // An empty label counts as a missing one, so the key's own label is used instead.
  const std::string start = label && !label->empty() ? *label : signalLabel(key);
  if (start.empty()) return start;
  std::string out;
  std::size_t from = 0;
  bool first = true;
  while (from <= start.size()) {
    std::size_t end = start.find(' ', from);
    if (end == std::string::npos) end = start.size();
    std::string word = start.substr(from, end - from);
    // The flag, not out.empty(), marks the first word, so a leading or doubled space in the label
    // is kept. "MACD Above Zero" becomes "MACD above zero", and "Bullish Crossover" becomes
    // "Bullish crossover".
    if (!first) {
      out += ' ';
      out += word == "MACD" ? word : lower(word);
    } else {
      out += word;
    }
    first = false;
    from = end + 1;
  }
  return out;
}

std::string signalIcon(const std::string& key) {
  if (key == "bullish_crossover") return kBullishIcon;
  if (key == "bearish_crossover") return kBearishIcon;
  if (key == "above_zero") return "arrow-up";
  if (key == "below_zero") return "arrow-down";
  if (key == "histogram_expanding") return "activity";
  if (key == "histogram_contracting") return "minimize-2";
  return kMacdIcon;
}

MacdTone macdDeskTone(const std::string& key) {
  if (isBullishKey(key)) return MacdTone::gain;
  if (isBearishKey(key)) return MacdTone::loss;
  return MacdTone::info;
}

MacdTone signalTone(const std::string& key) {
  return isBearishKey(key) ? MacdTone::loss : MacdTone::brand;
}

// Matches by prefix, so "bullish_divergence" is a gain without being listed. An absent key and
// "none" both end as info.
MacdTone macdDeskDivergenceTone(const std::optional<std::string>& key) {
  if (startsWith(key, "bullish")) return MacdTone::gain;
  if (startsWith(key, "bearish")) return MacdTone::loss;
  return MacdTone::info;
}

MacdTone divergenceTone(const std::optional<std::string>& key) {
  return startsWith(key, "bearish") ? MacdTone::loss : MacdTone::brand;
}

std::string divergenceIcon(const std::optional<std::string>& key) {
  if (startsWith(key, "bullish")) return kBullishIcon;
  if (startsWith(key, "bearish")) return kBearishIcon;
  return kMacdIcon;
}

bool hasDivergence(const std::optional<std::string>& key) {
  return key && *key != "none";
}

bool sameDivergence(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  const bool noA = !hasDivergence(a), noB = !hasDivergence(b);
  // The values are read only once both are known to be present. None against "none" is true;
  // "none" against "bullish_divergence" is false.
  if (noA || noB) return noA && noB;
  return *a == *b;
}

std::string macdResultTitle(std::int64_t count, const std::string& key) {
  const std::string n = std::to_string(count);
  // Crossover titles count the crossovers themselves, the others count stocks, so both nouns are
  // prepared with their singular for 1. An unlisted key with a count of 3 gives just "3 stocks".
  const std::string stocks = count == 1 ? std::string("1 stock") : n + " stocks";
  const std::string cross = count == 1 ? "crossover" : "crossovers";
  if (key == "bullish_crossover") return n + " bullish " + cross;
  if (key == "bearish_crossover") return n + " bearish " + cross;
  if (key == "above_zero") return stocks + " above zero";
  if (key == "below_zero") return stocks + " below zero";
  if (key == "histogram_expanding") return stocks + ", histogram rising";
  if (key == "histogram_contracting") return stocks + ", histogram falling";
  return stocks;
}

// The result stays within 0 to 2, which macdFrameWord and timeframeLabel rely on when they index
// their three-entry arrays. Because case is dropped first, "1M" and "1m" are both monthly.
int timeframeIndex(const std::string& timeframe) {
  const std::string t = lower(timeframe);
  if (t == "weekly" || t == "1w") return 1;
  if (t == "monthly" || t == "1m") return 2;
  return 0;
}

// Reverses timeframeIndex, so passing a word through both normalises it: "1W" gives 1, then
// "weekly".
std::string timeframeApi(int index) {
  if (index == 1) return "weekly";
  if (index == 2) return "monthly";
  return "daily";
}

std::string macdFrameWord(const std::string& timeframe) {
  static const char* words[] = {"Daily", "Weekly", "Monthly"};
  return words[timeframeIndex(timeframe)];
}

std::string timeframeLabel(const std::string& timeframe) {
  static const char* labels[] = {"1D", "1W", "1M"};
  return labels[timeframeIndex(timeframe)];
}

bool macdTimeframeSegmented(const std::vector<std::string>& words, const std::string& selected) {
  // The match is exact, case included, and an empty list gives false.
  return words.size() <= 3 && std::find(words.begin(), words.end(), selected) != words.end();
}

const std::vector<MacdPreset>& kMacdPresets() {
  // Built on the first call and kept, so the returned reference stays good between calls. The
  // order carries meaning: activeMacdPreset returns a position in this list.
  static const std::vector<MacdPreset> presets{
      {"Bullish cross", "bullish_crossover", std::nullopt, signalIcon("bullish_crossover"),
       MacdTone::brand},
      {"Bearish cross", "bearish_crossover", std::nullopt, signalIcon("bearish_crossover"),
       MacdTone::loss},
      {"Building up", "histogram_expanding", std::nullopt, signalIcon("histogram_expanding"),
       MacdTone::brand},
      {"Above zero", "above_zero", std::nullopt, signalIcon("above_zero"), MacdTone::brand},
      {"Reversal watch", "bullish_crossover", "bullish_divergence", kMacdIcon, MacdTone::brand},
  };
  return presets;
}

std::optional<std::size_t> activeMacdPreset(const MacdScanQuery& query) {
  const auto& presets = kMacdPresets();
  for (std::size_t i = 0; i < presets.size(); ++i) {
    // The divergence has to be compared too, since the first and last presets share
    // "bullish_crossover". With "none" the answer is 0, with "bullish_divergence" it is 4, and
    // with "bearish_divergence" no preset matches. Timeframe and sector play no part.
    if (presets[i].signalKey == query.signalKey &&
        sameDivergence(presets[i].divergenceKey, query.divergenceKey)) {
      return i;
    }
  }
  return std::nullopt;
}

std::string macdOptionsSummary(const MacdDiscovery* discovery, const MacdScanQuery& query) {
  const MacdSignalOption* option = discovery ? discovery->signalByKey(query.signalKey) : nullptr;
  std::string out = option ? option->label : signalLabel(query.signalKey);
  if (hasDivergence(query.divergenceKey)) {
    out += startsWith(query.divergenceKey, "bullish") ? " · bullish divergence"
                                                      : " · bearish divergence";
  }
  return out;
}

std::string macdReadingLine(const std::string& symbol, const MacdDiscovery* discovery,
                            const MacdScanQuery& query) {
  const MacdSignalOption* option = discovery ? discovery->signalByKey(query.signalKey) : nullptr;
  const std::string label = lower(option ? option->label : signalLabel(query.signalKey));
  // A key the discovery doesn't list, or one listed without a description, gets the general
  // sentence about momentum. Otherwise the description, passed through plainCopy, takes its place.
  if (!option || option->description.empty()) {
    return symbol + " matched the \"" + label +
           "\" signal. MACD is only a hint about momentum. Check the chart before you act.";
  }
  return symbol + " matched \"" + label + "\". " + plainCopy(option->description) +
         ". Check the chart before you act.";
}

std::string divergenceTitle(const MacdDiscovery* discovery, const std::string& key) {
  const MacdDivergence* d = discovery ? discovery->divergenceByKey(key) : nullptr;
  return d && !d->label.empty() ? d->label : prettyKey(key);
}

std::string macdNumber(double value) {
  return plainFixed(value, 2);
}

// Judges the raw value, not the rounded text: 0.004 is shown as "0.00" by macdNumber but is still
// a gain.
MacdTone macdValueTone(double value) {
  if (value == 0) return MacdTone::neutral;
  return value > 0 ? MacdTone::gain : MacdTone::loss;
}

// Uses the same test as the `positive` flag of a chart bar, so zero falls on the rising side in
// both. Change them together.
bool histogramRising(double value) {
  return value >= 0;
}

MacdEmptyAction macdEmptyAction(const MacdScanQuery& query) {
  // The sector goes first, so a query with both a sector and a divergence is loosened one step at
  // a time: once the sector is gone, the next call offers the divergence.
  if (query.sector && !query.sector->empty()) return MacdEmptyAction::allSectors;
  if (query.divergenceKey) return MacdEmptyAction::anyDivergence;
  return MacdEmptyAction::none;
}

std::string macdEmptyActionLabel(MacdEmptyAction action) {
  switch (action) {
    case MacdEmptyAction::allSectors:
      return "All sectors";
    case MacdEmptyAction::anyDivergence:
      return "Any divergence";
    case MacdEmptyAction::none:
      break;
  }
  return {};
}

// One row with a divergence is enough to bring the column; an empty reply doesn't.
bool macdShowsDivergence(const std::vector<MacdStockResult>& rows) {
  return std::any_of(rows.begin(), rows.end(),
                     [](const MacdStockResult& r) { return hasDivergence(r.divergence); });
}

std::vector<MacdColumn> macdColumnOrder(bool withDivergence) {
  std::vector<MacdColumn> out{MacdColumn::stock, MacdColumn::ltp,    MacdColumn::change,
                              MacdColumn::macd,  MacdColumn::signal, MacdColumn::histogram};
  // Goes in before sector, which stays last. Sector is therefore at position 7 with the divergence
  // column and at 6 without it.
  if (withDivergence) out.push_back(MacdColumn::divergence);
  out.push_back(MacdColumn::sector);
  return out;
}

DeskFitColumn macdColumnFit(MacdColumn column) {
  switch (column) {
    case MacdColumn::stock:
      return {std::nullopt, 0};
    case MacdColumn::ltp:
    case MacdColumn::change:
      return {92.0, 2};
    case MacdColumn::macd:
      return {82.0, 0};
    case MacdColumn::signal:
      return {82.0, 3};
    case MacdColumn::histogram:
      return {104.0, 1};
    case MacdColumn::divergence:
      return {108.0, 3};
    // Sector shares the final return with any value outside the enum: flexible, like stock, but
    // with drop priority 4.
    case MacdColumn::sector:
      break;
  }
  return {std::nullopt, 4};
}

std::vector<MacdColumn> macdFittedColumns(bool withDivergence, double width) {
  const std::vector<MacdColumn> order = macdColumnOrder(withDivergence);
  std::vector<DeskFitColumn> fit;
  for (MacdColumn c : order) fit.push_back(macdColumnFit(c));
  std::vector<MacdColumn> out;
  // The indices are positions in `fit`, which was filled in step with `order`, so they can be used
  // on `order` directly. Reordering or skipping entries in one list alone would return the wrong
  // columns.
  for (std::size_t i : deskFitColumnIndices(fit, width)) out.push_back(order[i]);
  return out;
}

MacdChartGeometry macdChartGeometry(const std::vector<MacdSeriesPoint>& points, double width,
                                    double height) {
  MacdChartGeometry g;
  const std::size_t n = points.size();
  // Two points are the minimum because the x positions divide by n - 1.
  if (n < 2) return g;
  g.empty = false;
  // The floor of 0.5 prevents a division by zero for an all-zero series and keeps tiny values
  // looking small. At height 100 the scale is then 84, so 0.2 rises 16.8 pixels instead of filling
  // the chart.
  double m = 0.5;
  for (const auto& p : points) {
    m = std::max({m, std::fabs(p.macd.value_or(0)), std::fabs(p.signal.value_or(0)),
                  std::fabs(p.histogram.value_or(0))});
  }
  g.magnitude = m;
  // At height 100 the zero line is at 55 and the largest magnitude reaches 42 either way, so
  // drawing stays between 13 and 97.
  g.zeroY = 0.55 * height;
  g.scale = 0.42 * height / m;
  // Screen y grows downwards, hence the subtraction for positive values.
  auto y = [&](double v) { return g.zeroY - v * g.scale; };
  auto x = [&](std::size_t i) {
    return static_cast<double>(i) / static_cast<double>(n - 1) * width;
  };
  // Half of 65% of a point's share of the width: 5 points over 200 pixels get 40 each, so a bar is
  // 26 wide and this is 13.
  const double half = width / static_cast<double>(n) * 0.65 / 2;
  for (std::size_t i = 0; i < n; ++i) {
    // A missing reading is drawn as 0, on the zero line, rather than skipped. That keeps the bars
    // and both lines at n entries with matching indices.
    const double h = points[i].histogram.value_or(0);
    const double hy = y(h);
    // A negative bar hangs below the zero line, so min and max keep top above bottom for either
    // sign.
    g.bars.push_back({x(i), std::min(g.zeroY, hy), std::max(g.zeroY, hy), half, h >= 0});
    g.macdLine.push_back({x(i), y(points[i].macd.value_or(0))});
    g.signalLine.push_back({x(i), y(points[i].signal.value_or(0))});
  }
  g.endDot = {width, y(points.back().macd.value_or(0))};
  return g;
}

std::vector<std::pair<MacdPoint, MacdPoint>> macdDashes(const std::vector<MacdPoint>& line,
                                                        double on, double off) {
  std::vector<std::pair<MacdPoint, MacdPoint>> out;
  // A positive `on` is what guarantees that the walk along the line moves forward.
  if (line.size() < 2 || on <= 0 || off < 0) return out;
  bool drawing = true;
  // Carried across vertices, so the pattern bends round corners instead of restarting. With 5 on
  // and 3 off, the points x = 0, 3, 10 on a level line give the strokes 0-3, 3-5 and 8-10; the
  // first dash is split at the vertex.
  double left = on;  // what is left of the current dash or gap
  for (std::size_t i = 1; i < line.size(); ++i) {
    MacdPoint a = line[i - 1];
    const MacdPoint b = line[i];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    double done = 0;
    // The tolerance absorbs rounding left at the end of a segment. It also skips repeated points,
    // whose length of 0 would otherwise be a divisor below.
    while (length - done > 1e-9) {
      const double step = std::min(length - done, left);
      done += step;
      const MacdPoint to{line[i - 1].x + (b.x - line[i - 1].x) * done / length,
                         line[i - 1].y + (b.y - line[i - 1].y) * done / length};
      if (drawing) out.emplace_back(a, to);
      a = to;
      left -= step;
      if (left <= 1e-9) {
        drawing = !drawing;
        left = drawing ? on : off;
        // With `off` at 0 the gap is over at once and the next dash begins, giving an unbroken
        // line made of several strokes.
        if (left <= 0) {
          drawing = true;
          left = on;
        }
      }
    }
  }
  return out;
}

}  // namespace veltaro::macd_signal
