// GET /api/trending and /api/trending/list: the busiest stocks over a window of sessions, ranked
// by an activity score of 0 to 100 made of turnover (40 %), volume (25 %), trades (20 %) and
// price swings (15 %), each against the most active eligible stock of the window. GET
// /api/pva/scan, /api/pva/live/scan and /api/pva/live/list: each stock's session sorted into
// five price-and-volume buckets against its usual volume over the look-back; a live scan while
// the session runs projects the volume to the full day by the session's pace.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "request_parsing.h"
#include "server.h"
#include "stock_facts.h"

namespace veltaro::backend {

// Named, not anonymous: the backend is compiled in unity batches beside the other route files.
namespace trending_scan {

using json = nlohmann::json;

// Answers the activity ranking and the price-and-volume scans, each from one market view taken
// after the query values have passed their checks; a bad value ends in a 400 with a short code.
// The ranking sums each company's activity, filters, finds the largest figure of each measure
// among those left and only then scores, because a score is relative to them. The scan puts a
// company into one bucket by its move and its volume ratio, then sorts and pages every bucket by
// itself. Both handlers only read the market data and keep nothing between requests.
void sendReply(httplib::Response& res, const json& body) {
  res.status = 200;
  res.set_content(body.dump(), "application/json");
}

// Halves round away from zero: 12.346 becomes 1234.6, then 1235, then 12.35.
double rounded2(double v) {
  return std::round(v * 100) / 100;
}

// A real query parameter; `fallback` when absent; HttpError 400 with `code` when it does not
// parse or lies outside [min, max].
double realParam(const httplib::Request& req, const char* name, double fallback, double min,
                 double max, const char* code) {
  if (!req.has_param(name)) return fallback;
  const std::string text = req.get_param_value(name);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The end pointer must reach the end of the text, so "10x" is refused instead of being read as
  // 10. The finite test is needed for "nan", which strtod accepts and which would slip past both
  // range comparisons.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < min ||
      v > max) {
    throw HttpError{400, code};
  }
  return v;
}

// Reads through realParam, so the same refusals apply and a whole number in another spelling, such
// as "1e1", passes as 10, while "10.5" is refused. The bounds are applied before the cast, which
// keeps the cast in range.
int64_t wholeParam(const httplib::Request& req, const char* name, int64_t fallback, int64_t min,
                   int64_t max, const char* code) {
  const double v = realParam(req, name, static_cast<double>(fallback), static_cast<double>(min),
                             static_cast<double>(max), code);
  if (v != std::trunc(v)) throw HttpError{400, code};
  return static_cast<int64_t>(v);
}

// The order is shared with Facts, with the ranges list and with the values factsOf returns; all
// are matched by index, so a change here must be made there too. Each key also names the reply
// field and, with Min or Max added, the query parameters.
const char* const kFilterKeys[] = {"marketCap", "paidUpCapital", "eps", "pe", "pb", "profit"};

// The company numbers of the range filters, in kFilterKeys' order; NaN where there is none.
using Facts = std::array<double, 6>;

// One company's totals over the window. The facts stay 0 until factsOf fills them, which happens
// here only when a range filter is set; score and parts are filled after all companies have been
// gathered.
struct Activity {
  size_t company = 0;
  double turnover = 0;
  double volume = 0;
  double trades = 0;
  double swing = 0;  // mean absolute daily move, percent
  Facts facts{};
  double score = 0;
  // Turnover, volume, trades and swing in that order, each as a percentage of the largest among
  // the eligible companies.
  double parts[4] = {0, 0, 0, 0};
};

// The share of the session's usual volume traded by now (1 once it has closed).
double sessionPace(const Session& s) {
  if (!s.open) return 1.0;
  // Halfway through, t is 0.5 and the result is 0.575 times 0.999, about 0.574. The factor keeps
  // the result below 1 until the full session time is reached, and the 0.15 start keeps it above 0
  // at the open, so it can be divided by.
  const double t = std::clamp(static_cast<double>(s.second) / kSessionSeconds, 0.0, 1.0);
  // Volume comes heavier at the open and the close; the curve is close to the session's shape.
  return std::clamp(0.15 + 0.85 * t, 0.0, 1.0) * (t >= 1 ? 1.0 : 0.999);
}

}  // namespace trending_scan

