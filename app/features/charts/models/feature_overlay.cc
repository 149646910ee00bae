/*
 * Turns one analysis result from a stock's signals record into a drawing of price lines, zones,
 * segments, markers and polylines. buildFeatureOverlay picks a builder by kind, and each builder
 * fills a fresh overlay from its own part of the record. Rows whose dates don't parse lose the
 * shapes that need a date, and several builders read a price of zero or less as absent. List order
 * matters, because cap keeps the front of a list. Empty results become one shared object, while
 * the Bollinger and moving-average builders at the end take plain values and return the overlay by
 * value.
 */
#include "app/features/charts/models/feature_overlay.h"

#include <algorithm>
#include <cctype>

#include "app/core/theme/app_colors.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// The neutral accent, for shapes that are neither a gain nor a loss, such as the pivot, the
// Bollinger basis and the fast average.
constexpr Color kGreen = Color::hex(0x009E72);

Color gain() {
  return AppColors::gain();
}
Color loss() {
  return AppColors::loss();
}
Color secondary() {
  return AppColors::textSecondary();
}

// Keeps the first n entries, so the order in which a builder pushes decides what survives: six
// lines capped at 4 lose the last two. A shorter list is left alone; without the size test, resize
// would pad it with default entries at price 0.
template <typename T>
void cap(std::vector<T>& list, size_t n) {
  if (list.size() > n) list.resize(n);
}

std::optional<Day> day(const std::string& text) {
  return parseIsoDay(text);
}

// Takes the front bar, not the smallest date. The series keeps the order of the reply, so this is
// the earliest day only when the bars arrive oldest first.
std::optional<Day> firstDate(const OhlcSeries& s) {
  if (s.points.empty()) return std::nullopt;
  return s.points.front().date;
}
std::optional<Day> lastDate(const OhlcSeries& s) {
  if (s.points.empty()) return std::nullopt;
  return s.points.back().date;
}

// A value that asDouble can't read becomes 0, which the caller's "> 0" test then treats as no
// value.
double num(const nlohmann::json& object, const char* key) {
  return asDouble(member(object, key)).value_or(0);
}

// Makes three passes over the rows: levels become lines and break markers, swings become the
// zigzag, trendlines become segments. The caps come last and apply to each list on its own, in row
// order.
FeatureChartOverlay dowOverlay(const StockSignals& s, const OhlcSeries& series) {
  FeatureChartOverlay o;
  for (const DowRow& row : s.dowRows(DowKind::level)) {
    const double level = row.level();
    if (level <= 0) continue;
    const std::string kind = row.kind();
    // The match is case-sensitive: "nearSupport" and "breakout" count as bullish, "nearResistance"
    // and "breakdown" don't. An unknown kind is shown under its own text.
    const bool bullish = kind.find("Support") != std::string::npos || kind == "breakout";
    const std::string name = kind == "breakout"         ? "Breakout"
                             : kind == "breakdown"      ? "Breakdown"
                             : kind == "nearResistance" ? "Resistance"
                             : kind == "nearSupport"    ? "Support"
                                                        : kind;
    const Color color = bullish ? gain() : loss();
    // A level with a break date is dashed. The last field is read before the push, so the first
    // level that passes the price test is the bold one: with levels 0, 410 and 420, that is 410.
    o.lines.push_back(
        {level, color, name + "  " + featurePrice(level), !row.brokeOn().empty(), o.lines.empty()});
    // Dashing needs only a non-empty break date, but the marker needs one that parses. Bullish
    // markers sit below the price, the others above.
    if (auto d = day(row.brokeOn())) o.markers.push_back({*d, level, color, !bullish});
  }
  std::vector<DatedPrice> swings;
  for (const DowRow& row : s.dowRows(DowKind::swing)) {
    const auto d = day(asString(member(row.json, "swingDate")));
    if (d && row.level() > 0) swings.push_back({*d, row.level()});
  }
  // The zigzag joins its points in list order, so they have to run by day. The stable sort keeps
  // swings of the same day in row order.
  std::stable_sort(swings.begin(), swings.end(),
                   [](const DatedPrice& a, const DatedPrice& b) { return a.day < b.day; });
  // A single swing has nothing to connect to, so the zigzag stays unset below two points.
  if (swings.size() >= 2) o.zigZag = FeatureChartZigZag{swings, kGreen};
  for (const DowRow& row : s.dowRows(DowKind::trendline)) {
    const auto a = row.anchorA(), b = row.anchorB();
    if (!a || !b) continue;
    const auto da = day(a->date), db = day(b->date);
    if (!da || !db) continue;
    // After the two end points and the colour come label, dashed, bold and extendRight. A flat
    // slope of 0 takes the gain colour, and the line is extended to the right only if the series
    // has at least one candle.
    o.segments.push_back({{*da, a->price},
                          {*db, b->price},
                          row.slopePerBar() >= 0 ? gain() : loss(),
                          "Trendline",
                          false,
                          true,
                          lastDate(series).has_value()});
  }
  cap(o.lines, 4);
  cap(o.segments, 2);
  cap(o.markers, 4);
  return o;
}

