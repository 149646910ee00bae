// GET /api/dow/{list,scan} and the same under /api/dow/{swing,trendline,range}: the breakout
// scanner of the sample market. From each stock's traded daily bars it finds a flat level
// touched several times, the last swing high and low, a trendline through the last two swing
// highs (or lows) and the tight box of the last sessions, and reports which of them the price
// broke or sits near, with every signal type of the kind grouped in its own list.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "request_parsing.h"
#include "server.h"
#include "swing_setups.h"

namespace veltaro::backend {

namespace {

using json = nlohmann::json;

// One traded session of a stock. Sessions without trades get no bar, so windows and ages counted
// in bars are counted in traded sessions.
struct DowBar {
  int64_t day = 0;
  double high = 0, low = 0, close = 0;
  int64_t volume = 0;
};

// Rounds to two decimals for the answer, 12.347 to 12.35. Levels and lines are compared unrounded,
// and this is applied as the values go into a row.
double dowR2(double v) {
  return std::round(v * 100) / 100;
}

// A parameter that is present but empty counts as absent and gives the fallback.
std::string dowText(const httplib::Request& req, const char* key, std::string fallback) {
  if (!req.has_param(key)) return fallback;
  std::string v = req.get_param_value(key);
  return v.empty() ? fallback : v;
}

// The fallback is for an absent parameter; one that is present but empty fails to parse and ends
// in a 400 named after the key. Both bounds are allowed values.
double dowNumber(const httplib::Request& req, const char* key, double fallback, double min,
                 double max) {
  if (!req.has_param(key)) return fallback;
  const std::string text = req.get_param_value(key);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text such as "5x". The finite check is needed because every
  // comparison with a NaN is false, so the range test alone would let it through.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < min || value > max) {
    throw HttpError{400, std::string("invalid_") + key};
  }
  return value;
}

// The names must match the "kind" that the scan functions write, because dow() copies just these
// lists into the answer. The map is static, so the returned reference stays valid; an unknown kind
// makes at() throw.
const std::vector<std::string>& dowTypes(const std::string& kind) {
  static const std::map<std::string, std::vector<std::string>> all = {
      {"level", {"breakout", "breakdown", "nearResistance", "nearSupport"}},
      {"swing", {"brokeSwingHigh", "brokeSwingLow", "nearSwingHigh", "nearSwingLow"}},
      {"trendline", {"breaksResistance", "breaksSupport", "nearResistance", "nearSupport"}},
      {"range", {"breakoutZone", "breakdownZone", "breakoutLongZone", "breakdownLongZone"}}};
  return all.at(kind);
}

// The sort used when the request names none, and the set of sorts the kind accepts. A sort outside
// the set is refused, so each name here needs a field that the kind's rows carry.
struct DowDefaults {
  std::string sort, direction;
  std::set<std::string> sorts;
};

DowDefaults dowDefaultsOf(const std::string& kind) {
  if (kind == "level") return {"strength", "desc", {"strength", "change", "distance", "symbol"}};
  if (kind == "range") return {"width", "asc", {"width", "change", "symbol"}};
  if (kind == "trendline") {
    return {"change", "desc", {"change", "distance", "slope", "ltp", "symbol", "strength"}};
  }
  return {"change", "desc", {"change", "distance", "symbol", "strength"}};
}

// The day of a "YYYY-MM-DD" text, as the market counts days; a 400 for anything else.
int64_t dowDayOf(const std::string& text) {
  int y = 0;
  unsigned m = 0, d = 0;
  char tail = 0;
  // The fourth conversion must fail: it would catch a character left over after the day, as in
  // "2024-01-5x", which has the right length but gives four values instead of three.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3 ||
      m < 1 || m > 12 || d < 1 || d > 31) {
    throw HttpError{400, "invalid_date"};
  }
  return std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}}
      .time_since_epoch()
      .count();
}

// Swing points: a high (low) above (below) the two bars on each side.
std::vector<size_t> dowSwings(const std::vector<DowBar>& b, bool highs, size_t until) {
  std::vector<size_t> out;
  // Two bars are needed on each side, and both later ones must lie before `until`: with until 7
  // the candidates are bars 2 to 4. Writing it as i + 2 < until avoids an unsigned wrap when until
  // is below 2. The result runs from oldest to newest, so callers take back() as the latest swing.
  for (size_t i = 2; i + 2 < until; ++i) {
    bool ok = true;
    for (size_t j = i - 2; j <= i + 2 && ok; ++j) {
      if (j == i) continue;
      // The comparison is strict, so two equal highs side by side rule each other out and neither
      // is a swing point.
      ok = highs ? b[i].high > b[j].high : b[i].low < b[j].low;
    }
    if (ok) out.push_back(i);
  }
  return out;
}

