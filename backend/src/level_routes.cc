// GET /api/{pivot,capitalization,fibonacci,sr}/{list,scan,symbol/<SYMBOL>} and
// /api/pivot/live/scan: the level scanners of the sample market, worked out from each stock's
// session bars. Pivot rows carry their distance as a fraction, Fibonacci and support/resistance
// rows as a percent.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "request_parsing.h"
#include "server.h"
#include "swing_setups.h"

namespace veltaro::backend {

namespace {

using json = nlohmann::json;

// One traded session reduced to what the level rules read. The day is a count of days since the
// epoch, the same unit dayParam returns, so the two compare directly.
struct DayBar {
  int64_t day = 0;
  double open = 0, high = 0, low = 0, close = 0;
};

// One stock as the level scans see it: its traded sessions, oldest first, and its last price.
struct LevelStock {
  // Index into the companies list of the market data, the same number companyOfSymbol and
  // bySymbolOrder give.
  size_t company = 0;
  // Borrowed from the market data and not owned, so a LevelStock must not outlive that list.
  const Company* c = nullptr;
  std::vector<DayBar> bars;
  // Stays 0 when there is neither a live price nor a traded bar. The scans drop such a stock in
  // stocksOf, because the distances divide by this price.
  double ltp = 0;
};

// Rounds to two decimals, halves away from zero: 105.916 becomes 105.92. Used for prices and for
// distances given in percent.
double r2(double v) {
  return std::round(v * 100) / 100;
}

// Rounds to four decimals, for distances sent as fractions: 0.01234 becomes 0.0123, which is still
// a hundredth of a percent.
double r4(double v) {
  return std::round(v * 10000) / 10000;
}

// The stock's bars up to `asOf` (a day, 0 for now); the price is that day's close, or the live
// price for now.
LevelStock levelStockOf(const MarketView& view, size_t company, int64_t asOf) {
  LevelStock s;
  s.company = company;
  s.c = &view.data().companies[company];
  for (int i = 0; i < view.data().sessions; ++i) {
    const DatedBar d = view.stockBar(company, i);
    // Sessions without trades are left out, so bar counts such as the 21 of a month mean sessions
    // in which this stock traded, not calendar or market days.
    if (d.bar.trades == 0) continue;
    // Stopping here instead of skipping relies on the sessions coming oldest first.
    if (asOf != 0 && d.day > asOf) break;
    s.bars.push_back({d.day, d.bar.open, d.bar.high, d.bar.low, d.bar.close});
  }
  // The live price is used only for a view of now. With a past day, or when the quote has no price
  // yet, the close of the last bar kept stands in.
  if (asOf == 0 && view.quote(company).ltp > 0) {
    s.ltp = view.quote(company).ltp;
  } else if (!s.bars.empty()) {
    s.ltp = s.bars.back().close;
  }
  return s;
}

// The fields that start a row of each kind. The price is rounded for display only here; distances
// are worked out from the unrounded s.ltp.
json rowHead(const LevelStock& s) {
  return {{"symbol", s.c->symbol},
          {"companyName", s.c->companyName},
          {"sector", s.c->sectorName},
          {"ltp", r2(s.ltp)}};
}

// --- Parameters --------------------------------------------------------------------------------

std::string textParam(const httplib::Request& req, const char* key, std::string fallback) {
  return req.has_param(key) ? req.get_param_value(key) : fallback;
}

// Reads a text parameter that must be one of a fixed set. The fallback goes through the same
// check, so it has to be in `allowed` itself, or a request without the parameter would get a 400.
std::string oneOf(const httplib::Request& req, const char* key, std::string fallback,
                  const std::set<std::string>& allowed, const std::string& code) {
  std::string v = textParam(req, key, std::move(fallback));
  if (!allowed.count(v)) throw HttpError{400, code};
  return v;
}

// Reads a number within min and max, both inclusive, and throws a 400 named after the key
// otherwise. The fallback is returned without a range check.
double numberParam(const httplib::Request& req, const char* key, double fallback, double min,
                   double max) {
  if (!req.has_param(key)) return fallback;
  const std::string text = req.get_param_value(key);
  double value = 0;
  // from_chars takes no leading spaces or plus sign and stops at the first character it can't use.
  // Comparing `end` with the end of the text therefore rejects input such as "5abc", and an empty
  // value fails through ec.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The isfinite test is needed because "nan" parses well and then passes both range comparisons,
  // as each comparison with it is false.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < min || value > max) {
    throw HttpError{400, std::string("invalid_") + key};
  }
  return value;
}

// Accepts "3" and "3.0" but not "3.5". The range test in numberParam comes first, so the cast to
// int can't overflow as long as the bounds given fit an int.
int wholeParam(const httplib::Request& req, const char* key, int fallback, int min, int max) {
  const double v = numberParam(req, key, fallback, min, max);
  if (v != std::floor(v)) throw HttpError{400, std::string("invalid_") + key};
  return static_cast<int>(v);
}

// A "yyyy-mm-dd" day parameter as days since the epoch; 0 when absent.
int64_t dayParam(const httplib::Request& req) {
  if (!req.has_param("date")) return 0;
  const std::string t = req.get_param_value("date");
  int y = 0;
  unsigned m = 0, d = 0;
  // The length test forces the zero-padded form: sscanf alone would also take "2024-1-5" or ignore
  // text after the day.
  if (t.size() != 10 || std::sscanf(t.c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3) {
    throw HttpError{400, "invalid_date"};
  }
  const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m},
                                        std::chrono::day{d}};
  // sscanf checks digits only, so a day that doesn't exist, such as 2024-02-30, is caught here.
  if (!ymd.ok()) throw HttpError{400, "invalid_date"};
  // For example, 2024-01-01 gives 19723, the unit of the bars' `day`.
  return std::chrono::sys_days(ymd).time_since_epoch().count();
}

// The filter, order and size settings shared by the scans. commonParams fills it and scanReply
// applies all but the sector, which stocksOf uses.
struct Common {
  std::string sector;  // slug; "" for all
  int limit = 50;
  std::string sort;
  std::string direction;
};

