// GET /api/volume/{today,scan,trend,list,symbol/<SYMBOL>,symbol/<SYMBOL>/series}: the stocks
// whose traded volume spikes against their average, from each stock's daily bars and, for the
// current session, the volume its trades have reached so far (so today's list grows through a
// session). A timeframe of 1W or 1M finds the strongest spike day of the last five or
// twenty-one sessions; 1D looks at the newest session alone. GET, PUT and DELETE
// /api/alerts/volume-spike: the signed-in user's one volume-spike alert, and GET
// /api/alerts/volume-spike/options its choices.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "request_parsing.h"
#include "server.h"

namespace veltaro::backend {

// Named, not anonymous: the backend is compiled in unity batches beside the other route files.
namespace volume_scan {

using json = nlohmann::json;

// Inclusive bounds shared by the query parameters, the alert body and the option lists, so what
// the app offers and what is accepted agree. The period counts sessions; the threshold is a
// multiple of the average volume.
constexpr int kPeriodMin = 5, kPeriodMax = 100, kPeriodDefault = 20;
constexpr double kThresholdMin = 1.5, kThresholdMax = 20, kThresholdDefault = 2;
// The error text in parseSpikeConfig spells this number out, so the two must change together.
constexpr int kMaxSymbols = 50;

// One traded session of a stock.
struct VolBar {
  int64_t day = 0;  // the last session in the bar
  double volume = 0;
  double close = 0;
  double prevClose = 0;
};

// A session's volume against its average: a ratio of 1 is an ordinary day, 3 is three times the
// average. The direction comes from the price move, not from the volume.
struct Reading {
  double volume = 0;
  double avgVolume = 0;
  double ratio = 0;
  std::string direction = "flat";
};

// Rounds to two decimals for output. Filters use the unrounded ratio, so 1.996 is shown as 2 yet
// fails a threshold of 2.
double r2(double v) {
  return std::round(v * 100) / 100;
}

// The sessions a timeframe looks back over for its spike day: the newest session, the last
// five (a week) or the last twenty-one (a month).
int windowOf(const std::string& timeframe) {
  // Any other text counts as one session; queryOf has already turned away unknown timeframes.
  if (timeframe == "1W") return 5;
  if (timeframe == "1M") return 21;
  return 1;
}

// The stock's traded sessions up to session `lastSession`, oldest first.
std::vector<VolBar> barsOf(const MarketView& view, size_t company, int lastSession) {
  std::vector<VolBar> out;
  for (int k = 0; k <= lastSession; ++k) {
    const DatedBar d = view.stockBar(company, k);
    // Sessions without trades are left out, so an average covers traded sessions only and an index
    // into the result is not a session number. Callers therefore match bars to sessions by day.
    if (d.bar.trades == 0 || d.bar.volume <= 0) continue;
    out.push_back({d.day, static_cast<double>(d.bar.volume), d.bar.close, d.previousClose});
  }
  return out;
}

// Bar `at` against the average of the `period` bars before it; none without a full period.
std::optional<Reading> readingAt(const std::vector<VolBar>& bars, size_t at, int period) {
  // A period of 20 needs 20 earlier bars, so the first index with a reading is 20, the 21st bar.
  if (at >= bars.size() || at < static_cast<size_t>(period)) return std::nullopt;
  double sum = 0;
  // The bar itself is left out so that a spike does not raise its own average: five bars of 100
  // followed by 300 give an average of 100 and a ratio of 3.
  for (size_t k = at - static_cast<size_t>(period); k < at; ++k) sum += bars[k].volume;
  Reading r;
  r.volume = bars[at].volume;
  r.avgVolume = sum / period;
  if (r.avgVolume <= 0) return std::nullopt;
  r.ratio = r.volume / r.avgVolume;
  // Moves within 0.1% either way are flat: from a previous close of 200, 200.1 is flat and 200.3
  // is bullish. A missing previous close counts as no move.
  const double move = bars[at].prevClose > 0 ? bars[at].close / bars[at].prevClose - 1 : 0;
  r.direction = move > 0.001 ? "bullish" : move < -0.001 ? "bearish" : "flat";
  return r;
}

// The spike day of the window: of the stock's sessions from `firstDay` on, the one with the
// highest ratio that `keep` accepts; none when there is none.
template <typename Keep>
std::optional<std::pair<size_t, Reading>> strongest(const std::vector<VolBar>& bars,
                                                    int64_t firstDay, int period, Keep keep) {
  std::optional<std::pair<size_t, Reading>> best;
  // Walks from the newest bar back, and the strict comparison below lets the newest day win a tie.
  // firstDay limits only which bars may be the spike; their averages still reach back before it. k
  // stays one above the index so that the unsigned value does not wrap at zero.
  for (size_t k = bars.size(); k > 0 && bars[k - 1].day >= firstDay; --k) {
    const auto r = readingAt(bars, k - 1, period);
    if (r && keep(*r) && (!best || r->ratio > best->second.ratio)) best.emplace(k - 1, *r);
  }
  return best;
}

// A missing parameter and an empty one both come back as an empty text.
std::string param(const httplib::Request& req, const char* key) {
  return req.has_param(key) ? req.get_param_value(key) : "";
}

double numberParam(const httplib::Request& req, const char* key, double fallback, double min,
                   double max, const char* code) {
  if (!req.has_param(key)) return fallback;
  const std::string text = req.get_param_value(key);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The end pointer must reach the end of the text, so "2x" is refused instead of read as 2. The
  // isfinite test is needed because strtod accepts "nan", which would pass both range comparisons.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < min ||
      v > max) {
    throw HttpError{400, code};
  }
  return v;
}

// Reads a whole number through intParam but replaces its error with the caller's code, so each
// parameter has its own error text.
int64_t wholeParam(const httplib::Request& req, const char* key, int64_t fallback, int64_t min,
                   int64_t max, const char* code) {
  try {
    return intParam(req, key, fallback, min, max);
  } catch (const HttpError&) {
    throw HttpError{400, code};
  }
}

struct Query {
  std::string timeframe = "1D";
  int period = kPeriodDefault;
  double threshold = kThresholdDefault;
  std::string direction = "all";
  std::string sector;
  int64_t minAvgVolume = 0;
  // The filters echoed in a response. No sector becomes null, and minAvgVolume is left out; the
  // "today" answer builds its own set that includes it.
  json params() const {
    json p = {{"timeframe", timeframe},
              {"period", period},
              {"threshold", threshold},
              {"direction", direction},
              {"sector", sector.empty() ? json(nullptr) : json(sector)}};
    return p;
  }
};

// Reads and checks the filters shared by the scan, today, trend and single-stock answers; the
// first bad value throws a 400. sectors must hold the sector names that may be asked for.
Query queryOf(const httplib::Request& req, const std::set<std::string>& sectors) {
  Query q;
  q.timeframe = req.has_param("timeframe") ? req.get_param_value("timeframe") : "1D";
  if (q.timeframe != "1D" && q.timeframe != "1W" && q.timeframe != "1M") {
    throw HttpError{400, "invalid_timeframe"};
  }
  q.period = static_cast<int>(
      wholeParam(req, "period", kPeriodDefault, kPeriodMin, kPeriodMax, "invalid_period"));
  q.threshold = numberParam(req, "threshold", kThresholdDefault, kThresholdMin, kThresholdMax,
                            "invalid_threshold");
  q.direction = req.has_param("direction") ? req.get_param_value("direction") : "all";
  // An empty direction means all, whereas an empty timeframe was refused above.
  if (q.direction.empty()) q.direction = "all";
  if (q.direction != "all" && q.direction != "bullish" && q.direction != "bearish") {
    throw HttpError{400, "invalid_direction"};
  }
  q.sector = param(req, "sector");
  if (!q.sector.empty() && !sectors.count(q.sector)) throw HttpError{400, "invalid_sector"};
  q.minAvgVolume = wholeParam(req, "minAvgVolume", 0, 0, 1'000'000'000, "invalid_min_avg_volume");
  return q;
}

// Asking for bullish or bearish also drops flat readings; only "all" lets them through.
bool passes(const Query& q, const Reading& r) {
  return r.ratio >= q.threshold && r.avgVolume >= static_cast<double>(q.minAvgVolume) &&
         (q.direction == "all" || q.direction == r.direction);
}

json rowOf(const Company& c, const VolBar& bar, const Reading& r) {
  return {{"symbol", c.symbol},
          {"companyName", c.companyName},
          {"sector", c.sectorName},
          {"volume", r.volume},
          {"avgVolume", std::round(r.avgVolume)},
          {"ratio", r2(r.ratio)},
          {"close", r2(bar.close)},
          {"prevClose", r2(bar.prevClose)},
          {"direction", r.direction},
          {"date", dateText(bar.day)}};
}

// The last session on or before `day` (the current one for none).
int lastSessionUpTo(const MarketView& view, const MarketData& data, std::optional<int64_t> day) {
  // The walk stops at 0, so a day before the first session gives session 0.
  int k = data.sessions - 1;
  while (day && k > 0 && view.dayOf(k) > *day) --k;
  return k;
}

// Gives the date as days since 1970-01-01, the scale on which sessions are compared: "1970-01-02"
// is 1.
std::optional<int64_t> dateParam(const httplib::Request& req) {
  if (!req.has_param("date")) return std::nullopt;
  const std::string text = req.get_param_value("date");
  int y = 0;
  unsigned m = 0, d = 0;
  char tail = 0;
  // The extra %c catches text after the day: "2024-1-15x" has ten characters but fills four fields
  // instead of three, so it is refused.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3) {
    throw HttpError{400, "invalid_date"};
  }
  const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m},
                                        std::chrono::day{d}};
  // The scan accepts any digits, so a date such as 2024-02-30 is caught only here.
  if (!ymd.ok()) throw HttpError{400, "invalid_date"};
  return std::chrono::sys_days(ymd).time_since_epoch().count();
}