// The stock's figures as the market gives them: its price and the change from the previous
// session's close (a stock that has not traded today is unchanged, at that close).
json dowBase(const Company& c, double ltp, double prev) {
  return {{"symbol", c.symbol},
          {"companyName", c.companyName},
          {"sector", c.sectorName},
          {"ltp", dowR2(ltp)},
          {"changePct", prev > 0 ? dowR2((ltp - prev) / prev * 100) : 0.0}};
}

// Average volume of up to n bars before the last one, which is left out so that a busy last day
// does not raise its own yardstick. With 50 bars and n of 20 the sum runs over bars 29 to 48. With
// no earlier bar the average is 0.
double dowAvgVolume(const std::vector<DowBar>& b, size_t n) {
  double sum = 0;
  size_t k = 0;
  for (size_t i = b.size() >= n + 1 ? b.size() - n - 1 : 0; i + 1 < b.size(); ++i, ++k) {
    sum += static_cast<double>(b[i].volume);
  }
  return k ? sum / static_cast<double>(k) : 0;
}

// The day the close first went past `price` within the last `within` bars (upward when `up`).
std::optional<size_t> dowBreakBar(const std::vector<DowBar>& b, double price, bool up,
                                  int64_t within) {
  const size_t n = b.size();
  // Goes from the newest bar back, so the latest crossing in the window is returned. The second
  // condition keeps b[i - 1] inside the list.
  for (size_t back = 0; back < static_cast<size_t>(within) && back + 1 < n; ++back) {
    const size_t i = n - 1 - back;
    const bool past = up ? b[i].close > price : b[i].close < price;
    // Both closes are needed to make a crossing. With a price of 100 and closes of 99, 101 and
    // 102, the last bar is past the price but so was the one before it; a window of 2 finds the
    // bar at 101, a window of 1 finds nothing.
    const bool before = up ? b[i - 1].close <= price : b[i - 1].close >= price;
    if (past && before) return i;
  }
  return std::nullopt;
}

// Adds the fields of a dated break to a row. `at` must be a valid index into b.
void dowMarkBreak(json& row, const std::vector<DowBar>& b, size_t at, double edge) {
  row["brokeOn"] = dateText(b[at].day);
  // Counted in traded bars, not calendar days; a break on the last bar gives 0.
  row["brokeDaysAgo"] = static_cast<int64_t>(b.size() - 1 - at);
  // The average is taken over the 20 bars before the last bar, wherever the break lies, so an
  // older break has its own volume inside that average.
  row["volumeConfirmed"] = static_cast<double>(b[at].volume) > dowAvgVolume(b, 20);
  // Measured from the edge to the last close, not to the live price that fills "ltp".
  row["breakoutMovePct"] = edge > 0 ? dowR2((b.back().close - edge) / edge * 100) : 0.0;
}

// The windows are counts of traded bars. Proximity is a fraction, 0.01 being one percent, while
// maxWidth is in percent.
struct DowParams {
  int64_t within = 1, minTouches = 3, strength = 3, targets = 2, shortWindow = 10, longWindow = 20,
          minIndecision = 3;
  double proximity = 0.01, maxWidth = 5;
};