// Reads the shared scan parameters. Each scan passes the sort names it supports with its own
// defaults, and the names are checked here before any stock is read.
Common commonParams(const httplib::Request& req, const MarketData& data,
                    const std::set<std::string>& sorts, const std::string& sortFallback,
                    const std::string& directionFallback) {
  Common c;
  c.sector = textParam(req, "sector", "");
  if (!c.sector.empty()) {
    bool known = false;
    // The valid sectors are the slugs of the companies in the market data, not a fixed list, so
    // the check follows the data. A misspelled slug gives a 400 instead of an empty result.
    for (const Company& co : data.companies) known |= swingSectorSlug(co.sectorName) == c.sector;
    if (!known) throw HttpError{400, "invalid_sector"};
  }
  c.limit = static_cast<int>(numberParam(req, "limit", 50, 1, 500));
  // The cast above cuts off a fraction, so the value is compared again with the whole number: 10.5
  // became 10 and is refused.
  if (req.has_param("limit") && numberParam(req, "limit", 50, 1, 500) != c.limit) {
    throw HttpError{400, "invalid_limit"};
  }
  c.sort = oneOf(req, "sort", sortFallback, sorts, "invalid_sort");
  c.direction = oneOf(req, "direction", directionFallback, {"asc", "desc"}, "invalid_direction");
  return c;
}

// Lists each sector once, in the order its first company appears. The slug decides what counts as
// the same sector, and the display name is taken from that first company.
json sectorsJson(const MarketData& data) {
  json out = json::array();
  std::set<std::string> seen;
  for (const Company& c : data.companies) {
    const std::string slug = swingSectorSlug(c.sectorName);
    // The insert both tests and records the slug, so a later company with the same slug is
    // skipped.
    if (slug.empty() || !seen.insert(slug).second) continue;
    out.push_back({{"slug", slug}, {"displayName", c.sectorName}});
  }
  return out;
}

// An empty instrument type counts as a share; a type that is filled in must be exactly "Equity".
// Only the scans and the tier counts filter on this, not the single-symbol replies.
bool isShare(const Company& c) {
  return c.instrumentType.empty() || c.instrumentType == "Equity";
}

// Every share of the sector (all when "") with enough history.
std::vector<LevelStock> stocksOf(const MarketView& view, const std::string& sector, int64_t asOf,
                                 size_t leastBars) {
  std::vector<LevelStock> out;
  // Walking bySymbolOrder fixes the order of the rows before sorting, and the stable sort in
  // sortedRows keeps that order among equal values.
  for (size_t i : view.data().bySymbolOrder) {
    const Company& c = view.data().companies[i];
    if (!isShare(c)) continue;
    if (!sector.empty() && swingSectorSlug(c.sectorName) != sector) continue;
    LevelStock s = levelStockOf(view, i, asOf);
    // Callers choose leastBars so that their later indexing holds, such as the 2 bars the pivot
    // scan needs to read the session before the last. A price of 0 would make the distances divide
    // by zero.
    if (s.bars.size() < leastBars || s.ltp <= 0) continue;
    out.push_back(std::move(s));
  }
  return out;
}

// Sorts the rows by `key` (a number field or a text field) and keeps `limit`.
json sortedRows(std::vector<json> rows, const std::string& key, const std::string& direction,
                int limit) {
  // Stable, so rows with equal keys keep their incoming order in both directions. The rows must
  // all carry `key` with the same type, since the type of one side picks the comparison for both.
  std::stable_sort(rows.begin(), rows.end(), [&](const json& a, const json& b) {
    const json& x = a.value(key, json());
    const json& y = b.value(key, json());
    const bool less = x.is_string() ? x.get<std::string>() < y.get<std::string>()
                                    : x.get<double>() < y.get<double>();
    const bool more = x.is_string() ? y.get<std::string>() < x.get<std::string>()
                                    : y.get<double>() < x.get<double>();
    // Descending uses the mirrored strict comparison, not the negation of `less`. Negating would
    // make equal rows each come before the other, which breaks the ordering std::stable_sort
    // requires.
    return direction == "desc" ? more : less;
  });
  // Cut only after sorting, so what remains is the top of the whole result and not of the first
  // stocks read.
  if (rows.size() > static_cast<size_t>(limit)) rows.resize(static_cast<size_t>(limit));
  return rows;
}

// Wraps the rows of a scan in the common reply. `day` is the latest session among the matching
// rows, and 0, meaning nothing matched, becomes a null date.
json scanReply(std::vector<json> rows, const Common& c, const std::string& sortField, int64_t day) {
  // Counted before the rows are moved away and cut, so the total tells how many matched: 120
  // matches with a limit of 50 report 120.
  const size_t total = rows.size();
  return {{"results", sortedRows(std::move(rows), sortField, c.direction, c.limit)},
          {"meta", {{"total", total}, {"limit", c.limit}, {"offset", 0}}},
          {"date", day ? json(dateText(day)) : json(nullptr)}};
}

// Cleans the symbol from the path before the lookup and answers an unknown one with a 404.
size_t companyOfSymbol(const MarketData& data, const std::string& raw) {
  const std::string symbol = cleanSymbol(raw);
  auto it = data.bySymbol.find(symbol);
  if (it == data.bySymbol.end()) throw HttpError{404, "No stock with symbol " + symbol};
  return it->second;
}

// --- Pivot points ------------------------------------------------------------------------------

const char* const kPivotKeys[] = {"r3", "r2", "r1", "pp", "s1", "s2", "s3"};

// Period length in traded bars: a week is 5 and a month 21. Names other than 1D and 1W fall to 21,
// and callers validate the name first.
int periodBars(const std::string& timeframe) {
  if (timeframe == "1D") return 1;
  if (timeframe == "1W") return 5;
  return 21;
}

