// GET /api/ema/{list,scan,symbol/<SYMBOL>}: the moving-average scanners of the sample market,
// worked out from each stock's session bars. The scan answers two forms: the EMA 9/30 scanner's
// (no preset and no direction), which reads every stock as buy, sell or hold, and the crossover
// scanner's (a preset, or a kind, two periods and a direction), which lists the stocks whose
// fast average stands on the asked side of the slow one. A scan of a past day stops at that day.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>

#include "indicators.h"
#include "request_parsing.h"
#include "server.h"

namespace veltaro::backend {

namespace {

using json = nlohmann::json;

// Below this gap (in percent of the slow average) the 9/30 scan reads a stock as hold.
constexpr double kHoldGapPct = 0.5;

// The text fields point to string literals, which lets the whole table be a compile-time constant.
struct EmaPresetDef {
  const char* key;
  const char* label;
  const char* indicator;
  int fast, slow;
  const char* direction;
};
// The list route sends the presets in this order. A preset also goes through the check that fast
// is below slow, so an entry that breaks it would be refused on each request.
constexpr EmaPresetDef kPresets[] = {
    {"bullish_9_20", "Bullish 9 / 20", "ema", 9, 20, "bullish"},
    {"bullish_9_30", "Bullish 9 / 30", "ema", 9, 30, "bullish"},
    {"bearish_9_30", "Bearish 9 / 30", "ema", 9, 30, "bearish"},
    {"golden_cross", "Golden Cross 50 / 200", "ema", 50, 200, "bullish"},
    {"death_cross", "Death Cross 50 / 200", "ema", 50, 200, "bearish"},
};

double r2(double v) {
  return std::round(v * 100) / 100;
}

void reply(httplib::Response& res, const json& body) {
  res.status = 200;
  res.set_content(body.dump(), "application/json");
}

// An absent parameter and an empty one look the same here. Where the difference matters, callers
// ask has_param first.
std::string param(const httplib::Request& req, const char* name) {
  return req.has_param(name) ? req.get_param_value(name) : std::string();
}

// Shared by the symbol and scan routes. readAverages fills the averages, timeframe and direction;
// the scan adds the day and the filters. The symbol route leaves the day unset and so reads all
// sessions.
struct EmaQuery {
  std::string indicator = "ema";
  int fast = 9, slow = 30;
  std::string timeframe = "1D";
  BarPeriod period = BarPeriod::day;
  std::string direction;  // empty: the 9/30 form
  std::string priceVsFast, priceVsSlow;
  std::string sector;
  std::optional<int64_t> lastDay;  // a past day asked for
};

// Gives days since 1970-01-01, the count that session days are compared in: "2024-03-01" is 19783.
// Anything that does not fit the pattern or the ranges ends in a 400.
int64_t dayOfText(const std::string& text) {
  int y = 0;
  unsigned m = 0, d = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3 || m < 1 ||
      m > 12 || d < 1 || d > 31) {
    throw HttpError{400, "invalid_date"};
  }
  return std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}}
      .time_since_epoch()
      .count();
}

// Reads the part of the query that both routes share and throws a 400 at the first value it cannot
// accept, so callers can use q without further checks on these fields.
void readAverages(const httplib::Request& req, EmaQuery& q) {
  q.timeframe = req.has_param("timeframe") ? param(req, "timeframe") : "1D";
  if (q.timeframe == "1D") {
    q.period = BarPeriod::day;
  } else if (q.timeframe == "1W") {
    q.period = BarPeriod::week;
  } else if (q.timeframe == "1M") {
    q.period = BarPeriod::month;
  } else {
    throw HttpError{400, "invalid_timeframe"};
  }
  // A preset settles everything: indicator, periods and direction given next to it are not read.
  if (req.has_param("preset")) {
    const std::string key = param(req, "preset");
    // The key is a std::string, so this compares the text and not the pointers.
    const auto* p = std::find_if(std::begin(kPresets), std::end(kPresets),
                                 [&](const EmaPresetDef& d) { return key == d.key; });
    if (p == std::end(kPresets)) throw HttpError{400, "invalid_preset"};
    q.indicator = p->indicator;
    q.fast = p->fast;
    q.slow = p->slow;
    q.direction = p->direction;
  } else {
    if (!req.has_param("fast") || !req.has_param("slow")) throw HttpError{400, "missing_params"};
    q.indicator = req.has_param("indicator") ? param(req, "indicator") : "ema";
    if (q.indicator != "ema" && q.indicator != "sma") throw HttpError{400, "invalid_indicator"};
    q.fast = static_cast<int>(intParam(req, "fast", 9, 2, 200));
    q.slow = static_cast<int>(intParam(req, "slow", 30, 2, 500));
    // Without a direction the field stays empty, which is what makes the scan answer in its buy,
    // sell or hold form. A direction that is present but empty is refused.
    if (req.has_param("direction")) {
      q.direction = param(req, "direction");
      if (q.direction != "bullish" && q.direction != "bearish") {
        throw HttpError{400, "invalid_direction"};
      }
    }
  }
  // Holds for both ways of asking. Equal periods are refused as well, since their averages would
  // be the same line and could not cross.
  if (q.fast >= q.slow) throw HttpError{400, "fast_must_be_less_than_slow"};
}