void dowLevel(const Company& c, const std::vector<DowBar>& b, double ltp, double prev,
              const DowParams& p, std::map<std::string, std::vector<json>>& lists) {
  const size_t n = b.size();
  // At most the last 60 bars are looked at, and all of them when there are fewer.
  const size_t from = n > 60 ? n - 60 : 0;
  // Leaves out the break window and one bar more, so the bars dowBreakBar compares have no part in
  // the level. If the breaking bar counted, its own high would become the level and its close
  // could not pass it. With 100 bars and a window of 1, bars 40 to 97 set the level, and closes 98
  // and 99 are tested against it.
  const size_t until = n - std::min<size_t>(n, static_cast<size_t>(p.within) + 1);
  for (bool resistance : {true, false}) {
    // Starting values that any real price replaces. When no bar is left before the window they
    // stay as they are, and the check after the loop skips this side.
    double level = resistance ? 0 : 1e18;
    for (size_t i = from; i < until; ++i) {
      level = resistance ? std::max(level, b[i].high) : std::min(level, b[i].low);
    }
    if (level <= 0 || level >= 1e18) continue;
    int64_t touches = 0;
    for (size_t i = from; i < until; ++i) {
      const double v = resistance ? b[i].high : b[i].low;
      // A touch is a high (or low) within 1.5 percent of the level: for resistance at 100, a high
      // of 98.5 or more. The bar that set the level counts too, and neighbouring bars count
      // separately.
      if (std::fabs(v - level) / level <= 0.015) ++touches;
    }
    if (touches < std::min<int64_t>(p.minTouches, 2)) continue;
    json row = dowBase(c, ltp, prev);
    row["level"] = dowR2(level);
    row["touches"] = touches;
    // A fraction with four decimals, whereas changePct is in percent: a price of 102 against a
    // level of 100 gives 0.02. It is negative below the level.
    row["distancePct"] = std::round((ltp - level) / level * 10000) / 10000;
    row["strength"] = touches;
    // A break is judged on closes. The near check that follows when there is none uses the current
    // price.
    const auto at = dowBreakBar(b, level, resistance, p.within);
    if (at) {
      dowMarkBreak(row, b, *at, level);
      row["kind"] = resistance ? "breakout" : "breakdown";
    } else if (std::fabs(ltp - level) / level <= std::max(p.proximity, 0.03)) {
      // Near means within the asked proximity, but never less than 3 percent: a level of 200 takes
      // in prices from 194 to 206 at the default setting.
      row["kind"] = resistance ? "nearResistance" : "nearSupport";
    } else {
      continue;
    }
    // The key is read before the row is emptied, because std::move is just a cast and the move
    // itself happens inside push_back.
    lists[row["kind"]].push_back(std::move(row));
  }
}

void dowSwing(const Company& c, const std::vector<DowBar>& b, double ltp, double prev,
              const DowParams& p, std::map<std::string, std::vector<json>>& lists) {
  // Swings are sought before the break window alone. A bar that closes past a swing high also has
  // a higher high, so if it were one of the two confirming bars there would be no swing left to
  // break.
  const size_t until = b.size() - std::min<size_t>(b.size(), static_cast<size_t>(p.within));
  for (bool high : {true, false}) {
    const auto swings = dowSwings(b, high, until);
    if (swings.empty()) continue;
    // The latest swing is the one that counts; older ones are not tried when it is neither broken
    // nor near.
    const size_t s = swings.back();
    const double level = high ? b[s].high : b[s].low;
    json row = dowBase(c, ltp, prev);
    row["level"] = dowR2(level);
    row["swingAgeDays"] = static_cast<int64_t>(b.size() - 1 - s);
    row["distancePct"] = std::round((ltp - level) / level * 10000) / 10000;
    // The same for every swing row, so sorting by strength leaves the rows in company order.
    row["strength"] = 3;
    const auto at = dowBreakBar(b, level, high, p.within);
    if (at) {
      dowMarkBreak(row, b, *at, level);
      row["kind"] = high ? "brokeSwingHigh" : "brokeSwingLow";
      if (high) {
        // Targets: the swing's height projected from the broken high.
        double low = level;
        // The swing's low is the lowest low of the swing bar and up to 20 bars before it. It
        // starts from the level, so the height cannot come out negative.
        for (size_t i = s > 20 ? s - 20 : 0; i <= s; ++i) low = std::min(low, b[i].low);
        json targets = json::array();
        for (int64_t t = 1; t <= p.targets; ++t) {
          // The first target adds 0.618 of the swing's height, the next ones whole multiples of
          // it. With a level of 100 and a low of 90 the targets are 106.18, 110 and 120. The
          // upside is measured from the current price, so it turns negative once the price is past
          // a target.
          const double price =
              level + (level - low) * (t == 1 ? 0.618 : 1.0 * static_cast<double>(t - 1));
          targets.push_back({{"label", "T" + std::to_string(t)},
                             {"price", dowR2(price)},
                             {"upsidePct", dowR2((price - ltp) / ltp * 100)},
                             {"ratio", t == 1 ? 0.618 : static_cast<double>(t - 1)}});
        }
        row["targets"] = targets;
        // The swing low serves as the stop, with its distance below the current price in percent
        // of that price.
        row["stopReference"] = {{"price", dowR2(low)},
                                {"distancePct", dowR2((ltp - low) / ltp * 100)}};
      }
    } else if (std::fabs(ltp - level) / level <= std::max(p.proximity, 0.03)) {
      row["kind"] = high ? "nearSwingHigh" : "nearSwingLow";
    } else {
      continue;
    }
    lists[row["kind"]].push_back(std::move(row));
  }
}