// Draws the same trendline rows as dowOverlay, but names each by its slope: below 0 is a
// resistance line in the loss colour, 0 or more a support line in the gain colour.
FeatureChartOverlay trendlineOverlay(const StockSignals& s, const OhlcSeries& series) {
  FeatureChartOverlay o;
  for (const DowRow& row : s.dowRows(DowKind::trendline)) {
    const auto a = row.anchorA(), b = row.anchorB();
    if (!a || !b) continue;
    const auto da = day(a->date), db = day(b->date);
    if (!da || !db) continue;
    const bool falling = row.slopePerBar() < 0;
    const Color color = falling ? loss() : gain();
    o.segments.push_back({{*da, a->price},
                          {*db, b->price},
                          color,
                          falling ? "Resistance line" : "Support line",
                          false,
                          true,
                          lastDate(series).has_value()});
    const double projected = num(row.json, "projected");
    // The marker sits at the projected price on the break day, so it needs both a date that parses
    // and a price above 0. It goes below the price for a falling line and above it for a rising
    // one.
    if (auto d = day(row.brokeOn()); d && projected > 0) {
      o.markers.push_back({*d, projected, color, !falling});
    }
  }
  cap(o.segments, 2);
  cap(o.markers, 2);
  return o;
}

// Draws up to seven lines: the pivot in bold, then resistances, then supports. A missing level is
// skipped without affecting the others.
FeatureChartOverlay pivotOverlay(const PivotLevels& pivot) {
  // Only levels sent as numbers are drawn.
  struct {
    nlohmann::json levels;
    std::optional<double> level(const char* name) const {
      const auto* v = member(levels, name);
      if (!v || !v->is_number()) return std::nullopt;
      return v->get<double>();
    }
  } p{pivot.levels()};
  FeatureChartOverlay o;
  if (auto pp = p.level("pp"))
    o.lines.push_back({*pp, kGreen, "PP " + featurePrice(*pp), false, true});
  for (const char* name : {"r1", "r2", "r3"}) {
    if (auto v = p.level(name)) {
      // name[1] is the digit, so "r2" at 412.5 is labelled "R2 412.5". Dashed and bold keep their
      // default of false.
      o.lines.push_back({*v, loss(), std::string(1, 'R') + name[1] + " " + featurePrice(*v)});
    }
  }
  for (const char* name : {"s1", "s2", "s3"}) {
    if (auto v = p.level(name)) {
      o.lines.push_back({*v, gain(), std::string(1, 'S') + name[1] + " " + featurePrice(*v)});
    }
  }
  return o;
}