bool isEquity(const Company& c) {
  // A company without an instrument type counts as equity.
  return c.instrumentType.empty() || c.instrumentType == "Equity";
}

json optionsJson(bool forAlerts) {
  json directions = json::array({{{"key", "all"}, {"label", "All"}},
                                 {{"key", "bullish"}, {"label", "Bullish vol"}},
                                 {{"key", "bearish"}, {"label", "Bearish vol"}}});
  // The same number is called "multiplier" in an alert and "threshold" in a scan, so the key
  // depends on who asks.
  json presets = {{forAlerts ? "multiplier" : "threshold", {2.0, 3.0, 5.0}},
                  {"period", {7, 10, 20}}};
  json bounds = {
      {"period", {{"min", kPeriodMin}, {"max", kPeriodMax}, {"default", kPeriodDefault}}},
      {forAlerts ? "multiplier" : "threshold",
       {{"min", kThresholdMin}, {"max", kThresholdMax}, {"default", kThresholdDefault}}}};
  return {{"directions", directions}, {"presets", presets}, {"bounds", bounds}};
}

// A stored alert from a PUT body; throws HttpError 400 for a value out of its range.
json parseSpikeConfig(const json& body) {
  if (!body.is_object()) throw HttpError{400, "The body must be a JSON object"};
  // The result is built up from an empty object, so unknown fields of the body are not stored.
  json out = json::object();
  auto it = body.find("enabled");
  if (it != body.end() && !it->is_boolean()) throw HttpError{400, "enabled must be true or false"};
  // An alert sent without "enabled" is stored switched off.
  out["enabled"] = it != body.end() && it->get<bool>();
  it = body.find("multiplier");
  double multiplier = kThresholdDefault;
  if (it != body.end()) {
    if (!it->is_number() || !std::isfinite(it->get<double>()) ||
        it->get<double>() < kThresholdMin || it->get<double>() > kThresholdMax) {
      throw HttpError{400, "invalid_threshold"};
    }
    multiplier = it->get<double>();
  }
  out["multiplier"] = multiplier;
  it = body.find("period");
  int64_t period = kPeriodDefault;
  if (it != body.end()) {
    // Only JSON integers pass; 10.0 is refused although its value is whole.
    if (!it->is_number_integer() || it->get<int64_t>() < kPeriodMin ||
        it->get<int64_t>() > kPeriodMax) {
      throw HttpError{400, "invalid_period"};
    }
    period = it->get<int64_t>();
  }
  out["period"] = period;
  // The value is first fetched as plain JSON to test its type, because asking for a string when
  // the field holds a number would throw the library's own error. A value that is not a string
  // becomes empty and fails the check below with invalid_direction.
  const std::string direction = body.value("direction", json("all")).is_string()
                                    ? body.value("direction", std::string("all"))
                                    : std::string();
  if (direction != "all" && direction != "bullish" && direction != "bearish") {
    throw HttpError{400, "invalid_direction"};
  }
  out["direction"] = direction;
  const std::string mode = body.value("mode", json("all")).is_string()
                               ? body.value("mode", std::string("all"))
                               : std::string();
  if (mode != "all" && mode != "selected") throw HttpError{400, "invalid_mode"};
  out["mode"] = mode;
  json symbols = json::array();
  it = body.find("symbols");
  if (it != body.end()) {
    if (!it->is_array() || it->size() > static_cast<size_t>(kMaxSymbols)) {
      throw HttpError{400, "symbols must hold at most 50 symbols"};
    }
    for (const json& s : *it) {
      if (!s.is_string()) throw HttpError{400, "Every symbol must be a text"};
      symbols.push_back(cleanSymbol(s.get<std::string>()));
    }
  }
  // Done after the checks, so a malformed symbol list is refused even when the mode makes it
  // irrelevant. A "selected" alert with no symbols is accepted.
  if (mode == "all") symbols = json::array();
  out["symbols"] = symbols;
  return out;
}

}  // namespace volume_scan