void dowTrendline(const Company& c, const std::vector<DowBar>& b, double ltp, double prev,
                  const DowParams& p, std::map<std::string, std::vector<json>>& lists) {
  const size_t until = b.size() - std::min<size_t>(b.size(), static_cast<size_t>(p.within));
  for (bool resistance : {true, false}) {
    const auto swings = dowSwings(b, resistance, until);
    if (swings.size() < 2) continue;
    // The two latest swings, a before z. Their indices differ, so the slope's division by z - a
    // cannot be by zero.
    const size_t a = swings[swings.size() - 2], z = swings.back();
    const double pa = resistance ? b[a].high : b[a].low, pz = resistance ? b[z].high : b[z].low;
    const double slope = (pz - pa) / static_cast<double>(z - a);
    // Must be called with i at or after z, because the subtraction is unsigned. That holds here: z
    // lies at least three bars before `until`, and the earliest bar asked for is until - 1. With
    // highs of 110 at bar 80 and 104 at bar 90 the slope is -0.6, and the line stands at 98.6 on
    // bar 99.
    auto lineAt = [&](size_t i) { return pz + slope * static_cast<double>(i - z); };
    const double now = lineAt(b.size() - 1);
    // A steeply falling line can reach zero or less by the last bar. Such a line is no price and
    // could not serve as the divisor below.
    if (now <= 0) continue;
    json row = dowBase(c, ltp, prev);
    row["anchorA"] = {{"date", dateText(b[a].day)}, {"price", dowR2(pa)}};
    row["anchorB"] = {{"date", dateText(b[z].day)}, {"price", dowR2(pz)}};
    row["slopePerBar"] = std::round(slope * 10000) / 10000;
    row["projected"] = dowR2(now);
    // The two anchors are the touches; later bars that come back to the line are not counted.
    row["touches"] = 2;
    row["trendlineAgeDays"] = static_cast<int64_t>(b.size() - 1 - a);
    row["distancePct"] = std::round((ltp - now) / now * 10000) / 10000;
    row["strength"] = 2;
    std::optional<size_t> at;
    // The line moves from bar to bar, so each close is compared with the line's value on its own
    // day. dowBreakBar cannot be used here, since it takes one fixed price.
    for (size_t back = 0; back < static_cast<size_t>(p.within) && back + 1 < b.size(); ++back) {
      const size_t i = b.size() - 1 - back;
      const bool past = resistance ? b[i].close > lineAt(i) : b[i].close < lineAt(i);
      const bool before =
          resistance ? b[i - 1].close <= lineAt(i - 1) : b[i - 1].close >= lineAt(i - 1);
      if (past && before) at = i;
    }
    if (at) {
      // The edge is the line's value on the last bar, so the move is counted from where the line
      // stands now, not from where it was crossed.
      dowMarkBreak(row, b, *at, now);
      row["kind"] = resistance ? "breaksResistance" : "breaksSupport";
    } else if (std::fabs(ltp - now) / now <= std::max(p.proximity, 0.03)) {
      row["kind"] = resistance ? "nearResistance" : "nearSupport";
    } else {
      continue;
    }
    lists[row["kind"]].push_back(std::move(row));
  }
}