// Draws the ladder's levels as lines and the swing they span as one dashed segment. The two are
// independent: a missing swing price or date drops only the segment.
FeatureChartOverlay fibonacciOverlay(const FibLadder& f) {
  FeatureChartOverlay o;
  const std::string nearestLabel = f.nearestLevelLabel();
  for (const FibLevel& level : f.levels()) {
    const double price = level.price();
    const std::string label = level.label();
    // The nearest level is found by comparing label texts, so both labels must be spelled alike.
    // It is drawn solid and bold, the others dashed.
    const bool nearest = label == nearestLabel;
    o.lines.push_back({price, kGreen, label + "  " + featurePrice(price), !nearest, nearest});
  }
  // Keeps the first seven in ladder order; a nearest level further down is cut like any other.
  cap(o.lines, 7);
  const auto high = f.swingHigh();
  const auto low = f.swingLow();
  const auto highDay = day(f.swingHighDate());
  const auto lowDay = day(f.swingLowDate());
  if (high && low && highDay && lowDay) {
    // The segment runs in the direction of the move: low to high for "up", high to low for any
    // other trend text.
    if (f.trend() == "up") {
      o.segments.push_back({{*lowDay, *low}, {*highDay, *high}, gain(), std::nullopt, true});
    } else {
      o.segments.push_back({{*highDay, *high}, {*lowDay, *low}, loss(), std::nullopt, true});
    }
  }
  return o;
}

FeatureChartOverlay srOverlay(const SrLadder& sr) {
  FeatureChartOverlay o;
  for (const SrLevel& level : sr.levels()) {
    const double price = level.price();
    const bool support = level.kind() == "support";
    const auto touches = level.touches();
    o.lines.push_back({price, support ? gain() : loss(),
                       std::string(support ? "S " : "R ") + featurePrice(price) + " · " +
                           std::to_string(touches) + "x",
                       false, touches >= 5});
  }
  cap(o.lines, 8);
  return o;
}

FeatureChartOverlay channelOverlay(const ChannelFit& c, const OhlcSeries& series) {
  // The fit's own dates win; one that is missing or doesn't parse falls back to the matching end
  // of the candle series, each end separately.
  const auto first = day(c.fromDate()) ? day(c.fromDate()) : firstDate(series);
  const auto last = day(c.toDate()) ? day(c.toDate()) : lastDate(series);
  // Both ends dereference these days below, so a fit without dates over an empty series has to
  // stop here with an empty drawing.
  if (!first || !last) return {};
  const double days = static_cast<double>((*last - *first).count());
  const Color rail = c.isRising() ? gain() : loss();
  // The value passed in is the price at the last day, and the start is worked back from it. All
  // three rails use the same slope and days, which keeps them parallel.
  auto segment = [&](double value, Color color, std::optional<std::string> label, bool dashed,
                     bool bold, bool extend) {
    return FeatureChartSegment{{*first, value - c.slopePerBar() * days},
                               {*last, value},
                               color,
                               std::move(label),
                               dashed,
                               bold,
                               extend};
  };
  FeatureChartOverlay o;
  o.segments.push_back(segment(c.upper(), rail, "Upper", false, true, true));
  o.segments.push_back(segment(c.middle(), kGreen, std::nullopt, true, false, false));
  o.segments.push_back(segment(c.lower(), rail, "Lower", false, true, true));
  return o;
}

// Draws the newer high and low as bold labelled lines with markers, and the older pair as dashed
// lines without labels. Each price is tested on its own, so a value of 0 hides just that line and
// its marker.
FeatureChartOverlay trendOverlay(const TrendRead& t) {
  FeatureChartOverlay o;
  if (t.highNew() > 0) {
    o.lines.push_back(
        {t.highNew(), loss(), t.highSeq() + "  " + featurePrice(t.highNew()), false, true});
    if (auto d = day(t.highDate())) o.markers.push_back({*d, t.highNew(), loss(), true});
  }
  if (t.lowNew() > 0) {
    o.lines.push_back(
        {t.lowNew(), gain(), t.lowSeq() + "  " + featurePrice(t.lowNew()), false, true});
    if (auto d = day(t.lowDate())) o.markers.push_back({*d, t.lowNew(), gain(), false});
  }
  if (t.highOld() > 0) o.lines.push_back({t.highOld(), loss(), std::nullopt, true});
  if (t.lowOld() > 0) o.lines.push_back({t.lowOld(), gain(), std::nullopt, true});
  return o;
}