// The pivot levels of the period before the latest session.
std::optional<std::map<std::string, double>> pivotLevels(const LevelStock& s,
                                                         const std::string& method,
                                                         const std::string& timeframe) {
  const int n = periodBars(timeframe);
  // One bar more than the period is needed because the latest session is not part of it: a weekly
  // pivot takes 6 bars and reads the first 5 of them.
  if (s.bars.size() < static_cast<size_t>(n) + 1) return std::nullopt;
  // `end` points at the latest session, and as the end of a range it is excluded. The levels thus
  // stay fixed while today's bar still changes.
  const auto end = s.bars.end() - 1;
  const auto begin = end - n;
  double h = begin->high, l = begin->low;
  for (auto it = begin; it != end; ++it) {
    h = std::max(h, it->high);
    l = std::min(l, it->low);
  }
  // The open of the first bar, the close of the last and the full range make the period look like
  // one long session.
  const double o = begin->open, c = (end - 1)->close, r = h - l;
  std::map<std::string, double> lv;
  if (method == "FIB") {
    // With a high of 110, a low of 100 and a close of 108, pp is 106 and the range 10, so r1 is
    // 109.82 and s1 is 102.18.
    const double pp = (h + l + c) / 3;
    lv = {{"pp", pp},     {"r1", pp + 0.382 * r}, {"r2", pp + 0.618 * r},
          {"r3", pp + r}, {"s1", pp - 0.382 * r}, {"s2", pp - 0.618 * r},
          {"s3", pp - r}};
  } else if (method == "CAM") {
    // The bands are set around the close and not around pp: high 110, low 100 and close 108 give
    // r1 as 108 + 11 / 12 = 108.92 and s1 as 107.08.
    lv = {{"pp", (h + l + c) / 3}, {"r1", c + r * 1.1 / 12}, {"r2", c + r * 1.1 / 6},
          {"r3", c + r * 1.1 / 4}, {"s1", c - r * 1.1 / 12}, {"s2", c - r * 1.1 / 6},
          {"s3", c - r * 1.1 / 4}};
  } else if (method == "WDI") {
    // The close counts twice: high 110, low 100 and close 108 give pp 106.5, r1 113 and s1 103.
    // There is no third level, so a scan asking for r3 or s3 finds nothing with this method.
    const double pp = (h + l + 2 * c) / 4;
    lv = {{"pp", pp}, {"r1", 2 * pp - l}, {"r2", pp + r}, {"s1", 2 * pp - h}, {"s2", pp - r}};
  } else if (method == "DM") {
    // The weights depend on whether the period closed below, above or at its open. Open 102, high
    // 110, low 100, close 108 closed higher, so x is 220 + 100 + 108 = 428, giving pp 107, r1 114
    // and s1 104.
    const double x = c < o ? h + 2 * l + c : c > o ? 2 * h + l + c : h + l + 2 * c;
    lv = {{"pp", x / 4}, {"r1", x / 2 - l}, {"s1", x / 2 - h}};
  } else {
    // With high 110, low 100 and close 105, pp is 105, the resistances are 110, 115 and 120, and
    // the supports 100, 95 and 90.
    const double pp = (h + l + c) / 3;
    lv = {{"pp", pp},         {"r1", 2 * pp - l}, {"r2", pp + r},          {"r3", h + 2 * (pp - l)},
          {"s1", 2 * pp - h}, {"s2", pp - r},     {"s3", l - 2 * (h - pp)}};
  }
  // Rounded here, before any comparison, so nearest level, breakout and breakdown are judged
  // against the same figures the row shows.
  for (auto& [k, v] : lv) v = r2(v);
  return lv;
}

// A finished row together with the unrounded values the scan still needs for filtering and
// sorting.
struct PivotRead {
  json row;
  std::string nearest;
  double distance = 0;  // fraction of the price
  bool breakout = false;
  bool breakdown = false;
};

// Measures the price against the levels. A non-empty onlyLevel narrows the nearest-level search to
// that one, while breakout and breakdown go by r1 and s1 regardless.
PivotRead pivotRead(const LevelStock& s, const std::map<std::string, double>& lv,
                    const std::string& onlyLevel) {
  PivotRead p;
  p.row = rowHead(s);
  json levels = json::object();
  for (const auto& [k, v] : lv) levels[k] = v;
  // A negative value marks that nothing has been measured yet, since a real distance may be 0.
  double best = -1;
  for (const auto& [k, v] : lv) {
    if (!onlyLevel.empty() && k != onlyLevel) continue;
    const double d = std::fabs(s.ltp - v) / s.ltp;
    // The strict comparison keeps the first of two equally near levels, and the map runs in key
    // order: pp, then r1 to r3, then s1 to s3.
    if (best < 0 || d < best) {
      best = d;
      p.nearest = k;
    }
  }
  p.distance = best < 0 ? 0 : best;
  // A price exactly on r1 is not a breakout. The count test comes first because at() throws on a
  // missing key.
  p.breakout = lv.count("r1") && s.ltp > lv.at("r1");
  p.breakdown = lv.count("s1") && s.ltp < lv.at("s1");
  p.row["levels"] = levels;
  p.row["nearestLevel"] = p.nearest;
  p.row["nearestLevelValue"] = p.nearest.empty() ? json(nullptr) : json(lv.at(p.nearest));
  p.row["distancePct"] = r4(p.distance);
  p.row["breakout"] = p.breakout;
  p.row["breakdown"] = p.breakdown;
  return p;
}

// --- Fibonacci ---------------------------------------------------------------------------------

const std::vector<double> kRetracements = {0.236, 0.382, 0.5, 0.618, 0.786};
// Ratios above 1 project past the end of the swing, whereas the retracement ratios stay between
// its high and its low.
const std::vector<double> kExtensions = {1.272, 1.618, 2.0, 2.618};

// Lookback in traded bars. "3M" has no line of its own and takes the final 63.
int lookbackBars(const std::string& key) {
  if (key == "1M") return 21;
  if (key == "6M") return 126;
  if (key == "1Y") return 250;
  return 63;
}

