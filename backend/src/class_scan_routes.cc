// GET /api/{consolidation,channel,strong-trend,trend}/{list,scan}: the class scanners of the
// sample market, worked out from each stock's session bars with the same boxes, channels and
// swings the per-stock signals reply carries (the default queries read exactly those). A scan
// of a day without trading answers for the session before it and says so ("requestedDate"
// beside "date").
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "indicators.h"
#include "request_parsing.h"
#include "server.h"

namespace veltaro::backend {

namespace {

using json = nlohmann::json;

// Rounds to two decimals, halves away from zero: 12.346 becomes 12.35.
double r2(double v) {
  return std::round(v * 100) / 100;
}

// An absent parameter and an empty one look the same here; callers that must tell them apart ask
// has_param first.
std::string param(const httplib::Request& req, const char* name) {
  return req.has_param(name) ? req.get_param_value(name) : std::string();
}

double realParam(const httplib::Request& req, const char* name, double fallback, double min,
                 double max) {
  if (!req.has_param(name)) return fallback;
  const std::string text = param(req, name);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The end check refuses trailing text such as "5x". strtod also reads "nan" and "inf", and NaN
  // would slip through both range comparisons, so isfinite has to stand beside them. Both bounds
  // are allowed values, and an empty value is an error, not the fallback.
  if (text.empty() || *end != '\0' || !std::isfinite(v) || v < min || v > max) {
    throw HttpError{400, std::string("invalid_") + name};
  }
  return v;
}

int64_t dayOfText(const std::string& text) {
  int y = 0;
  unsigned m = 0, d = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3 || m < 1 ||
      m > 12 || d < 1 || d > 31) {
    throw HttpError{400, "invalid_date"};
  }
  // Counts days from 1970-01-01, so 1970-01-31 gives 30; this is compared directly with the bars'
  // day numbers.
  return std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}}
      .time_since_epoch()
      .count();
}