// One stock's bars up to the asked day, folded to the timeframe, with its averages.
struct EmaStock {
  // Points into the view's data, so it must not be used after that data is gone.
  const Company* c = nullptr;
  std::vector<DayBar> bars;
  // Lined up with bars by index. An entry is empty while there are too few closes before it for
  // the average.
  Series fast, slow;
  bool stale = false;  // no trade in the last session looked at
  std::optional<double> changePct;
};

// Reads the sessions in order, folds the traded ones into bars and takes the averages over the
// folded closes. With "1W" a period of 9 therefore means nine weekly bars.
EmaStock emaStockOf(const MarketView& view, size_t company, const EmaQuery& q) {
  EmaStock s;
  s.c = &view.data().companies[company];
  std::vector<DayBar> daily;
  DatedBar last{};
  bool tradedLast = false;
  for (int i = 0; i < view.data().sessions; ++i) {
    const DatedBar d = view.stockBar(company, i);
    if (q.lastDay && d.day > *q.lastDay) break;
    // Set before the untraded session is skipped, so both variables describe the last session
    // looked at. With trades on Monday and none on Tuesday the bars end on Monday, the stock is
    // stale and there is no change to show.
    tradedLast = d.bar.trades > 0;
    last = d;
    if (d.bar.trades == 0) continue;
    daily.push_back({d.day, d.bar.open, d.bar.high, d.bar.low, d.bar.close, d.bar.volume});
  }
  s.stale = !tradedLast;
  // Always the change of a single session, whatever the timeframe: a close of 102 after 100 gives
  // 2.0.
  if (tradedLast && last.previousClose > 0) {
    s.changePct = r2((last.bar.close - last.previousClose) / last.previousClose * 100);
  }
  s.bars = foldBars(daily, q.period);
  std::vector<double> closes;
  closes.reserve(s.bars.size());
  for (const DayBar& b : s.bars) closes.push_back(b.close);
  const bool isEma = q.indicator == "ema";
  s.fast = isEma ? ema(closes, q.fast) : sma(closes, q.fast);
  s.slow = isEma ? ema(closes, q.slow) : sma(closes, q.slow);
  return s;
}

// The last bar where the two averages changed sides, and which way: none when they never did.
struct Cross {
  size_t bar = 0;
  bool bullish = false;
};
std::optional<Cross> lastCross(const EmaStock& s) {
  // The test comes before the decrement, so the body sees the last index down to 1 and i - 1 stays
  // valid. With no bars or just one, the loop does not run.
  for (size_t i = s.bars.size(); i-- > 1;) {
    // The empty entries are at the start of a series, so once one is met there is nothing older to
    // compare.
    if (!s.fast[i] || !s.slow[i] || !s.fast[i - 1] || !s.slow[i - 1]) break;
    // Equal averages count as not above, so moving from equal to above is a bullish cross.
    const bool above = *s.fast[i] > *s.slow[i];
    const bool wasAbove = *s.fast[i - 1] > *s.slow[i - 1];
    if (above != wasAbove) return Cross{i, above};
  }
  return std::nullopt;
}