// Merges the high and low runs into one zigzag coloured by the trend's direction, then marks highs
// above the price and lows below it.
FeatureChartOverlay strongTrendOverlay(const StrongTrendRead& t) {
  FeatureChartOverlay o;
  const auto highRun = t.highRun(), lowRun = t.lowRun();
  std::vector<DatedPrice> points;
  // Looping over pointers avoids copying the runs. Highs are added first, so the stable sort below
  // puts the high before the low when both fall on the same day.
  for (const auto* run : {&highRun, &lowRun}) {
    for (const auto& p : *run) {
      const auto d = day(p.date());
      const double price = p.price();
      if (d && price > 0) points.push_back({*d, price});
    }
  }
  std::stable_sort(points.begin(), points.end(),
                   [](const DatedPrice& a, const DatedPrice& b) { return a.day < b.day; });
  if (points.size() >= 2) o.zigZag = FeatureChartZigZag{points, t.isUp() ? gain() : loss()};
  for (const auto& p : highRun) {
    if (auto d = day(p.date())) o.markers.push_back({*d, p.price(), loss(), true});
  }
  for (const auto& p : lowRun) {
    if (auto d = day(p.date())) o.markers.push_back({*d, p.price(), gain(), false});
  }
  // Highs were pushed first, so they win the eight places: six highs and five lows leave six highs
  // and two lows.
  cap(o.markers, 8);
  return o;
}

// The box needs both edges above 0, otherwise nothing is drawn, not even the middle line. The
// middle is optional and tested separately.
FeatureChartOverlay consolidationOverlay(const ConsolidationRead& c) {
  if (c.upperRange() <= 0 || c.lowerRange() <= 0) return {};
  FeatureChartOverlay o;
  o.zones.push_back(
      {c.lowerRange(), c.upperRange(), kGreen, "Range " + toFixed(c.widthPct(), 1) + "%"});
  if (c.midRange() > 0) o.lines.push_back({c.midRange(), kGreen, std::nullopt, true});
  return o;
}

// Draws one bold line at the close, and nothing if the close isn't a JSON number.
FeatureChartOverlay priceVolumeOverlay(const nlohmann::json& pva) {
  const auto* close = member(pva, "close");
  if (!close || !close->is_number()) return {};
  const double price = close->get<double>();
  std::string bucket = asString(member(pva, "bucket"));
  // Lower-casing lets "Bullish" and "BULL" both match "bull" below; any other text gets the loss
  // colour. The unsigned char cast is needed because tolower is undefined for negative char
  // values.
  for (char& ch : bucket) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  FeatureChartOverlay o;
  o.lines.push_back({price, bucket.find("bull") != std::string::npos ? gain() : loss(),
                     "Close " + featurePrice(price), false, true});
  return o;
}

// Gives null both for a missing key and for a value that isn't an object, so callers need a single
// test.
const nlohmann::json* objectAt(const nlohmann::json& body, const char* key) {
  const auto* v = member(body, key);
  return v && v->is_object() ? v : nullptr;
}

}  // namespace

// The enum value is the index into the table, so the names must stay in the enum's order: emaSma
// is 3 and gives "FeatureChartKind.emaSma". A kind added without a name here would read past the
// end.
std::string toString(FeatureChartKind kind) {
  static const char* kNames[] = {"dow",
                                 "trendline",
                                 "bollinger",
                                 "emaSma",
                                 "pivot",
                                 "fibonacci",
                                 "supportResistance",
                                 "parallelChannel",
                                 "trendContinuation",
                                 "strongTrend",
                                 "consolidation",
                                 "priceVolume"};
  return std::string("FeatureChartKind.") + kNames[static_cast<int>(kind)];
}