void dowRange(const Company& c, const std::vector<DowBar>& b, double ltp, double prev,
              const DowParams& p, std::map<std::string, std::vector<json>>& lists) {
  // The two windows are judged apart, so one stock can give a row for both the short and the long
  // box.
  for (bool longScope : {false, true}) {
    const size_t window = static_cast<size_t>(longScope ? p.longWindow : p.shortWindow);
    if (b.size() < window + 2) continue;
    const size_t end = b.size() - 1;  // the box ends before the last bar
    double hi = 0, lo = 1e18;
    int64_t quiet = 0;
    // With 100 bars and a window of 10 the box is bars 89 to 98. Bar 99 stays out, or a new high
    // on it would widen the box and hide the break.
    for (size_t i = end - window; i < end; ++i) {
      hi = std::max(hi, b[i].high);
      lo = std::min(lo, b[i].low);
      // A quiet bar is one whose high and low lie less than 1.5 percent of its close apart. The
      // count is reported in the row and filters nothing.
      if (b[i].close > 0 && (b[i].high - b[i].low) / b[i].close < 0.015) ++quiet;
    }
    const double width = lo > 0 ? (hi - lo) / lo * 100 : 0;
    // The width is in percent of the low: a box from 100 to 106 is 6 wide. A box with no height,
    // or with a low that is not positive, has a width of 0 and is dropped. The limit is the asked
    // one or 8, whichever is larger.
    if (width <= 0 || width > std::max(p.maxWidth, 8.0)) continue;
    // The current price decides, not the last close. A price exactly on an edge is still inside
    // the box.
    const bool up = ltp > hi, down = ltp < lo;
    if (!up && !down) continue;
    json row = dowBase(c, ltp, prev);
    row["zone"] = {{"window", static_cast<int64_t>(window)},
                   {"low", dowR2(lo)},
                   {"high", dowR2(hi)},
                   {"widthPct", dowR2(width)},
                   {"indecisionBars", quiet},
                   {"fromDate", dateText(b[end - window].day)},
                   {"toDate", dateText(b[end - 1].day)}};
    row["direction"] = up ? "up" : "down";
    row["brokenEdge"] = dowR2(up ? hi : lo);
    row["scope"] = longScope ? "long" : "short";
    // Repeated outside "zone" because the sort in dow() reads its key from the top level of the
    // row.
    row["width"] = dowR2(width);
    row["brokeOn"] = dateText(b.back().day);
    row["breakoutMovePct"] = dowR2((ltp - (up ? hi : lo)) / (up ? hi : lo) * 100);
    row["kind"] = longScope ? (up ? "breakoutLongZone" : "breakdownLongZone")
                            : (up ? "breakoutZone" : "breakdownZone");
    lists[row["kind"]].push_back(std::move(row));
  }
}

}  // namespace