// Lowercases letters and digits and turns each run of other characters into one hyphen, with none
// at either end: "Hotels & Tourism" gives "hotels-tourism". The casts to unsigned char matter
// because isalnum and tolower are undefined for negative values.
std::string slugOf(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

// One stock's traded bars up to the asked day.
struct ScanStock {
  // Points into the market data's company list, so the data must outlive the scan.
  const Company* c = nullptr;
  std::vector<DayBar> bars;
  // The last kept bar's change against the close before it, in per cent; stays 0 when that
  // previous close isn't positive.
  double changePct = 0;
};

// The scan's common part: the sector and day asked for, each stock's bars, the sort and its
// direction, the limit.
struct ClassScan {
  std::string sector;  // a sector name; empty for all
  // Unset means that the bars run to the view's last session.
  std::optional<int64_t> lastDay;
  // Stays at INT64_MIN when no stock is kept, which datedReply turns into a null date.
  int64_t scannedDay = INT64_MIN;
  std::vector<ScanStock> stocks;
  std::string sort, direction;
  // Both apply to each class's list separately, so a reply can hold up to `limit` rows per class.
  int64_t limit = 50, offset = 0;
};

ClassScan readScan(const MarketView& view, const MarketData& data, const httplib::Request& req,
                   std::initializer_list<const char*> sorts, const char* defaultSort,
                   const char* defaultDirection) {
  ClassScan s;
  s.sort = req.has_param("sort") ? param(req, "sort") : defaultSort;
  // The default goes through the same check, so a caller's defaultSort must be among its sorts.
  if (std::find(sorts.begin(), sorts.end(), s.sort) == sorts.end()) {
    throw HttpError{400, "invalid_sort"};
  }
  s.direction = req.has_param("direction") ? param(req, "direction") : defaultDirection;
  if (s.direction != "asc" && s.direction != "desc") throw HttpError{400, "invalid_direction"};
  s.limit = intParam(req, "limit", 50, 1, 1000);
  // The wider bound given to intParam lets 201 to 1000 reach this line, where they get the error
  // named after the parameter.
  if (s.limit > 200) throw HttpError{400, "invalid_limit"};
  s.offset = intParam(req, "offset", 0, 0, 100000);
  if (req.has_param("sector") && !param(req, "sector").empty()) {
    // The request carries a slug, while the scan keeps the full sector name, which is what the
    // companies are compared with below. A slug that no company's sector matches is an error, not
    // an empty scan.
    const std::string slug = param(req, "sector");
    for (const Company& c : data.companies) {
      if (slugOf(c.sectorName) == slug) s.sector = c.sectorName;
    }
    if (s.sector.empty()) throw HttpError{400, "invalid_sector"};
  }
  if (req.has_param("date")) s.lastDay = dayOfText(param(req, "date"));
  for (size_t i = 0; i < data.companies.size(); ++i) {
    ScanStock st;
    st.c = &data.companies[i];
    if (!s.sector.empty() && st.c->sectorName != s.sector) continue;
    double prevClose = 0;
    for (int k = 0; k < data.sessions; ++k) {
      const DatedBar d = view.stockBar(i, k);
      // Stopping here instead of skipping relies on the sessions coming in date order.
      if (s.lastDay && d.day > *s.lastDay) break;
      // Sessions without a trade leave no bar, so the windows counted in bars further down are
      // counts of traded sessions. Setting prevClose only after this test keeps it paired with the
      // last kept bar.
      if (d.bar.trades == 0) continue;
      st.bars.push_back({d.day, d.bar.open, d.bar.high, d.bar.low, d.bar.close, d.bar.volume});
      prevClose = d.previousClose;
    }
    // Stocks with fewer than 30 traded sessions are left out of every class. It also means that
    // the scans can call bars.back() without a check.
    if (st.bars.size() < 30) continue;
    if (prevClose > 0) st.changePct = r2((st.bars.back().close - prevClose) / prevClose * 100);
    // The reply's date is the latest last bar among the kept stocks. A stock that didn't trade
    // that day stays in with its own older bar.
    s.scannedDay = std::max(s.scannedDay, st.bars.back().day);
    s.stocks.push_back(std::move(st));
  }
  return s;
}

// The rows of each class in the asked order, cut to the limit, with the counts before the cut.
json classLists(std::map<std::string, std::vector<json>>& byClass, const ClassScan& s,
                const std::vector<std::string>& classes,
                const std::function<double(const json&)>& sortValue, json& counts) {
  json lists = json::object();
  for (const std::string& key : classes) {
    // Indexing creates an empty entry for a class without rows, so each listed class gets a count
    // of 0 and an empty list instead of a missing key.
    std::vector<json>& rows = byClass[key];
    counts[key] = rows.size();
    // Rows arrive in company order and the sort is stable, so ties keep that order. Both
    // directions use a strict comparison; reversing an ascending list would turn the ties round as
    // well.
    std::stable_sort(rows.begin(), rows.end(), [&](const json& a, const json& b) {
      return s.direction == "asc" ? sortValue(a) < sortValue(b) : sortValue(a) > sortValue(b);
    });
    json list = json::array();
    // With 120 rows, offset 50 and limit 50, rows 50 to 99 are sent; an offset past the end gives
    // an empty list while the count still says 120.
    for (size_t i = static_cast<size_t>(s.offset);
         i < rows.size() && list.size() < static_cast<size_t>(s.limit); ++i) {
      list.push_back(rows[i]);
    }
    lists[key] = std::move(list);
  }
  return lists;
}

json sectorsOf(const MarketData& data) {
  // The set removes repeats and puts the names in order.
  std::set<std::string> names;
  for (const Company& c : data.companies) names.insert(c.sectorName);
  json out = json::array();
  for (const std::string& n : names) out.push_back({{"slug", slugOf(n)}, {"displayName", n}});
  return out;
}

json rowBase(const ScanStock& st) {
  return {{"symbol", st.c->symbol},
          {"companyName", st.c->companyName},
          {"sector", st.c->sectorName},
          {"ltp", st.bars.back().close},
          {"changePct", st.changePct}};
}

// Builds a whole new object, so it has to run before a scan adds its own keys to the body. The
// asked date is echoed even when it equals the scanned one, and is null when none was asked.
json datedReply(const ClassScan& s, const httplib::Request& req, const MarketView& view) {
  return {{"date", s.scannedDay == INT64_MIN ? json(nullptr) : json(dateText(s.scannedDay))},
          {"requestedDate", req.has_param("date") ? json(param(req, "date")) : json(nullptr)},
          {"generatedAt", view.asOfStamp()}};
}

// Consolidation: the box of the last `window` sessions, as the signals' box is drawn.
constexpr double kCoilWidthScale = 20.0;  // the box width, in per cent, that earns no width points
void consolidationScan(const ClassScan& s, const httplib::Request& req, json& body) {
  const int64_t window = intParam(req, "window", 20, 5, 120);
  const double maxWidth = realParam(req, "maxWidthPct", 15.0, 0.5, 100);
  const int64_t minQuiet = intParam(req, "minIndecisionBars", 3, 0, 120);
  std::map<std::string, std::vector<json>> byClass;
  std::map<std::string, std::array<int64_t, 3>> bySector;
  for (const ScanStock& st : s.stocks) {
    // A stock with a shorter history than the window is left out, not measured over a smaller box.
    if (st.bars.size() < static_cast<size_t>(window)) continue;
    const size_t from = st.bars.size() - static_cast<size_t>(window);
    // The starting values lie outside any real price, so the first bar replaces both.
    double top = 0, bottom = 1e18;
    int64_t quiet = 0;
    for (size_t i = from; i < st.bars.size(); ++i) {
      const DayBar& b = st.bars[i];
      top = std::max(top, b.high);
      bottom = std::min(bottom, b.low);
      const double range = b.high - b.low;
      // A bar is quiet when its body is at most 35 % of its range. With high 110, low 100, open
      // 103 and close 106 the body is 3 against a limit of 3.5, so it counts. A bar without a
      // range counts too.
      if (range <= 0 || std::fabs(b.close - b.open) <= range * 0.35) ++quiet;
    }
    // Rounded before the width is taken, so the width agrees with the range limits sent in the
    // row. A box from 100 to 110 is 10 % wide, measured from its bottom.
    top = r2(top);
    bottom = r2(bottom);
    const double width = r2((top - bottom) / bottom * 100);
    if (width > maxWidth || quiet < minQuiet) continue;
    // A box without height has no position to measure and is put at 50, in the middle band, which
    // also avoids dividing by zero. The clamp covers a close that rounding left just outside the
    // box.
    const double close = st.bars.back().close;
    const double pos =
        top > bottom ? std::clamp((close - bottom) / (top - bottom) * 100, 0.0, 100.0) : 50;
    // Uses the unrounded position, so 65.997 is sent as 66 but still belongs to the middle band.
    const std::string band = pos >= 66 ? "upperBand" : pos <= 33 ? "lowerBand" : "midBand";
    // Quiet bars are worth up to 40 points and a narrow box up to 45. A width of 8 % with 10 quiet
    // bars of 20 scores 100 - 18 - 20 = 62; a box at least 20 % wide without a quiet bar scores
    // 15.
    const double ratio = static_cast<double>(quiet) / static_cast<double>(window);
    // The score reads the box itself, not the filter: the same box scores the same under any
    // maxWidthPct, and a narrower box always scores higher (a box of 20 % or wider loses all
    // 45 width points).
    const int64_t score = std::clamp<int64_t>(
        std::llround(100 - std::min(width / kCoilWidthScale, 1.0) * 45 - (1 - ratio) * 40), 0,
        100);
    json row = rowBase(st);
    row.update({{"position", band},
                {"positionPct", r2(pos)},
                {"widthPct", width},
                {"lowerRange", bottom},
                {"upperRange", top},
                {"score", score},
                {"indecisionBars", quiet},
                {"indecisionRatio", r2(ratio)},
                {"distanceToBreakoutPct", r2((top - close) / close * 100)},
                {"distanceToBreakdownPct", r2((close - bottom) / close * 100)},
                {"fromDate", dateText(st.bars[from].day)},
                {"toDate", dateText(st.bars.back().day)}});
    // Holds the total, the lower band and the upper band; the middle band is what remains of the
    // total.
    auto& sec = bySector[st.c->sectorName];
    sec[0] += 1;
    sec[1] += band == "lowerBand";
    sec[2] += band == "upperBand";
    byClass[band].push_back(std::move(row));
  }
  const std::string sort = s.sort;
  json counts = json::object();
  json lists = classLists(
      byClass, s, {"lowerBand", "midBand", "upperBand"},
      [&](const json& r) {
        // Negated so that the default descending order puts the narrowest box first.
        if (sort == "width") return -r["widthPct"].get<double>();
        if (sort == "indecision") return r["indecisionRatio"].get<double>();
        if (sort == "position") return r["positionPct"].get<double>();
        return static_cast<double>(r["score"].get<int64_t>());
      },
      counts);
  // The class counts exist only once classLists has run, so the total has to follow it.
  counts["total"] = counts["lowerBand"].get<int64_t>() + counts["midBand"].get<int64_t>() +
                    counts["upperBand"].get<int64_t>();
  json sectors = json::array();
  for (const auto& [name, c] : bySector) {
    sectors.push_back(
        {{"sector", name}, {"total", c[0]}, {"lowerBand", c[1]}, {"upperBand", c[2]}});
  }
  body["counts"] = counts;
  body["lists"] = lists;
  body["bySector"] = sectors;
  body["params"] = {{"window", window}, {"maxWidthPct", maxWidth}, {"minIndecisionBars", minQuiet}};
}

// Parallel channel: the least-squares channel of the last `lookbackDays` (calendar) of closes,
// as the signals' channel over three months.
void channelScan(const ClassScan& s, const httplib::Request& req, json& body) {
  const double minFit = realParam(req, "minFit", 0.5, 0, 1);
  const int64_t lookback = intParam(req, "lookbackDays", 90, 30, 2000);
  intParam(req, "minSwingPct", 8, 0, 100);
  std::map<std::string, std::vector<json>> byClass;
  for (const ScanStock& st : s.stocks) {
    // The channel comes from the stock's full list of bars; the lookback below only chooses which
    // bars are measured against it.
    const json ch = signalsJson(st.c->symbol, st.bars)["channel"];
    if (!ch.is_object()) continue;
    // Turns calendar days into sessions at 63 for 90 days: 30 days give 21 sessions. The start
    // below is never more than 63 bars back.
    const size_t sessions =
        std::min(st.bars.size(), static_cast<size_t>(std::max<int64_t>(20, lookback * 63 / 90)));
    const size_t from = st.bars.size() - std::min<size_t>(sessions, 63);
    // The fit: the share of closes within the inner half of the channel.
    const double lo = ch["lower"].get<double>(), hi = ch["upper"].get<double>();
    const double mid = ch["middle"].get<double>();
    int inside = 0;
    for (size_t i = from; i < st.bars.size(); ++i) {
      // Every bar is held against the same flat levels. In a channel from 90 to 120 with its
      // middle at 105, closes from 95 to 115 count as inside.
      inside += std::fabs(st.bars[i].close - mid) <= (hi - lo) / 3;
    }
    const double fit = r2(static_cast<double>(inside) / static_cast<double>(st.bars.size() - from));
    if (fit < minFit) continue;
    const double close = st.bars.back().close;
    const double pos = hi > lo ? std::clamp((close - lo) / (hi - lo) * 100, 0.0, 100.0) : 50;
    const std::string band = pos >= 66   ? "upperChannel"
                             : pos <= 33 ? "lowerChannel"
                                         : "middleChannel";
    // A slope of exactly 0 is reported as ascending. The row carries the slope twice, rounded as
    // "trend" and unrounded as "slopePerBar".
    const double slope = ch["slopePerBar"].get<double>();
    int touches = 0;
    for (size_t i = from; i < st.bars.size(); ++i) {
      // A bar touches when it comes within a tenth of the channel's width of either edge, or goes
      // past it: a high from 117 or a low down to 93 for a channel from 90 to 120. A bar that
      // reaches both edges counts once.
      touches += st.bars[i].high >= hi - (hi - lo) * 0.1 || st.bars[i].low <= lo + (hi - lo) * 0.1;
    }
    json row = rowBase(st);
    row.update({{"band", band},
                {"fit", fit},
                {"trend", r2(slope)},
                {"channelType", slope >= 0 ? "ascending" : "descending"},
                {"touches", touches},
                {"positionPct", r2(pos)},
                {"upper", hi},
                {"middle", mid},
                {"lower", lo},
                {"fromDate", ch["fromDate"]},
                {"toDate", ch["toDate"]},
                {"slopePerBar", slope}});
    byClass[band].push_back(std::move(row));
  }
  const std::string sort = s.sort;
  json counts = json::object();
  body["lists"] = classLists(
      byClass, s, {"lowerChannel", "middleChannel", "upperChannel"},
      [&](const json& r) {
        if (sort == "fit") return r["fit"].get<double>();
        if (sort == "ltp") return r["ltp"].get<double>();
        if (sort == "change") return r["changePct"].get<double>();
        return r["positionPct"].get<double>();
      },
      counts);
  body["counts"] = counts;
  body["params"] = {{"minFit", minFit}, {"lookbackDays", lookback}};
}

// The consecutive rises (or falls) at the end of a list of pivot prices.
int64_t runAtEnd(const std::vector<double>& prices, bool rising) {
  int64_t n = 0;
  // Compares neighbours backwards from the last pair and stops at the first break; a list of one
  // price or none gives 0. Equal prices count as a rise and not as a fall, so 10, 12, 11, 11, 13
  // has a rising run of 2.
  for (size_t i = prices.size(); i-- > 1;) {
    if (rising ? prices[i] >= prices[i - 1] : prices[i] < prices[i - 1]) {
      ++n;
    } else {
      break;
    }
  }
  return n;
}

// Strong trend: runs of rising (falling) swing highs and lows over the lookback.
void strongScan(const ClassScan& s, const httplib::Request& req, json& body) {
  const int64_t strength = intParam(req, "strength", 3, 1, 10);
  const int64_t minSwings = intParam(req, "minSwings", 2, 1, 10);
  const int64_t lookback = intParam(req, "lookbackDays", 180, 30, 2000);
  const std::string proximity = param(req, "proximity");
  static const std::set<std::string> kKinds{"nearHH", "nearHL", "nearLL", "nearLH"};
  // Checked before the stocks, so an unknown kind fails even when no stock would have qualified.
  // Empty means no filter.
  if (!proximity.empty() && !kKinds.count(proximity)) throw HttpError{400, "invalid_proximity"};
  std::map<std::string, std::vector<json>> byClass;
  std::map<std::string, std::array<int64_t, 2>> bySector;
  for (const ScanStock& st : s.stocks) {
    // The same 63 sessions for 90 days as in the channel scan: 180 days give 126 sessions, or all
    // the bars when the stock has fewer.
    const size_t sessions = std::min(st.bars.size(), static_cast<size_t>(lookback * 63 / 90));
    const std::vector<DayBar> recent(st.bars.end() - static_cast<long>(sessions), st.bars.end());
    // The swings are positions in `recent`, not in the stock's full bars, so dates and prices
    // below must be read from `recent`.
    const auto highs = swings(recent, true, static_cast<size_t>(strength));
    const auto lows = swings(recent, false, static_cast<size_t>(strength));
    std::vector<double> hp, lp;
    for (size_t i : highs) hp.push_back(recent[i].high);
    for (size_t i : lows) lp.push_back(recent[i].low);
    const int64_t rh = runAtEnd(hp, true), rl = runAtEnd(lp, true);
    const int64_t fh = runAtEnd(hp, false), fl = runAtEnd(lp, false);
    // Highs and lows must both run the same way. As minSwings is at least 1, a stock can't be both
    // up and down, and one that passes has at least two highs and two lows, which the reads of
    // back() below rely on.
    const bool up = rh >= minSwings && rl >= minSwings;
    const bool down = fh >= minSwings && fl >= minSwings;
    if (!up && !down) continue;
    const int64_t hRun = up ? rh : fh, lRun = up ? rl : fl;
    json highRun = json::array(), lowRun = json::array();
    // A run of n steps joins n + 1 swings, so the list starts one swing before the first step. The
    // subtraction can't go below zero, because a run is always shorter than its list.
    for (size_t k = highs.size() - static_cast<size_t>(hRun) - 1; k < highs.size(); ++k) {
      highRun.push_back(
          {{"date", dateText(recent[highs[k]].day)}, {"price", recent[highs[k]].high}});
    }
    for (size_t k = lows.size() - static_cast<size_t>(lRun) - 1; k < lows.size(); ++k) {
      lowRun.push_back({{"date", dateText(recent[lows[k]].day)}, {"price", recent[lows[k]].low}});
    }
    const double close = st.bars.back().close;
    const double lastHigh = hp.back(), lastLow = lp.back();
    // Negative when the close lies below the swing: a close of 95 against a high of 100 gives -5.
    const double toHigh = r2((close - lastHigh) / lastHigh * 100);
    const double toLow = r2((close - lastLow) / lastLow * 100);
    if (!proximity.empty()) {
      const bool highKind = proximity == "nearHH" || proximity == "nearLH";
      // The first two kinds need an uptrend and the other two a downtrend. A kind naming a high is
      // measured from the last swing high, otherwise from the last swing low, and the close may
      // lie up to 6 % to either side.
      const bool fits = (proximity == "nearHH" || proximity == "nearHL") == up;
      if (!fits || std::fabs(highKind ? toHigh : toLow) > 6) continue;
    }
    const std::string trend = up ? "strongUptrend" : "strongDowntrend";
    json row = rowBase(st);
    // The run moves are measured from the swing the run starts at to the last one: highs of 100,
    // 110 and 121 give 21 %.
    row.update({{"trend", trend},
                {"risingHighs", rh},
                {"risingLows", rl},
                {"fallingHighs", fh},
                {"fallingLows", fl},
                {"highRunMovePct",
                 r2((hp.back() - hp[hp.size() - 1 - hRun]) / hp[hp.size() - 1 - hRun] * 100)},
                {"lowRunMovePct",
                 r2((lp.back() - lp[lp.size() - 1 - lRun]) / lp[lp.size() - 1 - lRun] * 100)},
                {"distanceToLastHighPct", toHigh},
                {"distanceToLastLowPct", toLow},
                {"highRun", highRun},
                {"lowRun", lowRun}});
    // Slot 0 counts uptrends and slot 1 downtrends. The proximity filter has already been applied,
    // so these totals agree with the class counts.
    bySector[st.c->sectorName][up ? 0 : 1] += 1;
    byClass[trend].push_back(std::move(row));
  }
  const std::string sort = s.sort;
  json counts = json::object();
  body["lists"] = classLists(
      byClass, s, {"strongUptrend", "strongDowntrend"},
      [&](const json& r) {
        if (sort == "swings") {
          // Counts the swings in both runs, including the one each run starts from, so runs of 2
          // and 3 steps give 7.
          return static_cast<double>(r["highRun"].size() + r["lowRun"].size());
        }
        if (sort == "highMove") return r["highRunMovePct"].get<double>();
        if (sort == "lowMove") return r["lowRunMovePct"].get<double>();
        if (sort == "ltp") return r["ltp"].get<double>();
        return r["changePct"].get<double>();
      },
      counts);
  body["counts"] = counts;
  json sectors = json::array();
  for (const auto& [name, c] : bySector) {
    sectors.push_back({{"sector", name}, {"strongUptrend", c[0]}, {"strongDowntrend", c[1]}});
  }
  body["bySector"] = sectors;
}

// Trend continuation: the last two swing highs and lows, as the signals' trend section reads
// them (the default swing size and window read exactly those).
void trendScan(const ClassScan& s, const httplib::Request& req, json& body) {
  const int64_t minSwing = intParam(req, "minSwingPct", 8, 1, 100);
  const int64_t lookback = intParam(req, "lookbackDays", 365, 30, 2000);
  intParam(req, "minConsecutive", 2, 1, 10);
  std::map<std::string, std::vector<json>> byClass;
  for (const ScanStock& st : s.stocks) {
    // Here 63 sessions stand for 365 days, and the floor of 20 takes over for short lookbacks: 30
    // days would give only 5.
    const size_t sessions =
        std::min(st.bars.size(), static_cast<size_t>(std::max<int64_t>(20, lookback * 63 / 365)));
    const std::vector<DayBar> recent(st.bars.end() - static_cast<long>(sessions), st.bars.end());
    // Turns the percentage into the swing size by whole-number division: 8 gives 3, 16 gives 6,
    // and anything below 8 ends at 2.
    const json t =
        trendSwingsJson(recent, static_cast<size_t>(std::max<int64_t>(2, minSwing * 3 / 8)));
    json row = rowBase(st);
    row.update(t);
    // The class comes from the swings reply; a name outside the three given to classLists would be
    // neither counted nor listed.
    const std::string trend = t["trend"];
    byClass[trend].push_back(std::move(row));
  }
  const std::string sort = s.sort;
  auto num = [](const json& r, const char* key) {
    // A row without a number for the sort key gets a value below any real move, so it comes last
    // in descending order and first in ascending order.
    return r.contains(key) && r[key].is_number() ? r[key].get<double>() : -1e18;
  };
  json counts = json::object();
  body["lists"] = classLists(
      byClass, s, {"uptrend", "downtrend", "sideways"},
      [&](const json& r) {
        if (sort == "ltp") return r["ltp"].get<double>();
        if (sort == "highMove") return num(r, "highMovePct");
        if (sort == "lowMove") return num(r, "lowMovePct");
        return r["changePct"].get<double>();
      },
      counts);
  body["counts"] = counts;
}

}  // namespace