std::string ratioLabel(double r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", r * 100);
  std::string t = buf;
  // Drops a zero decimal: "50.0%" has its ".0" erased and reads "50%", while "23.6%" stays. The
  // length test keeps the position from going below zero.
  if (t.size() > 3 && t.compare(t.size() - 3, 3, ".0%") == 0) t.erase(t.size() - 3, 2);
  return t;
}

// The highest high and lowest low of the lookback, with the direction given by which came first.
// swingOf returns one only when high > low > 0.
struct Swing {
  double high = 0, low = 0;
  bool up = true;  // the low came first
  double sizePct = 0;
  int64_t highDay = 0, lowDay = 0;
  int64_t bars = 0;  // sessions from the swing's start to its end
};

std::optional<Swing> swingOf(const LevelStock& s, int lookback) {
  if (s.bars.size() < 10) return std::nullopt;
  // Takes the last `lookback` bars, or all of them when there are fewer, which also keeps the
  // unsigned subtraction from wrapping.
  const size_t from = s.bars.size() > static_cast<size_t>(lookback) ? s.bars.size() - lookback : 0;
  size_t hi = from, lo = from;
  for (size_t i = from; i < s.bars.size(); ++i) {
    // Strict comparisons keep the earliest bar when a high or low repeats, and that choice decides
    // the dates and can decide the direction.
    if (s.bars[i].high > s.bars[hi].high) hi = i;
    if (s.bars[i].low < s.bars[lo].low) lo = i;
  }
  Swing w{s.bars[hi].high,
          s.bars[lo].low,
          lo <= hi,
          0,
          s.bars[hi].day,
          s.bars[lo].day,
          static_cast<int64_t>(hi > lo ? hi - lo : lo - hi)};
  // Guards the division below and drops a flat stretch, which has no range to split into levels.
  if (w.low <= 0 || w.high <= w.low) return std::nullopt;
  // Measured from the low in either direction: a swing between 100 and 120 is 20 percent, also
  // when it fell.
  w.sizePct = (w.high - w.low) / w.low * 100;
  return w;
}

// Retracements count back from the end of the swing, extensions forward from its start. For an up
// swing from 100 to 150, 0.382 gives 150 - 19.1 = 130.9 and extension 1.272 gives 100 + 63.6 =
// 163.6. For a down swing the same ratios give 119.1 and 86.4.
double fibPrice(const Swing& w, double ratio, bool extension) {
  const double range = w.high - w.low;
  if (extension) return w.up ? w.low + ratio * range : w.high - ratio * range;
  return w.up ? w.high - ratio * range : w.low + ratio * range;
}

json fibHead(const LevelStock& s, const Swing& w) {
  json row = rowHead(s);
  row["trend"] = w.up ? "up" : "down";
  row["swingHigh"] = r2(w.high);
  row["swingLow"] = r2(w.low);
  row["swingSizePct"] = r2(w.sizePct);
  row["swingHighDate"] = dateText(w.highDay);
  row["swingLowDate"] = dateText(w.lowDay);
  row["swingBars"] = w.bars;
  return row;
}

// --- Support and resistance --------------------------------------------------------------------

struct Cluster {
  double low = 0, high = 0;
  int touches = 0;
  int64_t lastTouch = 0;
  double mid() const { return (low + high) / 2; }
};

// The tuning of the support and resistance search. Strength counts bars on each side, clusterWidth
// is a percent and lookbackDays are calendar days.
struct SrParams {
  int minTouches = 2;
  int strength = 3;
  double clusterWidth = 2.5;
  int lookbackDays = 365;
};

// Swing highs and lows (a bar above or below `strength` bars on each side) within the lookback,
// grouped into bands no wider than clusterWidth percent.
std::vector<Cluster> clustersOf(const LevelStock& s, const SrParams& p) {
  std::vector<std::pair<double, int64_t>> points;
  // The lookback ends at the stock's last bar and not at today, so a past `asOf` or a stock that
  // stopped trading still gets a full window.
  const int64_t first = s.bars.empty() ? 0 : s.bars.back().day - p.lookbackDays;
  const int k = p.strength;
  // A point needs `strength` bars on both sides, so the newest bars can't be swing points yet.
  // With strength 3 the last three are left out.
  for (int i = k; i + k < static_cast<int>(s.bars.size()); ++i) {
    // Only the point itself must lie in the lookback; the bars it is compared with may be older.
    if (s.bars[static_cast<size_t>(i)].day < first) continue;
    bool top = true, bottom = true;
    for (int j = i - k; j <= i + k; ++j) {
      if (j == i) continue;
      // Equal neighbours don't disqualify a bar, so a flat top adds one touch for each of its bars
      // with enough room around it. One bar may also be both top and bottom and then adds two
      // points.
      top &= s.bars[static_cast<size_t>(j)].high <= s.bars[static_cast<size_t>(i)].high;
      bottom &= s.bars[static_cast<size_t>(j)].low >= s.bars[static_cast<size_t>(i)].low;
    }
    if (top)
      points.push_back({s.bars[static_cast<size_t>(i)].high, s.bars[static_cast<size_t>(i)].day});
    if (bottom)
      points.push_back({s.bars[static_cast<size_t>(i)].low, s.bars[static_cast<size_t>(i)].day});
  }
  // Ascending price order is what lets the loop below look only at the newest band, and it leaves
  // the bands sorted and apart from each other.
  std::sort(points.begin(), points.end());
  std::vector<Cluster> out;
  for (const auto& [price, day] : points) {
    // The width is measured from the band's lowest price, so a chain of close points can't stretch
    // it. With 2.5 percent, a band starting at 100 takes 101 and 102.4, while 102.6 opens a new
    // one.
    if (!out.empty() && price <= out.back().low * (1 + p.clusterWidth / 100)) {
      Cluster& c = out.back();
      c.high = price;
      ++c.touches;
      c.lastTouch = std::max(c.lastTouch, day);
    } else {
      out.push_back({price, price, 1, day});
    }
  }
  // Removed only once all points are placed, since a band starts with a single touch. erase_if
  // keeps the ascending order, which srRead depends on.
  std::erase_if(out, [&](const Cluster& c) { return c.touches < p.minTouches; });
  return out;
}