void Backend::dow(const Request& req, Response& res) const {
  const std::string sub = req.matches[1];
  // The first match is empty for the plain path and otherwise ends in a slash, which is cut off
  // here: "swing/" becomes "swing".
  const std::string kind = sub.empty() ? "level" : sub.substr(0, sub.size() - 1);
  const std::string what = req.matches[2];
  const MarketData& data = market_.data();
  const DowDefaults defaults = dowDefaultsOf(kind);
  json body;
  if (what == "list") {
    json sectors = json::array();
    std::set<std::string> seen;
    for (const Company& c : data.companies) {
      const std::string slug = swingSectorSlug(c.sectorName);
      // One entry per slug: insert reports false for a slug already seen, so the first company of
      // a sector gives the display name.
      if (slug.empty() || !seen.insert(slug).second) continue;
      sectors.push_back({{"slug", slug}, {"displayName", c.sectorName}});
    }
    json sorts = json::array();
    for (const std::string& s : defaults.sorts) sorts.push_back(s);
    // These defaults are written out again as fallbacks in the dowNumber calls below. Change both
    // together, or the app is told one value while the scan uses another.
    body = {{"signalTypes", dowTypes(kind)},
            {"sectors", sectors},
            {"sortKeys", sorts},
            {"defaults",
             {{"breakoutWithinDays", 1},
              {"minTouches", 3},
              {"proximity", 0.01},
              {"strength", 3},
              {"targetCount", 2},
              {"shortWindow", 10},
              {"longWindow", 20},
              {"maxWidthPct", 5.0},
              {"minIndecisionBars", 3},
              {"sort", defaults.sort},
              {"direction", defaults.direction},
              {"limit", 50}}}};
    res.set_content(body.dump(), "application/json");
    return;
  }
  DowParams p;
  // The counts are read as numbers and then cut to whole ones, so 2.7 means 2. The lower bound of
  // 1 keeps the break window from being empty.
  p.within = static_cast<int64_t>(dowNumber(req, "breakoutWithinDays", 1, 1, 30));
  p.minTouches = static_cast<int64_t>(dowNumber(req, "minTouches", 3, 1, 20));
  p.proximity = dowNumber(req, "proximity", 0.01, 0.0001, 0.2);
  p.targets = static_cast<int64_t>(dowNumber(req, "targetCount", 2, 1, 5));
  p.shortWindow = static_cast<int64_t>(dowNumber(req, "shortWindow", 10, 3, 60));
  p.longWindow = static_cast<int64_t>(dowNumber(req, "longWindow", 20, 5, 120));
  p.maxWidth = dowNumber(req, "maxWidthPct", 5, 0.5, 50);
  const std::string sector = dowText(req, "sector", "");
  const std::string sort = dowText(req, "sort", defaults.sort);
  // Checked against the kind's own set: "width" is fine for range and refused for level.
  if (!defaults.sorts.count(sort)) throw HttpError{400, "invalid_sort"};
  const std::string direction = dowText(req, "direction", defaults.direction);
  if (direction != "asc" && direction != "desc") throw HttpError{400, "invalid_direction"};
  const auto limit = static_cast<size_t>(dowNumber(req, "limit", 50, 1, 500));
  // With a sector filter this becomes true at the first company that matches, before its bars are
  // counted. A real sector with too little history therefore gives empty lists, and an unknown one
  // gives a 400 after the loop.
  bool knownSector = sector.empty();
  // The trendline scan can look at the market as of an earlier day: the bars up to it, the
  // last of them as the price.
  std::optional<int64_t> asOf;
  // For the other kinds the date is not parsed and does not limit the bars.
  if (kind == "trendline" && req.has_param("date")) asOf = dowDayOf(req.get_param_value("date"));
  const MarketView view = viewNow();
  std::map<std::string, std::vector<json>> lists;
  int64_t lastDay = 0;
  for (size_t i = 0; i < data.companies.size(); ++i) {
    const Company& c = data.companies[i];
    if (!sector.empty()) {
      if (swingSectorSlug(c.sectorName) != sector) continue;
      knownSector = true;
    }
    std::vector<DowBar> bars;
    double prev = 0;  // the close of the session before the last traded one
    for (int s = 0; s < view.data().sessions; ++s) {
      const DatedBar d = view.stockBar(i, s);
      // Stopping here instead of skipping relies on the sessions coming in day order.
      if (asOf && d.day > *asOf) break;
      if (d.bar.trades == 0) continue;
      bars.push_back({d.day, d.bar.high, d.bar.low, d.bar.close, d.bar.volume});
      prev = d.previousClose;
    }
    // Also what lets the scan functions call b.back() without a check, and gives the volume
    // average its full 20 bars.
    if (bars.size() < 30) continue;
    lastDay = std::max(lastDay, bars.back().day);
    double ltp = bars.back().close;
    // The live quote replaces both the price and the close it is compared with, so the change
    // stays consistent. As of an earlier day it must not, since the quote belongs to now; a quote
    // without a price leaves the last bar's close in place.
    if (!asOf && view.quote(i).ltp > 0) {
      ltp = view.quote(i).ltp;
      prev = view.quote(i).previousClose;
    }
    if (kind == "level") dowLevel(c, bars, ltp, prev, p, lists);
    if (kind == "swing") dowSwing(c, bars, ltp, prev, p, lists);
    if (kind == "trendline") dowTrendline(c, bars, ltp, prev, p, lists);
    if (kind == "range") dowRange(c, bars, ltp, prev, p, lists);
  }
  if (!knownSector) throw HttpError{400, "invalid_sector"};
  json counts = json::object(), out = json::object();
  for (const std::string& type : dowTypes(kind)) {
    // The lookup creates an empty list for a type without rows, so each signal type appears in the
    // answer.
    std::vector<json>& rows = lists[type];
    auto key = [&](const json& r) -> double {
      if (sort == "change") return r.value("changePct", 0.0);
      // By size alone: 2 percent below and 2 percent above are equally far.
      if (sort == "distance") return std::fabs(r.value("distancePct", 0.0));
      if (sort == "width") return r.value("width", 0.0);
      if (sort == "slope") return r.value("slopePerBar", 0.0);
      if (sort == "ltp") return r.value("ltp", 0.0);
      return r.value("strength", 0.0);
    };
    // Rows with equal keys keep the order of the companies, in either direction.
    std::stable_sort(rows.begin(), rows.end(), [&](const json& a, const json& b) {
      if (sort == "symbol") {
        return direction == "asc" ? a["symbol"] < b["symbol"] : a["symbol"] > b["symbol"];
      }
      return direction == "asc" ? key(a) < key(b) : key(a) > key(b);
    });
    // Taken before the cut: 80 hits with a limit of 50 give a count of 80 and a list of 50.
    counts[type] = rows.size();
    if (rows.size() > limit) rows.resize(limit);
    out[type] = rows;
  }
  const std::string day = lastDay ? dateText(lastDay) : "";
  body = {{"counts", counts},
          {"lists", out},
          {"date", day},
          {"requestedDate", req.has_param("date") ? req.get_param_value("date") : day},
          {"generatedAt", day.empty() ? "" : day + "T15:00:00"}};
  res.set_content(body.dump(), "application/json");
}

}  // namespace veltaro::backend