// Serves all the volume answers, chosen by the first part of the matched path: the option list,
// one stock's history or evaluation, and otherwise a pass over the whole market for today, scan or
// trend. One view is taken at the start and used throughout, so every figure in an answer comes
// from the same view. Bad input leaves by throwing HttpError.
void Backend::volume(const Request& req, Response& res) const {
  using namespace volume_scan;
  const std::string what = req.matches[1];
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  std::set<std::string> sectors;
  json sectorList = json::array();
  for (const Company& c : data.companies) {
    // The set serves to check the sector filter; the insert result lets each name into the list
    // once, in the order the companies first show it.
    if (isEquity(c) && !c.sectorName.empty() && sectors.insert(c.sectorName).second) {
      sectorList.push_back(c.sectorName);
    }
  }

  if (what == "list") {
    json body = optionsJson(false);
    body["timeframes"] = {"1D", "1W", "1M"};
    body["sectors"] = sectorList;
    res.set_content(body.dump(), "application/json");
    return;
  }

  if (what.rfind("symbol/", 0) == 0) {
    const std::string raw = req.matches[2];
    if (raw.empty()) throw HttpError{400, "missing_symbol"};
    const std::string symbol = cleanSymbol(raw);
    auto found = data.bySymbol.find(symbol);
    if (found == data.bySymbol.end()) throw HttpError{404, "No stock with symbol " + symbol};
    const Query q = queryOf(req, sectors);
    const int last = data.sessions - 1;
    // The whole history is loaded, not just the window, since the averages need the sessions
    // before it.
    const std::vector<VolBar> bars = barsOf(view, found->second, last);
    json params = {{"timeframe", q.timeframe}, {"period", q.period}};
    if (req.matches[3].length() > 0) {  // the history
      // The smallest value lets every bar through when no start is given.
      int64_t from = INT64_MIN;
      if (req.has_param("from")) {
        // dateParam reads only the "date" parameter, so it gets a copy of the request with "from"
        // under that name. The parameter is then sure to be present, which makes the dereference
        // below valid.
        httplib::Request asDate = req;
        asDate.params = {{"date", req.get_param_value("from")}};
        try {
          from = *dateParam(asDate);
        } catch (const HttpError&) {
          throw HttpError{400, "invalid_from"};
        }
        params["from"] = req.get_param_value("from");
      }
      json series = json::array();
      for (size_t k = 0; k < bars.size(); ++k) {
        if (bars[k].day < from) continue;
        // The index is into the full history, so the first days after "from" still get an average
        // from older bars. Only bars with fewer than a full period before them show null.
        const auto r = readingAt(bars, k, q.period);
        series.push_back({{"date", dateText(bars[k].day)},
                          {"volume", bars[k].volume},
                          {"avgVolume", r ? json(std::round(r->avgVolume)) : json(nullptr)},
                          {"direction", r ? r->direction : "flat"}});
      }
      res.set_content(json({{"symbol", symbol}, {"params", params}, {"series", series}}).dump(),
                      "application/json");
      return;
    }
    params["threshold"] = q.threshold;
    // Answered as it stands when no session in the window has a full period before it; direction
    // and date are then absent.
    json evaluation = {{"volume", nullptr},
                       {"avgVolume", nullptr},
                       {"ratio", nullptr},
                       {"close", nullptr},
                       {"isSpiking", false}};
    // The window is counted in sessions and then turned into a day, because bars may lack untraded
    // sessions. With last at 100, 1W starts at session 96, giving 96 to 100; a short history
    // starts at 0.
    const int64_t firstDay = view.dayOf(std::max(0, last - windowOf(q.timeframe) + 1));
    // Accepts every reading, so the strongest day is reported even when it stays below the
    // threshold; isSpiking tells the two apart.
    if (const auto best =
            strongest(bars, firstDay, q.period, [](const Reading&) { return true; })) {
      const auto& [at, r] = *best;
      evaluation = {{"volume", r.volume},
                    {"avgVolume", std::round(r.avgVolume)},
                    {"ratio", r2(r.ratio)},
                    {"close", r2(bars[at].close)},
                    {"direction", r.direction},
                    {"date", dateText(bars[at].day)},
                    {"isSpiking", r.ratio >= q.threshold}};
    }
    res.set_content(
        json({{"symbol", symbol}, {"params", params}, {"evaluation", evaluation}}).dump(),
        "application/json");
    return;
  }

  Query q = queryOf(req, sectors);
  const bool today = what == "today";
  const bool trend = what == "trend";
  // Set after queryOf, so a bad timeframe is still refused for "today" although a good one has no
  // effect.
  if (today) q.timeframe = "1D";
  const int days = trend ? static_cast<int>(wholeParam(req, "days", 5, 1, 20, "invalid_days")) : 1;
  // Only trend looks at a date parameter; the other answers end at the current session.
  const int last = lastSessionUpTo(view, data, trend ? dateParam(req) : std::nullopt);

  std::vector<json> rows;
  const int64_t firstDay = view.dayOf(std::max(0, last - windowOf(q.timeframe) + 1));
  for (size_t i : data.bySymbolOrder) {
    const Company& c = data.companies[i];
    if (!isEquity(c) || (!q.sector.empty() && c.sectorName != q.sector)) continue;
    const std::vector<VolBar> bars = barsOf(view, i, last);
    if (bars.empty()) continue;
    if (!trend) {
      const auto best =
          strongest(bars, firstDay, q.period, [&](const Reading& r) { return passes(q, r); });
      if (best) rows.push_back(rowOf(c, bars[best->first], best->second));
      continue;
    }
    json cells = json::array();
    int seen = 0;
    double total = 0;
    size_t at = bars.size();  // walks back through the stock's bars beside the window's days
    for (int d = 0, end = last; d < days && end >= 0; ++d, --end) {
      const int64_t day = view.dayOf(end);
      while (at > 0 && bars[at - 1].day > day) --at;
      std::optional<Reading> r;
      // The day must match exactly. When the stock did not trade in that session, the bar at hand
      // is an older one, and the cell stays null instead of repeating it.
      if (at > 0 && bars[at - 1].day == day) r = readingAt(bars, at - 1, q.period);
      cells.push_back({{"date", dateText(day)},
                       {"ratio", r ? json(r2(r->ratio)) : json(nullptr)},
                       {"direction", r ? json(r->direction) : json(nullptr)}});
      // Cells show each reading, but only those passing the filters count. With threshold 2,
      // ratios of 2.5, 1.4 and 3.1 give daysSeen 2 and totalRatio 5.6.
      if (r && passes(q, *r)) {
        ++seen;
        total += r->ratio;
      }
    }
    if (seen > 0) {
      rows.push_back({{"symbol", c.symbol},
                      {"companyName", c.companyName},
                      {"sector", c.sectorName},
                      {"daysSeen", seen},
                      {"totalRatio", r2(total)},
                      {"cells", std::move(cells)}});
    }
  }
  json params = q.params();
  json body = {{"params", params}};
  if (trend) {
    // The window's sessions, newest first.
    json dayList = json::array();
    // Same bounds as the loop that fills the cells, so each entry here lines up with the cell at
    // the same place in a row.
    for (int d = 0, end = last; d < days && end >= 0; ++d, --end) {
      dayList.push_back(dateText(view.dayOf(end)));
    }
    // More days seen comes first, then the larger total. The stable sort leaves full ties in the
    // order of bySymbolOrder.
    std::stable_sort(rows.begin(), rows.end(), [](const json& a, const json& b) {
      if (a["daysSeen"] != b["daysSeen"]) return a["daysSeen"] > b["daysSeen"];
      return a["totalRatio"].get<double>() > b["totalRatio"].get<double>();
    });
    params["days"] = days;
    // body took a copy of params earlier, so the added "days" has to be written back.
    body["params"] = params;
    body["days"] = dayList;
  } else {
    std::stable_sort(rows.begin(), rows.end(), [](const json& a, const json& b) {
      return a["ratio"].get<double>() > b["ratio"].get<double>();
    });
    if (today) {
      // Leaves out the timeframe, which is fixed for this answer, and adds the minimum average
      // volume.
      json p = {{"threshold", q.threshold},
                {"period", q.period},
                {"direction", q.direction},
                {"sector", params["sector"]},
                {"minAvgVolume", q.minAvgVolume}};
      body["params"] = p;
    }
    // The newest session of the window; with 1W or 1M a row's own date may be earlier.
    body["date"] = dateText(view.dayOf(last));
    body["updatedAt"] = view.asOfStamp();
  }
  body["results"] = rows;
  res.set_content(body.dump(), "application/json");
}