// The row fields both forms share; none when the averages are not there yet.
std::optional<json> rowOf(const EmaStock& s) {
  // The empty check has to come first, because back() on an empty list is undefined.
  if (s.bars.empty() || !s.fast.back() || !s.slow.back()) return std::nullopt;
  const DayBar& bar = s.bars.back();
  const double fast = *s.fast.back(), slow = *s.slow.back();
  // The gap is in percent of the slow average: 103 against 100 gives 3.0. The cross fields start
  // as null and stay in the row, so a stock without a cross has the same shape as the others.
  json row = {{"symbol", s.c->symbol},
              {"companyName", s.c->companyName},
              {"sector", s.c->sectorName},
              {"close", bar.close},
              {"fast", r2(fast)},
              {"slow", r2(slow)},
              {"gapPct", slow != 0 ? r2((fast - slow) / slow * 100) : 0.0},
              {"direction", fast >= slow ? "bullish" : "bearish"},
              {"lastBarDate", dateText(bar.day)},
              {"recentCrossDate", nullptr},
              {"recentCrossKind", nullptr},
              {"signalPrice", nullptr},
              {"fromSignalPct", nullptr}};
  if (const auto cross = lastCross(s)) {
    // The signal price is the close of the bar on which the averages changed sides. A signal at
    // 200 and a last close of 210 give 5.0 percent since the signal.
    const double price = s.bars[cross->bar].close;
    row["recentCrossDate"] = dateText(s.bars[cross->bar].day);
    row["recentCrossKind"] = cross->bullish ? "bullish" : "bearish";
    row["signalPrice"] = price;
    row["fromSignalPct"] = price > 0 ? r2((bar.close - price) / price * 100) : 0.0;
  }
  return row;
}

// An empty condition lets every price through. Both comparisons are strict, so a close equal to
// the average fits neither.
bool priceFits(const std::string& condition, double close, double average) {
  if (condition == "above") return close > average;
  if (condition == "below") return close < average;
  return true;
}

// The set drops duplicates and sorts the names. The list route sends them and the scan checks its
// sector against them, so what is offered is what is accepted.
std::vector<std::string> sectorNames(const MarketData& data) {
  std::set<std::string> names;
  for (const Company& c : data.companies) names.insert(c.sectorName);
  return {names.begin(), names.end()};
}

}  // namespace