void Backend::classScans(const Request& req, Response& res) const {
  const std::string tool = req.matches[1];
  const bool list = req.matches[2] == "list";
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  json body;
  // This branch reads no query parameters and scans no stocks; it only describes the tool for the
  // caller's form.
  if (list) {
    body = {{"sectors", sectorsOf(data)}};
    if (tool == "consolidation") {
      body["defaults"] = {{"window", 20},        {"maxWidthPct", 15.0}, {"minIndecisionBars", 3},
                          {"lookbackDays", 120}, {"sort", "score"},     {"direction", "desc"},
                          {"limit", 50}};
    } else if (tool == "channel") {
      body["defaults"] = {{"minFit", 0.5},      {"minSwingPct", 8},   {"lookbackDays", 365},
                          {"sort", "position"}, {"direction", "asc"}, {"limit", 50}};
    } else if (tool == "strong-trend") {
      body["defaults"] = {{"strength", 3},    {"minSwings", 2},      {"lookbackDays", 180},
                          {"sort", "change"}, {"direction", "desc"}, {"limit", 50}};
      body["proximityKinds"] = {"nearHH", "nearHL", "nearLL", "nearLH"};
    } else {
      body["defaults"] = {{"minSwingPct", 8}, {"minConsecutive", 2}, {"lookbackDays", 365},
                          {"sort", "change"}, {"direction", "desc"}, {"limit", 50}};
    }
  } else if (tool == "consolidation") {
    // Each tool passes its own sorts and default order to readScan, so a sort that one tool
    // accepts can be refused by another.
    const ClassScan s =
        readScan(view, data, req, {"score", "width", "indecision", "position"}, "score", "desc");
    body = datedReply(s, req, view);
    consolidationScan(s, req, body);
  } else if (tool == "channel") {
    const ClassScan s =
        readScan(view, data, req, {"position", "fit", "ltp", "change"}, "position", "asc");
    body = datedReply(s, req, view);
    channelScan(s, req, body);
  } else if (tool == "strong-trend") {
    const ClassScan s = readScan(
        view, data, req, {"change", "swings", "highMove", "lowMove", "ltp"}, "change", "desc");
    body = datedReply(s, req, view);
    strongScan(s, req, body);
  } else {
    const ClassScan s =
        readScan(view, data, req, {"change", "ltp", "highMove", "lowMove"}, "change", "desc");
    body = datedReply(s, req, view);
    trendScan(s, req, body);
  }
  res.status = 200;
  res.set_content(body.dump(), "application/json");
}

}  // namespace veltaro::backend