using namespace trending_scan;

// The list branch returns the fixed settings before any parameter is read. The scan needs two
// passes over the companies, as the largest figures are known only once filtering is done.
void Backend::trending(const Request& req, Response& res) const {
  const std::string what = req.matches[1];
  if (what == "list") {
    json keys = json::array();
    for (const char* k : kFilterKeys) keys.push_back(k);
    sendReply(res,
              {{"filterKeys", keys},
               {"defaults",
                {{"windowDays", 10}, {"minTurnover", 1000000}, {"minTxns", 50}, {"limit", 30}}},
               {"weights",
                {{"turnover", 0.4}, {"volume", 0.25}, {"transactions", 0.2}, {"movement", 0.15}}},
               {"bounds", {{"windowDays", {1, 60}}, {"limit", {1, 100}}}}});
    return;
  }
  const int64_t window = wholeParam(req, "windowDays", 10, 1, 60, "invalid_windowDays");
  const int64_t limit = wholeParam(req, "limit", 30, 1, 100, "invalid_limit");
  const double minTurnover = realParam(req, "minTurnover", 1000000, 0, 1e18, "invalid_minTurnover");
  const double minTxns = realParam(req, "minTxns", 50, 0, 1e12, "invalid_minTxns");
  std::vector<std::pair<std::string, std::pair<double, double>>> ranges;
  for (const char* k : kFilterKeys) {
    const std::string key(k);
    // An absent bound falls back to the widest value allowed, plus or minus 1e300, and the tests
    // below read that value as no bound. The fallback and those tests must stay equal.
    const double lo =
        realParam(req, (key + "Min").c_str(), -1e300, -1e300, 1e300, "invalid_filter_value");
    const double hi =
        realParam(req, (key + "Max").c_str(), 1e300, -1e300, 1e300, "invalid_filter_value");
    ranges.push_back({key, {lo, hi}});
  }

  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  const int last = data.sessions - 1;
  // With 100 sessions and a window of 10, last is 99 and first is 90, both included. A history
  // shorter than the window starts at 0.
  const int first = std::max(0, last - static_cast<int>(window) + 1);
  bool anyRange = false;
  for (const auto& r : ranges)
    anyRange = anyRange || r.second.first > -1e300 || r.second.second < 1e300;
  // Returns the numbers in kFilterKeys' order at the current price. A price ratio is NaN when
  // earnings or the book ratio are not above 0, so such a company has no value there rather than a
  // misleading one.
  auto factsOf = [&](size_t c) {
    const Company& company = data.companies[c];
    const double ltp = view.quote(c).ltp;
    const StockValuation v = stockValuation(company, ltp);
    const double shares = static_cast<double>(company.listedShares);
    return Facts{rounded2(ltp * shares),
                 shares * 100,
                 rounded2(v.eps),
                 v.eps > 0 ? rounded2(ltp / v.eps) : NAN,
                 v.pbv > 0 ? rounded2(v.pbv) : NAN,
                 std::round(v.eps * shares)};
  };
  std::vector<Activity> eligible;
  size_t universe = 0;
  for (size_t c = 0; c < data.companies.size(); ++c) {
    ++universe;
    Activity a;
    a.company = c;
    // The settled sessions straight from the bars (their turnover as MarketView::stockBar
    // works it out), then the running one from its quote.
    const std::vector<Bar>& bars = data.stockBars[c];
    // The close just before the window lets its first session have a move. When the window starts
    // at the first bar there is none, and 0 makes the test below skip that session's move.
    double previousClose = first > 0 ? bars[static_cast<size_t>(first - 1)].close : 0;
    // Stops before last, since that session is added from the quote after the loop; including it
    // here would count it twice.
    for (int bar = first; bar < last; ++bar) {
      const Bar& b = bars[static_cast<size_t>(bar)];
      // Volume times the mean of the four prices: 1,000 shares at 10, 12, 9 and 11 give 10,500.
      a.turnover += round2(static_cast<double>(b.volume) * (b.open + b.high + b.low + b.close) / 4.0);
      a.volume += static_cast<double>(b.volume);
      a.trades += static_cast<double>(b.trades);
      // A session without trades adds no move. Moves are added without their sign, so a rise and a
      // fall do not cancel out.
      if (previousClose > 0 && b.trades > 0) a.swing += std::fabs(b.close / previousClose - 1) * 100;
      previousClose = b.close;
    }
    const Quote& q = view.quote(c);
    a.turnover += q.turnover;
    a.volume += static_cast<double>(q.volume);
    a.trades += static_cast<double>(q.trades);
    if (previousClose > 0 && q.trades > 0) a.swing += std::fabs(q.ltp / previousClose - 1) * 100;
    // Divides by the sessions in the window, not by those that had a move: moves of 2 and -3
    // percent in a three-session window with one idle day give 5 / 3, about 1.67.
    a.swing /= static_cast<double>(last - first + 1);
    if (a.turnover < minTurnover || a.trades < minTxns) continue;
    // The company numbers cost a valuation each: worked out here only when a range asks for them,
    // else for the rows sent.
    if (anyRange) a.facts = factsOf(c);
    bool inRange = true;
    for (size_t k = 0; anyRange && k < ranges.size(); ++k) {
      const auto& bounds = ranges[k].second;
      // A range left open at both ends is skipped before its value is looked at; otherwise a
      // company without, say, a pe would be dropped by a filter nobody set.
      if (bounds.first <= -1e300 && bounds.second >= 1e300) continue;
      const double x = a.facts[k];
      // NaN compares false with both bounds, so it needs its own test to be left out. The bounds
      // themselves are inside the range.
      if (std::isnan(x) || x < bounds.first || x > bounds.second) inRange = false;
    }
    if (inRange) eligible.push_back(std::move(a));
  }
  // Taken over the companies that passed the filters, so the same company can score differently
  // under other filters.
  double top[4] = {0, 0, 0, 0};
  for (const Activity& a : eligible) {
    top[0] = std::max(top[0], a.turnover);
    top[1] = std::max(top[1], a.volume);
    top[2] = std::max(top[2], a.trades);
    top[3] = std::max(top[3], a.swing);
  }
  // When no company has any of a measure, its largest figure is 0 and the part becomes 0 instead
  // of a division by zero.
  auto part = [](double v, double max) { return max > 0 ? v / max * 100 : 0.0; };
  for (Activity& a : eligible) {
    const double parts[4] = {part(a.turnover, top[0]), part(a.volume, top[1]),
                             part(a.trades, top[2]), part(a.swing, top[3])};
    std::copy(std::begin(parts), std::end(parts), a.parts);
    // Parts of 100, 50, 80 and 20 give 40 + 12.5 + 16 + 3 = 71.5. The weights add up to 1, and
    // only a company leading in all four measures gets 100. The list reply repeats these weights,
    // so both must change together.
    a.score = rounded2(0.4 * parts[0] + 0.25 * parts[1] + 0.2 * parts[2] + 0.15 * parts[3]);
  }
  // Equal scores keep the order of the company list, so ties come out the same way on repeated
  // requests.
  std::stable_sort(eligible.begin(), eligible.end(),
                   [](const Activity& x, const Activity& y) { return x.score > y.score; });
  json stocks = json::array();
  for (size_t i = 0; i < eligible.size() && static_cast<int64_t>(i) < limit; ++i) {
    const Activity& a = eligible[i];
    const Company& company = data.companies[a.company];
    const Quote& q = view.quote(a.company);
    json s = {
        {"rank", static_cast<int64_t>(i + 1)},
        {"symbol", company.symbol},
        {"companyName", company.companyName},
        {"sector", company.sectorName},
        {"ltp", q.ltp},
        {"changePct",
         q.previousClose > 0 ? rounded2((q.ltp - q.previousClose) / q.previousClose * 100) : 0.0},
        {"score", a.score},
        {"components",
         {{"turnover", rounded2(a.parts[0])},
          {"volume", rounded2(a.parts[1])},
          {"transactions", rounded2(a.parts[2])},
          {"movement", rounded2(a.parts[3])}}},
        {"turnover", std::round(a.turnover)},
        {"volume", a.volume},
        {"transactions", static_cast<int64_t>(a.trades)}};
    // Without a range filter the facts were never filled in above, so they are worked out now, for
    // the rows sent only.
    const Facts facts = anyRange ? a.facts : factsOf(a.company);
    for (size_t k = 0; k < facts.size(); ++k) {
      // JSON has no NaN, so a missing number is sent as null.
      s[kFilterKeys[k]] = std::isnan(facts[k]) ? json(nullptr) : json(facts[k]);
    }
    stocks.push_back(std::move(s));
  }
  // The counts cover the companies before the limit is applied, so they can exceed the number of
  // rows sent.
  sendReply(res, {{"windowDays", window},
                  {"universe", universe},
                  {"eligible", eligible.size()},
                  {"matched", eligible.size()},
                  {"stocks", std::move(stocks)}});
}