void Backend::emaScans(const Request& req, Response& res) const {
  const std::string what = req.matches[1];
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  if (what == "list") {
    json presets = json::array();
    for (const auto& p : kPresets) {
      presets.push_back({{"key", p.key},
                         {"label", p.label},
                         {"indicator", p.indicator},
                         {"fast", p.fast},
                         {"slow", p.slow},
                         {"direction", p.direction}});
    }
    // The period bounds repeat the limits readAverages passes to intParam, and the two must change
    // together.
    reply(res, {{"presets", std::move(presets)},
                {"indicators", {"ema", "sma"}},
                {"timeframes", {"1D", "1W", "1M"}},
                {"sectors", sectorNames(data)},
                {"bounds",
                 {{"fastMin", 2},
                  {"fastMax", 200},
                  {"slowMin", 2},
                  {"slowMax", 500},
                  {"crossedWithinMax", 60}}}});
    return;
  }
  EmaQuery q;
  // A test for the prefix: rfind with position 0 can match at the start alone.
  if (what.rfind("symbol", 0) == 0) {
    if (req.matches[2].str().empty()) throw HttpError{400, "missing_symbol"};
    const std::string symbol = cleanSymbol(req.matches[2]);
    auto it = data.bySymbol.find(symbol);
    if (it == data.bySymbol.end()) throw HttpError{404, "No stock with symbol " + symbol};
    // Comes after the lookup, so an unknown symbol answers 404 even when the other parameters are
    // wrong too.
    readAverages(req, q);
    const EmaStock s = emaStockOf(view, it->second, q);
    // Starts with nulls and an empty direction. A stock with too few bars for its averages is
    // still answered, with these fields left as they are.
    json body = {{"symbol", s.c->symbol},
                 {"companyName", s.c->companyName},
                 {"sector", s.c->sectorName},
                 {"indicator", q.indicator},
                 {"fast", q.fast},
                 {"slow", q.slow},
                 {"timeframe", q.timeframe},
                 {"date", nullptr},
                 {"close", nullptr},
                 {"fastValue", nullptr},
                 {"slowValue", nullptr},
                 {"direction", ""},
                 {"recentCrossKind", nullptr},
                 {"recentCrossDate", nullptr},
                 {"priceVsFast", nullptr},
                 {"priceVsSlow", nullptr}};
    if (auto row = rowOf(s)) {
      body["date"] = (*row)["lastBarDate"];
      body["close"] = (*row)["close"];
      body["fastValue"] = (*row)["fast"];
      body["slowValue"] = (*row)["slow"];
      body["direction"] = (*row)["direction"];
      body["recentCrossKind"] = (*row)["recentCrossKind"];
      body["recentCrossDate"] = (*row)["recentCrossDate"];
      // These are the row's averages, already rounded to two decimals, so the answer agrees with
      // the numbers shown beside it.
      const double close = (*row)["close"], fast = (*row)["fast"], slow = (*row)["slow"];
      body["priceVsFast"] = close >= fast ? "above" : "below";
      body["priceVsSlow"] = close >= slow ? "above" : "below";
    }
    reply(res, body);
    return;
  }
  // The scan.
  readAverages(req, q);
  if (req.has_param("date")) q.lastDay = dayOfText(param(req, "date"));
  q.sector = param(req, "sector");
  q.priceVsFast = param(req, "priceVsFast");
  q.priceVsSlow = param(req, "priceVsSlow");
  for (const std::string* c : {&q.priceVsFast, &q.priceVsSlow}) {
    // An unknown word must be refused here, because priceFits would treat it as no filter at all.
    if (!c->empty() && *c != "above" && *c != "below") throw HttpError{400, "invalid_price_filter"};
  }
  if (!q.sector.empty()) {
    const auto names = sectorNames(data);
    if (std::find(names.begin(), names.end(), q.sector) == names.end()) {
      throw HttpError{400, "invalid_sector"};
    }
  }
  // From here on an empty direction selects the form: signals with counts, or a list filtered by
  // side.
  const bool signalForm = q.direction.empty();
  json results = json::array();
  int64_t buy = 0, sell = 0, hold = 0;
  // Marks that no stock has given a row yet; the answer then carries a null date.
  int64_t scanned = INT64_MIN;
  for (size_t i = 0; i < data.companies.size(); ++i) {
    // Before emaStockOf, so other sectors cost no work.
    if (!q.sector.empty() && data.companies[i].sectorName != q.sector) continue;
    const EmaStock s = emaStockOf(view, i, q);
    auto row = rowOf(s);
    // A stock without both averages appears nowhere, not even in the hold count.
    if (!row) continue;
    // Taken before the direction and price filters, so the date is right even when they leave no
    // results.
    scanned = std::max(scanned, s.bars.back().day);
    const double close = (*row)["close"], fast = (*row)["fast"], slow = (*row)["slow"];
    if (signalForm) {
      const double gap = (*row)["gapPct"];
      // The gap is already rounded: 0.49 is a hold, 0.5 a buy and -0.5 a sell. The counter in the
      // next statement is picked by the first letter, so a new signal word needs a letter of its
      // own.
      const char* signal = std::fabs(gap) < kHoldGapPct ? "HOLD" : gap > 0 ? "BUY" : "SELL";
      (signal[0] == 'B' ? buy : signal[0] == 'S' ? sell : hold) += 1;
      (*row)["signal"] = signal;
      (*row)["stale"] = s.stale;
      (*row)["dayChangePct"] = s.changePct ? json(*s.changePct) : json(nullptr);
    } else {
      const bool bullish = fast > slow;
      if (bullish != (q.direction == "bullish")) continue;
      // Both filters must fit; one that was not given lets the stock through.
      if (!priceFits(q.priceVsFast, close, fast) || !priceFits(q.priceVsSlow, close, slow)) {
        continue;
      }
      (*row)["crossedKind"] = (*row)["recentCrossKind"];
    }
    results.push_back(std::move(*row));
  }
  json body = {{"date", scanned == INT64_MIN ? json(nullptr) : json(dateText(scanned))},
               {"requestedDate", req.has_param("date") ? json(param(req, "date")) : json(nullptr)},
               {"generatedAt", view.asOfStamp()},
               {"indicator", q.indicator},
               {"fast", q.fast},
               {"slow", q.slow},
               {"timeframe", q.timeframe},
               {"results", std::move(results)}};
  // The signal form gets its parameters and counts, the crossover form the direction that was
  // asked for.
  if (signalForm) {
    body["params"] = {{"indicator", q.indicator}, {"fast", q.fast}, {"slow", q.slow}};
    body["counts"] = {{"buy", buy}, {"sell", sell}, {"hold", hold}};
  } else {
    body["direction"] = q.direction;
  }
  reply(res, body);
}

}  // namespace veltaro::backend