// Reads, stores or removes the one alert kept under the caller's account. The account is worked
// out before any branch, so the options request goes through it too.
void Backend::volumeSpikeAlert(const Request& req, Response& res) const {
  using namespace volume_scan;
  // Only the signed-in user's own alert, by the account of the app's signed ID token.
  const std::string account = accountOf(req);
  if (req.method == "GET" && req.matches[1].length() > 0) {
    res.set_content(optionsJson(true).dump(), "application/json");
    return;
  }
  if (req.method == "GET") {
    auto config = volumeSpikeAlerts_.get(account);
    if (!config) throw HttpError{404, "No volume-spike alert"};
    res.set_content(json({{"config", *config}}).dump(), "application/json");
    return;
  }
  if (req.method == "PUT") {
    json config = parseSpikeConfig(parseJsonBody(req.body));
    // Stamped by the server after parsing, which drops any updatedAt the body carried.
    config["updatedAt"] = utcTimestamp(viewNow().session().nowUtc);
    if (!volumeSpikeAlerts_.put(account, config)) throw HttpError{503, "Too many accounts"};
    res.set_content(json({{"config", config}}).dump(), "application/json");
    return;
  }
  // Whatever is neither GET nor PUT ends up here and removes the alert; a second removal answers
  // 404.
  if (!volumeSpikeAlerts_.remove(account)) throw HttpError{404, "No volume-spike alert"};
  res.set_content(json({{"success", true}}).dump(), "application/json");
}

}  // namespace veltaro::backend