// Serves three paths by the matched text: live/list returns the choices and defaults, live/scan
// sets the live rules, and anything else runs as the end-of-day scan. Both scans share the code
// from the parameters down and differ in the session read, the volume projection, the sort syntax
// and the bucket filter.
void Backend::pva(const Request& req, Response& res) const {
  const std::string what = req.matches[1];
  static const char* const kBuckets[] = {"bullishConfirmed", "bullishWeak", "bearishConfirmed",
                                         "bearishWeak", "neutral"};
  static const char* const kSorts[] = {"volumeRatio", "changePct", "volume", "ltp"};
  const MarketData& data = market_.data();
  if (what == "live/list") {
    json sectors = json::array();
    std::vector<std::string> seen;
    for (const Company& c : data.companies) {
      if (c.sectorName.empty() || std::find(seen.begin(), seen.end(), c.sectorName) != seen.end()) {
        continue;
      }
      seen.push_back(c.sectorName);
    }
    std::sort(seen.begin(), seen.end());
    for (const std::string& name : seen) {
      std::string slug;
      // Each byte that is not a letter or digit becomes its own dash, with no merging: "Oil & Gas"
      // gives "oil---gas". The sector parameter below is matched against slugs built the same way,
      // so the two loops must agree.
      for (char ch : name) {
        slug += std::isalnum(static_cast<unsigned char>(ch))
                    ? static_cast<char>(std::tolower(static_cast<unsigned char>(ch)))
                    : '-';
      }
      sectors.push_back({{"slug", slug}, {"displayName", name}});
    }
    json sorts = json::array();
    for (const char* s : kSorts) sorts.push_back(s);
    sendReply(
        res, {{"sortKeys", sorts},
              {"sectors", sectors},
              {"buckets", json(std::vector<std::string>(std::begin(kBuckets), std::end(kBuckets)))},
              {"defaults",
               {{"period", 20},
                {"volMultiplier", 1.5},
                {"minChangePct", 1.0},
                {"lookbackDays", 60},
                {"sort", "volumeRatio"},
                {"direction", "desc"},
                {"limit", 50}}}});
    return;
  }
  const bool live = what == "live/scan";
  const int64_t period = wholeParam(req, "period", 20, 5, 100, "invalid_period");
  const double mult = realParam(req, "volMultiplier", 1.5, 1, 20, "invalid_vol_multiplier");
  const double minMove = realParam(req, "minChangePct", 1.0, 0, 20, "invalid_min_change_pct");
  const int64_t limit = wholeParam(req, "limit", 50, 1, 200, "invalid_limit");
  const int64_t offset = wholeParam(req, "offset", 0, 0, 100000, "invalid_limit");
  std::string sort = req.has_param("sort") ? req.get_param_value("sort") : "volumeRatio";
  bool descending = true;
  // A live scan carries the direction in the sort value: "-changePct" sorts downwards, "changePct"
  // upwards. The dash is removed before the name is checked against kSorts, which holds bare
  // names.
  if (live) {
    descending = !sort.empty() && sort[0] == '-';
    if (descending) sort.erase(0, 1);
  } else if (req.has_param("direction")) {
    const std::string d = req.get_param_value("direction");
    if (d != "asc" && d != "desc") throw HttpError{400, "invalid_direction"};
    descending = d == "desc";
  }
  if (std::find(std::begin(kSorts), std::end(kSorts), sort) == std::end(kSorts)) {
    throw HttpError{400, "invalid_sort"};
  }
  // The bucket is read for a live scan only. An empty value counts as not given and leaves all
  // buckets in the reply.
  std::string bucketAsked = live && req.has_param("bucket") ? req.get_param_value("bucket") : "";
  if (!bucketAsked.empty() &&
      std::find(std::begin(kBuckets), std::end(kBuckets), bucketAsked) == std::end(kBuckets)) {
    throw HttpError{400, "invalid_bucket"};
  }
  std::string sectorName;
  if (req.has_param("sector")) {
    const std::string slug = req.get_param_value("sector");
    for (const Company& c : data.companies) {
      std::string s;
      for (char ch : c.sectorName) {
        s += std::isalnum(static_cast<unsigned char>(ch))
                 ? static_cast<char>(std::tolower(static_cast<unsigned char>(ch)))
                 : '-';
      }
      if (s == slug) sectorName = c.sectorName;
    }
    // Reached with an empty name when no company's slug matched, so an unknown sector is refused
    // rather than scanned as the whole market.
    if (sectorName.empty()) throw HttpError{400, "invalid_sector"};
  }

  const MarketView view = viewNow();
  const Session& session = view.session();
  // The end-of-day scan reads the last closed session; a live one the running (or last) one.
  const int last = data.sessions - 1;
  // While a session is open the newest index is the unfinished one, so the end-of-day scan steps
  // back by one: with 100 sessions it reads 98, a live scan 99.
  const int at = !live && session.open ? last - 1 : last;
  const double pace = live ? sessionPace(session) : 1.0;
  // The bucket points at a string literal, so rows can be copied freely. The figures are stored
  // already rounded, and key() sorts by those rounded figures.
  struct Row {
    size_t company;
    const char* bucket;
    double ltp, move, volume, avg, ratio, volumeChange, turnover;
    bool stale, confirmed;
    double key(const std::string& sortKey) const {
      if (sortKey == "changePct") return move;
      if (sortKey == "volume") return volume;
      if (sortKey == "ltp") return ltp;
      // The sort name has been checked by now, so what is left here is volumeRatio.
      return ratio;
    }
  };
  std::map<std::string, std::vector<Row>> lists;
  std::map<std::string, int64_t> counts;
  for (size_t c = 0; c < data.companies.size(); ++c) {
    const Company& company = data.companies[c];
    if (!sectorName.empty() && company.sectorName != sectorName) continue;
    double sum = 0;
    int n = 0;
    // Covers the sessions before the one scanned and leaves that one out, so a surge does not
    // raise its own average. With at 50 and period 20 it reads 30 to 49; near the start of the
    // history n is smaller and the average uses what there is.
    for (int k = std::max(0, at - static_cast<int>(period)); k < at; ++k) {
      sum += static_cast<double>(view.stockBar(c, k).bar.volume);
      ++n;
    }
    const double avg = n > 0 ? sum / n : 0;
    // A company with no earlier volume has no ratio; skipping it avoids dividing by zero and
    // leaves it out of the counts as well as the lists.
    if (avg <= 0) continue;
    const DatedBar today = view.stockBar(c, at);
    const DatedBar before = view.stockBar(c, std::max(0, at - 1));
    const double traded = static_cast<double>(today.bar.volume);
    // Scales the volume so far up to a full day: 40,000 shares at a pace of 0.5 become 80,000. At
    // pace 1 the traded figure stands.
    const double volume = pace > 0 && pace < 1 ? traded / pace : traded;
    const double ratio = volume / avg;
    const double move =
        today.previousClose > 0 ? (today.bar.close / today.previousClose - 1) * 100 : 0;
    // Tested on the unrounded ratio, with the limit included: 30,000 shares against an average of
    // 20,000 is 1.5 and counts as heavy at a multiplier of 1.5.
    const bool heavy = ratio >= mult;
    const char* bucket = "neutral";
    // With a least move of 1, a rise of 1.2 percent is bullish, confirmed only if the volume is
    // heavy, and a move of -0.4 stays neutral whatever its volume.
    if (move >= minMove) bucket = heavy ? "bullishConfirmed" : "bullishWeak";
    if (move <= -minMove) bucket = heavy ? "bearishConfirmed" : "bearishWeak";
    const double prevVol = static_cast<double>(before.bar.volume);
    counts[bucket] += 1;
    // The values follow Row's field order, which has to be kept, as several neighbours share a
    // type and a swap would still compile. The volume and its change against the session before
    // use the projected figure, while the turnover is the amount traded so far.
    lists[bucket].push_back({c, bucket, today.bar.close, rounded2(move), std::round(volume),
                             std::round(avg), rounded2(ratio),
                             prevVol > 0 ? rounded2((volume / prevVol - 1) * 100) : 0.0,
                             std::round(today.turnover), today.bar.trades == 0,
                             heavy && std::string(bucket) != "neutral"});
  }
  json countsJson = json::object();
  // Looking up a bucket no company fell into creates it with 0, so the reply names all five. The
  // counts ignore the bucket asked for and the paging.
  for (const char* b : kBuckets) countsJson[b] = counts[b];
  json listsJson = json::object();
  for (const char* b : kBuckets) {
    if (!bucketAsked.empty() && bucketAsked != b) continue;
    std::vector<Row>& rows = lists[b];
    // Both directions compare strictly, as a sort requires, so equal keys stay in company order
    // either way.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& x, const Row& y) {
      return descending ? x.key(sort) > y.key(sort) : x.key(sort) < y.key(sort);
    });
    json out = json::array();
    // Paging applies to each bucket separately: offset 50 with limit 50 sends rows 50 to 99 of
    // every list, and a list shorter than the offset comes out empty.
    for (size_t i = static_cast<size_t>(offset);
         i < rows.size() && static_cast<int64_t>(i) < offset + limit; ++i) {
      const Row& r = rows[i];
      const Company& company = data.companies[r.company];
      out.push_back({{"symbol", company.symbol},
                     {"companyName", company.companyName},
                     {"sector", company.sectorName},
                     {"bucket", r.bucket},
                     {"ltp", r.ltp},
                     {"changePct", r.move},
                     {"volume", r.volume},
                     {"avgVolume", r.avg},
                     {"volumeRatio", r.ratio},
                     {"volumeChangePct", r.volumeChange},
                     {"turnover", r.turnover},
                     {"stale", r.stale},
                     {"volumeConfirmed", r.confirmed}});
    }
    listsJson[b] = std::move(out);
  }
  json reply = {{"counts", countsJson},
                {"lists", listsJson},
                {"live", live && session.open},
                {"asOfDate", dateText(view.dayOf(at))},
                {"fetchedAt", view.asOfStamp()}};
  // Sent only while a session runs, when the volumes above are projections; a reader can multiply
  // by it to get back roughly the traded volume.
  if (live && session.open) reply["sessionPace"] = rounded2(pace);
  sendReply(res, reply);
}

}  // namespace veltaro::backend