// The distance in percent from the price to the nearest edge of the band; 0 inside it.
double bandDistance(double ltp, const Cluster& c) {
  if (ltp >= c.low && ltp <= c.high) return 0;
  // With a price of 100, a band of 102 to 104 is 2 percent away, and so is one of 95 to 98.
  return std::min(std::fabs(ltp - c.low), std::fabs(ltp - c.high)) / ltp * 100;
}

json zoneJson(double ltp, const Cluster& c) {
  return {{"low", r2(c.low)},
          {"high", r2(c.high)},
          {"touches", c.touches},
          {"distancePct", r2(bandDistance(ltp, c))},
          {"lastTouch", dateText(c.lastTouch)}};
}

// What one stock's bands look like from its price, plus the yearly extremes that srRow and the
// ladder use as anchors.
struct SrRead {
  std::optional<Cluster> support, resistance;
  std::vector<Cluster> supports, resistances;  // nearest first
  double high52 = 0, low52 = 0;
};

// Splits the bands at the price. It reads the bars without an emptiness check, so callers must
// ensure there is at least one; both ask for 30.
SrRead srRead(const LevelStock& s, const SrParams& p) {
  SrRead r;
  // The middle of a band decides its side, so a price inside the band still gets one. A middle
  // exactly at the price counts as support.
  for (const Cluster& c : clustersOf(s, p)) {
    (c.mid() <= s.ltp ? r.supports : r.resistances).push_back(c);
  }
  // The bands arrive in ascending order: resistances already start with the nearest, supports
  // start with the farthest and need turning round.
  std::reverse(r.supports.begin(), r.supports.end());
  if (!r.supports.empty()) r.support = r.supports.front();
  if (!r.resistances.empty()) r.resistance = r.resistances.front();
  // A year is taken as the last 250 traded bars, whatever lookbackDays says.
  const size_t from = s.bars.size() > 250 ? s.bars.size() - 250 : 0;
  // Starts from a real bar, because a minimum started at 0 would stay 0.
  r.low52 = s.bars[from].low;
  for (size_t i = from; i < s.bars.size(); ++i) {
    r.high52 = std::max(r.high52, s.bars[i].high);
    r.low52 = std::min(r.low52, s.bars[i].low);
  }
  return r;
}

}  // namespace