// Indexed by the enum value like toString, so a new or moved kind needs the same change here:
// parallelChannel is 7 and takes the eighth caption.
const char* featureCaption(FeatureChartKind kind) {
  static const char* kCaptions[] = {
      "Broken levels, swings and trendlines on the price",
      "The trendline drawn between its two anchor points",
      "Upper, middle and lower bands on the price",
      "Fast and slow moving averages on the price",
      "Pivot and support/resistance levels",
      "Retracement levels between the swing high and low",
      "Support (floor) and resistance (ceiling) levels",
      "The upper, middle and lower channel rails",
      "The higher-highs / lower-lows staircase",
      "The run of rising or falling swings",
      "The sideways range box",
      "Recent price with the latest move highlighted",
  };
  return kCaptions[static_cast<int>(kind)];
}

// Built on the first call, which C++ makes thread-safe, and kept until the program ends, so the
// returned reference stays valid. Sharing it is possible because the overlay is const.
const std::shared_ptr<const FeatureChartOverlay>& FeatureChartOverlay::empty() {
  static const auto kEmpty = std::make_shared<const FeatureChartOverlay>();
  return kEmpty;
}

// The test uses the signed value before rounding, so -1500 still gets one decimal.
std::string featurePrice(double x) {
  return toFixed(x, x >= 1000 ? 0 : 1);
}

// Every path returns a non-null pointer. Kinds whose part of the record is unset return the shared
// empty drawing without calling a builder.
std::shared_ptr<const FeatureChartOverlay> buildFeatureOverlay(FeatureChartKind kind,
                                                               const StockSignals& s,
                                                               const OhlcSeries& series) {
  // Replaces an overlay without any shapes by the shared empty one, so an empty result is the same
  // pointer whichever builder made it.
  auto made = [](FeatureChartOverlay o) -> std::shared_ptr<const FeatureChartOverlay> {
    if (o == *FeatureChartOverlay::empty()) return FeatureChartOverlay::empty();
    return std::make_shared<const FeatureChartOverlay>(std::move(o));
  };
  // Without a default case, compilers can warn about an enumerator that isn't handled. The return
  // after the switch covers values outside the enum.
  switch (kind) {
    case FeatureChartKind::dow:
      return made(dowOverlay(s, series));
    case FeatureChartKind::trendline:
      return made(trendlineOverlay(s, series));
    case FeatureChartKind::bollinger: {
      const auto* b = objectAt(s.raw, "bollinger");
      if (!b) return FeatureChartOverlay::empty();
      return made(bollingerBandOverlay(asDouble(member(*b, "basis")), asDouble(member(*b, "lower")),
                                       asDouble(member(*b, "upper"))));
    }
    case FeatureChartKind::emaSma: {
      const auto* raw = member(s.raw, "emaSma");
      // Only a missing or null "emaSma" falls back to "ema". If "emaSma" holds something else that
      // isn't an object, such as a list, the result is empty even when "ema" is usable.
      const auto* e =
          raw && !raw->is_null() ? (raw->is_object() ? raw : nullptr) : objectAt(s.raw, "ema");
      if (!e) return FeatureChartOverlay::empty();
      FeatureChartOverlay o;
      if (auto f = asDouble(member(*e, "fast"))) {
        o.lines.push_back({*f, kGreen, "Fast " + featurePrice(*f), false, true});
      }
      if (auto sl = asDouble(member(*e, "slow"))) {
        o.lines.push_back({*sl, secondary(), "Slow " + featurePrice(*sl), true, false});
      }
      // With neither average readable the overlay has no lines, and made turns it into the shared
      // empty one.
      return made(std::move(o));
    }
    case FeatureChartKind::pivot:
      return s.pivot ? made(pivotOverlay(*s.pivot)) : FeatureChartOverlay::empty();
    case FeatureChartKind::fibonacci:
      return s.fibonacci ? made(fibonacciOverlay(*s.fibonacci)) : FeatureChartOverlay::empty();
    case FeatureChartKind::supportResistance:
      return s.sr ? made(srOverlay(*s.sr)) : FeatureChartOverlay::empty();
    case FeatureChartKind::parallelChannel:
      return s.channel ? made(channelOverlay(*s.channel, series)) : FeatureChartOverlay::empty();
    case FeatureChartKind::trendContinuation:
      return s.trend ? made(trendOverlay(*s.trend)) : FeatureChartOverlay::empty();
    case FeatureChartKind::strongTrend:
      return s.strongTrend ? made(strongTrendOverlay(*s.strongTrend))
                           : FeatureChartOverlay::empty();
    case FeatureChartKind::consolidation:
      return s.consolidation ? made(consolidationOverlay(*s.consolidation))
                             : FeatureChartOverlay::empty();
    case FeatureChartKind::priceVolume:
      return s.pva ? made(priceVolumeOverlay(s.pva->raw)) : FeatureChartOverlay::empty();
  }
  return FeatureChartOverlay::empty();
}