// Answers all the level routes. The first match is the scanner, the second the action and the
// third the symbol. Whatever is neither "list" nor "scan" is treated as a symbol request. The
// response is written only at the end, so an HttpError thrown on the way leaves it untouched.
void Backend::levels(const Request& req, Response& res) const {
  const std::string kind = req.matches[1];
  const std::string what = req.matches[2];
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  json body;
  // The live scanner has no list or symbol form, so the branches below may assume that live means
  // a scan.
  if (kind == "pivot/live" && what != "scan") throw HttpError{404, "Not found"};

  if (kind == "pivot" || kind == "pivot/live") {
    const bool live = kind == "pivot/live";
    if (what == "list") {
      body = {{"timeframes", {"1D", "1W", "1M"}},
              {"methods", {"STD", "FIB", "CAM", "WDI", "DM"}},
              {"levelKeys", {"r3", "r2", "r1", "pp", "s1", "s2", "s3"}},
              {"signals", {"near", "breakout", "breakdown"}},
              {"sectors", sectorsJson(data)},
              {"defaults",
               {{"method", "STD"}, {"timeframe", "1M"}, {"proximity", 0.01}, {"limit", 50}}}};
    } else {
      const std::string method =
          oneOf(req, "method", "STD", {"STD", "FIB", "CAM", "WDI", "DM"}, "invalid_method");
      // Live scans are fixed to the one-day period, and a timeframe sent along is not read.
      const std::string timeframe =
          live ? "1D" : oneOf(req, "timeframe", "1W", {"1D", "1W", "1M"}, "invalid_timeframe");
      if (what == "scan") {
        const std::string signal = textParam(req, "signal", "");
        if (!signal.empty() && signal != "near" && signal != "breakout" && signal != "breakdown") {
          throw HttpError{400, "invalid_signal"};
        }
        const std::string level = textParam(req, "level", "");
        if (!level.empty() && std::find(std::begin(kPivotKeys), std::end(kPivotKeys), level) ==
                                  std::end(kPivotKeys)) {
          throw HttpError{400, "invalid_level"};
        }
        const double proximity = numberParam(req, "proximity", 0.01, 0.0001, 0.2);
        const Common c = commonParams(req, data, {"distance", "symbol", "ltp"}, "distance", "asc");
        std::vector<json> rows;
        int64_t day = 0, basedOn = 0;
        // Two bars are the least a one-day pivot needs. For longer periods pivotLevels returns
        // nothing when the history is too short, and the stock is skipped.
        for (const LevelStock& s : stocksOf(view, c.sector, 0, 2)) {
          const auto lv = pivotLevels(s, method, timeframe);
          // Not every method yields all seven levels, so a requested level may be missing for the
          // chosen method.
          if (!lv || (!level.empty() && !lv->count(level))) continue;
          PivotRead p = pivotRead(s, *lv, level);
          // Both sides are fractions of the price: the default of 0.01 keeps a price of 100 when
          // the level lies between 99 and 101.
          const bool near = p.distance <= proximity;
          p.row["near"] = near;
          // Without a signal any of the three conditions is enough to keep the row.
          const bool keep = signal.empty()         ? near || p.breakout || p.breakdown
                            : signal == "near"     ? near
                            : signal == "breakout" ? p.breakout
                                                   : p.breakdown;
          // A requested level adds a condition of its own: even a breakout is dropped unless the
          // price is near that level.
          if (!keep || (!level.empty() && !near)) continue;
          // A crossing outranks nearness, so a scan for "near" can return rows labelled "breakout"
          // or "breakdown".
          p.row["signal"] = p.breakout ? "breakout" : p.breakdown ? "breakdown" : "near";
          // A temporary sort key. distancePct is rounded to four decimals and would make ties of
          // distances that differ; the key is erased once the reply is sorted.
          p.row["distance"] = p.distance;
          day = std::max(day, s.bars.back().day);
          // The session before the latest one, which is the one a one-day pivot is computed from.
          // The index is valid because stocksOf was asked for at least 2 bars.
          basedOn = std::max(basedOn, s.bars[s.bars.size() - 2].day);
          rows.push_back(std::move(p.row));
        }
        body = scanReply(std::move(rows), c, c.sort, day);
        for (json& r : body["results"]) r.erase("distance");
        body["meta"]["method"] = method;
        if (!live) body["meta"]["timeframe"] = timeframe;
        if (live) {
          body["live"] = true;
          body["fetchedAt"] = nepalTimestamp(view.session().nowUtc);
          body["basedOn"] = basedOn ? json(dateText(basedOn)) : json(nullptr);
        }
      } else {
        const size_t company = companyOfSymbol(data, req.matches[3]);
        const LevelStock s = levelStockOf(view, company, 0);
        const auto lv = pivotLevels(s, method, timeframe);
        if (!lv) throw HttpError{404, "No pivot levels for " + s.c->symbol};
        // An empty level compares the price with all levels, and no nearness is required for a
        // single stock.
        PivotRead p = pivotRead(s, *lv, "");
        body = std::move(p.row);
        body["method"] = method;
        body["timeframe"] = timeframe;
      }
    }
  } else if (kind == "capitalization") {
    // The limits are inclusive: 60 million shares at 100 make 6e9, which is "mid", and exactly
    // 25e9 is "high".
    auto tierOf = [](double cap) { return cap >= 25e9 ? "high" : cap >= 5e9 ? "mid" : "low"; };
    // Shared by the list counts, the scan and the single stock, so a stock falls in the same tier
    // in all three. The tier is chosen from the unrounded value.
    auto capRow = [&](const LevelStock& s) {
      json row = rowHead(s);
      const double cap = s.c->listedShares * s.ltp;
      row["marketCap"] = std::round(cap);
      row["floatMarketCap"] = std::round(s.c->publicShares * s.ltp);
      row["listedShares"] = s.c->listedShares;
      row["floatedShares"] = s.c->publicShares;
      row["tier"] = tierOf(cap);
      return row;
    };
    if (what == "list") {
      // All three tiers are entered at zero first, and the counts come from the same rows the scan
      // builds.
      std::map<std::string, int> counts{{"high", 0}, {"mid", 0}, {"low", 0}};
      for (const LevelStock& s : stocksOf(view, "", 0, 1))
        ++counts[capRow(s)["tier"].get<std::string>()];
      body = {{"tiers", {"high", "mid", "low"}},
              {"tierSummary",
               {{{"tier", "high"}, {"count", counts["high"]}},
                {{"tier", "mid"}, {"count", counts["mid"]}},
                {{"tier", "low"}, {"count", counts["low"]}}}},
              {"sorts", {"marketCap", "floatMarketCap", "listedShares"}},
              {"sectors", sectorsJson(data)},
              {"defaults", {{"sort", "marketCap"}, {"direction", "desc"}, {"limit", 50}}}};
    } else if (what == "scan") {
      std::set<std::string> tiers;
      std::string list = textParam(req, "tiers", "high,mid,low");
      // The `<=` makes the loop run once more for an empty last item, so "high," and an empty list
      // are refused as invalid_tiers instead of being ignored.
      for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        const std::string t = list.substr(at, comma - at);
        if (t != "high" && t != "mid" && t != "low") throw HttpError{400, "invalid_tiers"};
        // A set, so naming a tier twice has no effect.
        tiers.insert(t);
        at = comma + 1;
      }
      const Common c = commonParams(
          req, data, {"marketCap", "floatMarketCap", "listedShares", "floatedShares", "ltp"},
          "marketCap", "desc");
      std::vector<json> rows;
      int64_t day = 0;
      for (const LevelStock& s : stocksOf(view, c.sector, 0, 1)) {
        json row = capRow(s);
        if (!tiers.count(row["tier"].get<std::string>())) continue;
        day = std::max(day, s.bars.back().day);
        rows.push_back(std::move(row));
      }
      body = scanReply(std::move(rows), c, c.sort, day);
    } else {
      const LevelStock s = levelStockOf(view, companyOfSymbol(data, req.matches[3]), 0);
      body = capRow(s);
    }
  } else if (kind == "fibonacci") {
    if (what == "list") {
      body = {{"modes", {"retracement", "extension"}},
              {"levels", {{"retracement", kRetracements}, {"extension", kExtensions}}},
              {"tolerances", {0.005, 0.01, 0.02}},
              {"swingSizes",
               {{{"key", "all"}, {"label", "Any size"}},
                {{"key", "min10"}, {"label", "10% or more"}},
                {{"key", "min20"}, {"label", "20% or more"}},
                {{"key", "min30"}, {"label", "30% or more"}}}},
              {"lookbacks",
               {{{"key", "1M"}, {"label", "1 month"}},
                {{"key", "3M"}, {"label", "3 months"}},
                {{"key", "6M"}, {"label", "6 months"}},
                {{"key", "1Y"}, {"label", "1 year"}}}},
              {"sorts", {"distance", "symbol", "swingSize"}},
              {"sectors", sectorsJson(data)},
              {"defaults",
               {{"mode", "retracement"},
                {"tolerance", 0.005},
                {"swingSize", "all"},
                {"lookback", "3M"},
                {"sort", "distance"},
                {"direction", "asc"},
                {"limit", 50}}}};
    } else {
      const std::string lookback =
          oneOf(req, "lookback", "3M", {"1M", "3M", "6M", "1Y"}, "invalid_lookback");
      if (what == "scan") {
        const std::string mode =
            oneOf(req, "mode", "retracement", {"retracement", "extension"}, "invalid_mode");
        const bool extension = mode == "extension";
        const std::vector<double>& offered = extension ? kExtensions : kRetracements;
        std::vector<double> chosen;
        const std::string list = textParam(req, "levels", "");
        // An empty list skips the loop and later means all ratios of the mode, but an empty item
        // inside a list, as in "0.5,", is an error.
        for (size_t at = 0; !list.empty() && at <= list.size();) {
          const size_t comma = std::min(list.find(',', at), list.size());
          const std::string t = list.substr(at, comma - at);
          double r = 0;
          auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), r);
          // Matched with a tiny tolerance, since a parsed decimal need not be compared bit for
          // bit.
          auto it = std::find_if(offered.begin(), offered.end(),
                                 [&](double o) { return std::fabs(o - r) < 1e-9; });
          if (ec != std::errc() || end != t.data() + t.size() || it == offered.end()) {
            throw HttpError{400, "invalid_levels"};
          }
          // The offered value is stored, not the parsed one, so the ratios used as keys in
          // `counts` match exactly.
          chosen.push_back(*it);
          at = comma + 1;
        }
        if (chosen.empty()) chosen = offered;
        const double tolerance = numberParam(req, "tolerance", 0.005, 0.0001, 0.1);
        const std::string swingSize =
            oneOf(req, "swingSize", "all", {"all", "min10", "min20", "min30"}, "invalid_swingSize");
        // The percent is read from the name itself: "min20" loses its first three characters and
        // gives 20. A new size must keep that form.
        const double leastSwing = swingSize == "all" ? 0 : std::stod(swingSize.substr(3));
        const int64_t asOf = dayParam(req);
        const Common c =
            commonParams(req, data, {"distance", "symbol", "swingSize"}, "distance", "asc");
        std::vector<json> rows;
        std::map<double, int> counts;
        int64_t day = 0;
        // Ten bars is also the least swingOf accepts.
        for (const LevelStock& s : stocksOf(view, c.sector, asOf, 10)) {
          const auto w = swingOf(s, lookbackBars(lookback));
          if (!w || w->sizePct < leastSwing) continue;
          double best = -1, at = 0, price = 0;
          for (double r : chosen) {
            const double p = fibPrice(*w, r, extension);
            const double d = std::fabs(s.ltp - p) / s.ltp;
            if (best < 0 || d < best) best = d, at = r, price = p;
          }
          // `best` and the tolerance are fractions, so 0.005 allows half a percent; only the row
          // turns it into a percent.
          if (best < 0 || best > tolerance) continue;
          json row = fibHead(s, *w);
          row["nearestLevel"] = at;
          row["nearestLevelLabel"] = ratioLabel(at);
          row["nearestLevelPrice"] = r2(price);
          row["distancePct"] = r2(best * 100);
          // Counted under its nearest ratio only, and before the limit is applied, so the counts
          // add up to the total of matches and not to the rows returned.
          ++counts[at];
          day = std::max(day, s.bars.back().day);
          rows.push_back(std::move(row));
        }
        // The public sort names differ from the row fields, so they are translated here. Sorting
        // by distance uses the rounded percent, and ties keep the symbol order of the scan.
        const std::string field = c.sort == "swingSize" ? "swingSizePct"
                                  : c.sort == "symbol"  ? "symbol"
                                                        : "distancePct";
        body = scanReply(std::move(rows), c, field, day);
        json levelCounts = json::array();
        for (double r : chosen) {
          levelCounts.push_back({{"ratio", r}, {"label", ratioLabel(r)}, {"count", counts[r]}});
        }
        body["levelCounts"] = levelCounts;
        body["meta"]["mode"] = mode;
      } else {
        const LevelStock s = levelStockOf(view, companyOfSymbol(data, req.matches[3]), 0);
        const auto w = swingOf(s, lookbackBars(lookback));
        if (!w) throw HttpError{404, "No Fibonacci levels for " + s.c->symbol};
        body = fibHead(s, *w);
        json levels = json::array();
        double best = -1;
        std::string nearest;
        // 0 and 1 add the two ends of the swing: for an up swing, 0 is its high and 1 its low.
        std::vector<double> ratios = {0.0};
        ratios.insert(ratios.end(), kRetracements.begin(), kRetracements.end());
        ratios.push_back(1.0);
        for (double r : ratios) {
          const double p = fibPrice(*w, r, false);
          levels.push_back({{"ratio", r}, {"label", ratioLabel(r)}, {"price", r2(p)}});
          const double d = std::fabs(s.ltp - p) / s.ltp * 100;
          // No tolerance applies here, so a single stock is given its nearest level however far
          // away it is.
          if (best < 0 || d < best) best = d, nearest = ratioLabel(r);
        }
        body["levels"] = levels;
        body["nearestLevelLabel"] = nearest;
        body["distancePct"] = r2(best);
        body["lookback"] = lookback;
      }
    }
  } else {  // sr
    if (what == "list") {
      body = {{"types", {"support", "resistance"}},
              {"sorts", {"distance", "touches", "symbol"}},
              {"sectors", sectorsJson(data)},
              {"defaults",
               {{"proximity", 0.02},
                {"minTouches", 2},
                {"strength", 3},
                {"clusterWidth", 2.5},
                {"nearMinPct", 1.0},
                {"nearMaxPct", 2.0},
                {"lookbackDays", 365},
                {"sort", "distance"},
                {"direction", "asc"},
                {"limit", 50}}}};
    } else {
      SrParams p;
      p.minTouches = wholeParam(req, "minTouches", 2, 1, 20);
      p.strength = wholeParam(req, "strength", 3, 1, 20);
      p.clusterWidth = numberParam(req, "clusterWidth", 2.5, 0.1, 20);
      p.lookbackDays = wholeParam(req, "lookbackDays", 365, 30, 1825);
      // Builds the row for one side. The zones found are both included, while `type` decides which
      // one supplies level, touches and distance; an empty type picks the closer.
      auto srRow = [&](const LevelStock& s, const SrRead& r, const std::string& type) {
        json row = rowHead(s);
        if (r.support) row["supportZone"] = zoneJson(s.ltp, *r.support);
        if (r.resistance) row["resistanceZone"] = zoneJson(s.ltp, *r.resistance);
        std::optional<Cluster> chosen = type == "support" ? r.support : r.resistance;
        std::string kindText = type;
        if (type.empty()) {
          // A tie goes to support. Without any band `kindText` also ends up as support, which
          // leads to the 52-week low below.
          const bool supportCloser =
              r.support && (!r.resistance ||
                            bandDistance(s.ltp, *r.support) <= bandDistance(s.ltp, *r.resistance));
          kindText = supportCloser || !r.resistance ? "support" : "resistance";
          chosen = kindText == "support" ? r.support : r.resistance;
        }
        row["kind"] = kindText;
        // A fixed type whose side has no band falls to the anchor even if the other side has one.
        if (chosen) {
          row["origin"] = "cluster";
          row["level"] = r2(chosen->mid());
          row["touches"] = chosen->touches;
          row["distancePct"] = r2(bandDistance(s.ltp, *chosen));
        } else {
          // No repeated band on that side: the 52-week extreme stands in.
          const bool support = kindText == "support";
          const double level = support ? r.low52 : r.high52;
          row["origin"] = "anchor";
          row["anchorType"] = support ? "week52Low" : "week52High";
          row["level"] = r2(level);
          row["touches"] = 1;
          row["distancePct"] = r2(std::fabs(s.ltp - level) / s.ltp * 100);
        }
        return row;
      };
      if (what == "scan") {
        const std::string typeText = textParam(req, "type", "");
        if (!typeText.empty() && typeText != "support" && typeText != "resistance") {
          throw HttpError{400, "invalid_type"};
        }
        const double proximity = numberParam(req, "proximity", 0.02, 0.0001, 0.5);
        const double nearMin = numberParam(req, "nearMinPct", 1.0, 0, 50);
        const double nearMax = numberParam(req, "nearMaxPct", 2.0, 0, 50);
        // Checked after both are read, since each value may be in range and still leave an empty
        // band.
        if (nearMin > nearMax) throw HttpError{400, "invalid_nearMinPct"};
        const int64_t asOf = dayParam(req);
        const Common c =
            commonParams(req, data, {"distance", "touches", "symbol"}, "distance", "asc");
        std::vector<json> rows;
        int64_t day = 0;
        for (const LevelStock& s : stocksOf(view, c.sector, asOf, 30)) {
          const SrRead r = srRead(s, p);
          json row = srRow(s, r, typeText);
          // The distance as shown, rounded to two decimals and in percent, is what the filter
          // tests.
          const double d = row["distancePct"].get<double>();
          // Inside the proximity, or within the near band.
          if (d > proximity * 100 && (d < nearMin || d > nearMax)) continue;
          // Tells only whether the row lies in the near band, so a row kept for its proximity
          // alone, at 0.3 percent, has it false.
          row["near"] = d >= nearMin && d <= nearMax;
          day = std::max(day, s.bars.back().day);
          rows.push_back(std::move(row));
        }
        const std::string field = c.sort == "touches"  ? "touches"
                                  : c.sort == "symbol" ? "symbol"
                                                       : "distancePct";
        body = scanReply(std::move(rows), c, field, day);
      } else {
        const LevelStock s = levelStockOf(view, companyOfSymbol(data, req.matches[3]), 0);
        // The single-stock path doesn't go through stocksOf, so the same minimum of 30 bars is
        // enforced here before srRead indexes them.
        if (s.bars.size() < 30) throw HttpError{404, "No levels for " + s.c->symbol};
        const SrRead r = srRead(s, p);
        body = srRow(s, r, "");
        // The ladder's distances are fractions of the price, as the sheet reads them.
        json ladder = json::array();
        const size_t n = 3;
        // Counts down so that the farthest of the three nearest resistances comes first: the
        // ladder runs from the highest price to the lowest. The decrement inside the condition
        // lets an unsigned index stop at 0.
        for (size_t i = std::min(n, r.resistances.size()); i-- > 0;) {
          const Cluster& c = r.resistances[i];
          ladder.push_back({{"kind", "resistance"},
                            {"price", r2(c.mid())},
                            {"touches", c.touches},
                            {"origin", "cluster"},
                            {"distancePct", r4(bandDistance(s.ltp, c) / 100)}});
        }
        // Supports are stored nearest first, which is already the downward order.
        for (size_t i = 0; i < std::min(n, r.supports.size()); ++i) {
          const Cluster& c = r.supports[i];
          ladder.push_back({{"kind", "support"},
                            {"price", r2(c.mid())},
                            {"touches", c.touches},
                            {"origin", "cluster"},
                            {"distancePct", r4(bandDistance(s.ltp, c) / 100)}});
        }
        // The yearly high and low frame the ladder at its top and bottom, so it has two rungs even
        // without a band and at most eight. The explicit json makes this one object instead of a
        // list of separate elements to insert.
        ladder.insert(ladder.begin(),
                      json{{"kind", "resistance"},
                           {"price", r2(r.high52)},
                           {"touches", 1},
                           {"origin", "anchor"},
                           {"anchorType", "week52High"},
                           {"distancePct", r4(std::fabs(r.high52 - s.ltp) / s.ltp)}});
        ladder.push_back({{"kind", "support"},
                          {"price", r2(r.low52)},
                          {"touches", 1},
                          {"origin", "anchor"},
                          {"anchorType", "week52Low"},
                          {"distancePct", r4(std::fabs(s.ltp - r.low52) / s.ltp)}});
        body["ladder"] = ladder;
      }
    }
  }
  res.status = 200;
  res.set_content(body.dump(), "application/json");
}

}  // namespace veltaro::backend