// Each band is optional and left out on its own. The outer bands are solid and bold, the basis
// dashed.
FeatureChartOverlay bollingerBandOverlay(std::optional<double> basis, std::optional<double> lower,
                                         std::optional<double> upper) {
  FeatureChartOverlay o;
  if (upper) o.lines.push_back({*upper, loss(), "Upper " + featurePrice(*upper), false, true});
  if (basis) o.lines.push_back({*basis, kGreen, "Basis " + featurePrice(*basis), true, false});
  if (lower) o.lines.push_back({*lower, gain(), "Lower " + featurePrice(*lower), false, true});
  return o;
}

// The historical form of the bands, one polyline each. A band with fewer than two points can't
// form a line and is dropped alone; points are copied in the order given, without sorting.
FeatureChartOverlay bollingerBandSeriesOverlay(const std::vector<DatedPrice>& basis,
                                               const std::vector<DatedPrice>& lower,
                                               const std::vector<DatedPrice>& upper) {
  FeatureChartOverlay o;
  if (upper.size() >= 2) o.polylines.push_back({upper, loss(), false, "Upper"});
  if (basis.size() >= 2) o.polylines.push_back({basis, kGreen, true, "Basis"});
  if (lower.size() >= 2) o.polylines.push_back({lower, gain(), false, "Lower"});
  return o;
}

// Takes plain doubles, so both lines are drawn whatever the values, 0 included. A caller with a
// missing average has to decide before calling.
FeatureChartOverlay movingAverageOverlay(const std::string& fastLabel, const std::string& slowLabel,
                                         double fast, double slow) {
  FeatureChartOverlay o;
  o.lines.push_back({fast, kGreen, fastLabel + " " + featurePrice(fast), false, true});
  o.lines.push_back({slow, secondary(), slowLabel + " " + featurePrice(slow), true, false});
  return o;
}

// Either average can be missing without hiding the other, since each needs two points of its own.
// Labels carry no price here, unlike in movingAverageOverlay.
FeatureChartOverlay movingAverageSeriesOverlay(const std::vector<DatedPrice>& fastPoints,
                                               const std::vector<DatedPrice>& slowPoints,
                                               const std::string& fastLabel,
                                               const std::string& slowLabel) {
  FeatureChartOverlay o;
  if (fastPoints.size() >= 2) o.polylines.push_back({fastPoints, kGreen, false, fastLabel});
  if (slowPoints.size() >= 2) o.polylines.push_back({slowPoints, secondary(), true, slowLabel});
  return o;
}

}  // namespace veltaro
