// GET /api/macd/{list,scan,symbol/<SYMBOL>}: the MACD filter of the sample market, worked out
// from each stock's traded session bars (the current session partial while open, as the MACD
// history of /api/macd/symbol/<SYMBOL>/series has them), folded to days, weeks or months, with
// MACD 12 / 26 / 9.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "indicators.h"
#include "request_parsing.h"
#include "server.h"

namespace veltaro::backend {

namespace {

using json = nlohmann::json;

// macdScans sends these same three constants out as "config" in the list reply, so what a client
// reads there is what macd() was given.
constexpr int kFast = 12, kSlow = 26, kSignalPeriod = 9;
// A cross counts when it happened on one of the last bars.
constexpr size_t kCrossWindow = 3;
// How far back a divergence or a confirmation is looked for.
constexpr int kDivergenceLookback = 14;
// Both windows count bars back from the last one, itself included: a divergence is taken from the
// last 12 bars, a confirmation from the last 3.
constexpr size_t kDivergenceWindow = 12;
constexpr size_t kConfirmationWindow = 3;

// One row of a filter table. Signals and divergences share the type, but the list reply names the
// third text "description" for a signal and "signal" for a divergence.
struct SignalDef {
  const char* key;
  const char* label;
  const char* description;
};
// These keys must be the same as the keys readingOf puts in Reading::signals. A scan accepts a
// signal by this table and then looks it up with at(), which throws for a key the map lacks.
constexpr SignalDef kSignals[] = {
    // A cross counts while it is at most kCrossWindow sessions old.
    {"bullish_crossover", "Bullish Crossover", "MACD crossed above Signal in the last 3 sessions"},
    {"bearish_crossover", "Bearish Crossover", "MACD crossed below Signal in the last 3 sessions"},
    {"above_zero", "MACD Above Zero", "MACD line > 0"},
    {"below_zero", "MACD Below Zero", "MACD line < 0"},
    {"histogram_expanding", "Histogram Expanding", "Bars growing larger"},
    {"histogram_contracting", "Histogram Contracting", "Bars shrinking"},
};
// "none" is a real filter key here: it matches the default of Reading::divergence, so a scan can
// ask for the stocks without a divergence or confirmation.
constexpr SignalDef kDivergences[] = {
    {"bullish_divergence", "Bullish Divergence", "Bounce incoming"},
    {"bearish_divergence", "Bearish Divergence", "Reversal warning"},
    {"bullish_confirmation", "Bullish Confirmation", "Trend is healthy"},
    {"bearish_confirmation", "Bearish Confirmation", "Downtrend is healthy"},
    {"none", "No Divergence", "Flat / insufficient data"},
};

// Rounds to four decimals for replies, halves away from zero: 1.23456 becomes 12345.6, then 12346,
// then 1.2346. Signals and sorting use the unrounded values.
double r4(double v) {
  return std::round(v * 10000) / 10000;
}

// An absent parameter and an empty one both come back as an empty string, so a caller with a
// default of its own has to ask has_param first.
std::string param(const httplib::Request& req, const char* name) {
  return req.has_param(name) ? req.get_param_value(name) : std::string();
}

// The match is exact and minds case. An empty text is refused as well, so "timeframe=" gives a 400
// while leaving the parameter out gives daily bars.
BarPeriod barsOf(const std::string& timeframe) {
  if (timeframe == "daily" || timeframe == "1D") return BarPeriod::day;
  if (timeframe == "weekly" || timeframe == "1W") return BarPeriod::week;
  if (timeframe == "monthly" || timeframe == "1M") return BarPeriod::month;
  throw HttpError{400, "invalid_timeframe"};
}

// One stock's MACD reading at its last bar.
struct Reading {
  // The numbers are kept unrounded. The map holds one flag for each key of kSignals, true or
  // false, and several can be true together.
  double macd = 0, signal = 0, histogram = 0;
  std::map<std::string, bool> signals;
  std::string divergence = "none";
};

// The stock's traded bars folded to `period`, and the day of its last session with a trade (a
// week's or month's bar is dated by its first day).
std::vector<DayBar> tradedBars(const MarketView& view, size_t company, BarPeriod period,
                               int64_t* lastDay) {
  // Bars are gathered oldest first. Sessions without a trade are left out, so the lookbacks
  // further down count traded bars, not calendar sessions. The caller sets *lastDay beforehand, as
  // it is left alone when the stock has no trade at all.
  std::vector<DayBar> daily;
  for (int i = 0; i < view.data().sessions; ++i) {
    const DatedBar d = view.stockBar(company, i);
    if (d.bar.trades == 0) continue;
    daily.push_back({d.day, d.bar.open, d.bar.high, d.bar.low, d.bar.close, d.bar.volume});
  }
  if (!daily.empty()) *lastDay = daily.back().day;
  return foldBars(daily, period);
}

// "bullish_confirmation" when the close and MACD make new highs together over the lookback,
// "bearish_confirmation" for new lows together; none otherwise.
std::optional<std::string> confirmationAt(const std::vector<DayBar>& bars, const Series& m,
                                          size_t i) {
  // Bar 14 is the first that can be judged, having 14 bars before it. The test also keeps the
  // unsigned i - kDivergenceLookback below from wrapping round.
  if (i < static_cast<size_t>(kDivergenceLookback) || !m[i]) return std::nullopt;
  bool newHigh = true, newLow = true, macdHigh = true, macdLow = true;
  for (size_t k = i - kDivergenceLookback; k < i; ++k) {
    // The comparisons are strict: one earlier close equal to this one rules out both a new high
    // and a new low. Earlier bars with no MACD value yet are passed over in the MACD half of the
    // test.
    newHigh = newHigh && bars[i].close > bars[k].close;
    newLow = newLow && bars[i].close < bars[k].close;
    if (m[k]) {
      macdHigh = macdHigh && *m[i] > *m[k];
      macdLow = macdLow && *m[i] < *m[k];
    }
  }
  if (newHigh && macdHigh) return "bullish_confirmation";
  if (newLow && macdLow) return "bearish_confirmation";
  return std::nullopt;
}

// Works out the whole reading at the last bar, or nothing when the history is too short for it.
// Callers treat nothing as "no data", not as an error.
std::optional<Reading> readingOf(const std::vector<DayBar>& bars) {
  if (bars.size() < 3) return std::nullopt;
  std::vector<double> closes;
  for (const DayBar& b : bars) closes.push_back(b.close);
  const Macd m = macd(closes, kFast, kSlow, kSignalPeriod);
  const size_t n = bars.size(), last = n - 1;
  // Three histogram values in a row are needed to tell growing from shrinking bars. The check has
  // to come before the dereferences that follow.
  if (!m.histogram[last] || !m.histogram[last - 1] || !m.histogram[last - 2]) return std::nullopt;
  Reading r;
  r.macd = *m.macd[last];
  r.signal = *m.signal[last];
  r.histogram = *m.histogram[last];
  bool crossUp = false, crossDown = false;
  // k = 0 compares the last bar with the one before it, k = 2 the third last with the fourth last.
  // The condition last >= k + 1 keeps the unsigned index from going below zero.
  for (size_t k = 0; k < kCrossWindow && last >= k + 1; ++k) {
    const auto& now = m.histogram[last - k];
    const auto& before = m.histogram[last - k - 1];
    if (!now || !before) break;
    // The histogram is MACD less its signal line, so a change of sign is a cross. Zero belongs to
    // the side being left: in -0.1, 0, 0.2 the step from 0 to 0.2 is the cross, not the step
    // before it.
    crossUp = crossUp || (*before <= 0 && *now > 0);
    crossDown = crossDown || (*before >= 0 && *now < 0);
  }
  const double h0 = std::fabs(*m.histogram[last]), h1 = std::fabs(*m.histogram[last - 1]),
               h2 = std::fabs(*m.histogram[last - 2]);
  // Sizes are compared without their sign, so the last two bars must lie on one side of zero:
  // going from -0.5 to 0.8 is a swing, not an expansion. Zero counts as the upper side.
  const bool sameSide = (*m.histogram[last] >= 0) == (*m.histogram[last - 1] >= 0);
  // A cross must still hold at the last bar. When the line crossed up two bars ago and down again
  // since, both cross flags are set, but the negative histogram leaves just the bearish signal
  // true.
  r.signals = {{"bullish_crossover", crossUp && r.histogram > 0},
               {"bearish_crossover", crossDown && r.histogram < 0},
               {"above_zero", r.macd > 0},
               {"below_zero", r.macd < 0},
               {"histogram_expanding", sameSide && h0 > h1 && h1 > h2},
               {"histogram_contracting", sameSide && h0 < h1 && h1 < h2}};
  // A divergence of the last bars first (the newest), else a confirmation.
  const auto tags = divergences(bars, m.macd, kDivergenceLookback);
  // Walks from the newest bar back and returns at the first tag. A divergence 11 bars old
  // therefore still wins over a confirmation on the last bar.
  for (size_t k = 0; k < kDivergenceWindow && k <= last; ++k) {
    if (tags[last - k]) {
      r.divergence = *tags[last - k];
      return r;
    }
  }
  for (size_t k = 0; k < kConfirmationWindow && k <= last; ++k) {
    if (auto c = confirmationAt(bars, m.macd, last - k)) {
      r.divergence = *c;
      break;
    }
  }
  return r;
}

// A scan row writes "none" as null, whereas the reply for a single symbol keeps the text "none".
json readingJson(const Company& c, const Reading& r) {
  return {{"symbol", c.symbol},
          {"companyName", c.companyName},
          {"sector", c.sectorName},
          {"macd", r4(r.macd)},
          {"signal", r4(r.signal)},
          {"histogram", r4(r.histogram)},
          {"divergence", r.divergence == "none" ? json(nullptr) : json(r.divergence)}};
}

bool knownKey(const SignalDef* defs, size_t count, const std::string& key) {
  return std::any_of(defs, defs + count, [&](const SignalDef& d) { return key == d.key; });
}

}  // namespace

// Anything that is neither "list" nor starts with "symbol" is answered as a scan. The view is
// taken once, so all stocks in a reply are read at the same moment.
void Backend::macdScans(const Request& req, Response& res) const {
  const std::string what = req.matches[1];
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  json body;
  if (what == "list") {
    json signals = json::array(), divergence = json::array();
    for (const auto& s : kSignals) {
      signals.push_back({{"key", s.key}, {"label", s.label}, {"description", s.description}});
    }
    for (const auto& d : kDivergences) {
      divergence.push_back({{"key", d.key}, {"label", d.label}, {"signal", d.description}});
    }
    // The set gives each sector name once and in sorted order.
    std::set<std::string> names;
    for (const Company& c : data.companies) names.insert(c.sectorName);
    body = {{"config", {{"fast", kFast}, {"slow", kSlow}, {"signal", kSignalPeriod}}},
            {"timeframes", {"daily", "weekly", "monthly"}},
            {"signals", std::move(signals)},
            {"divergence", std::move(divergence)},
            {"sectors", json(std::vector<std::string>(names.begin(), names.end()))}};
  } else if (what.rfind("symbol", 0) == 0) {
    if (req.matches[2].str().empty()) throw HttpError{400, "missing_symbol"};
    const std::string symbol = cleanSymbol(req.matches[2]);
    auto it = data.bySymbol.find(symbol);
    if (it == data.bySymbol.end()) throw HttpError{404, "No stock with symbol " + symbol};
    const std::string timeframe =
        req.has_param("timeframe") ? param(req, "timeframe") : std::string("daily");
    const Company& c = data.companies[it->second];
    int64_t lastDay = 0;
    const auto r = readingOf(tradedBars(view, it->second, barsOf(timeframe), &lastDay));
    // The nulls stay in place when there is no reading, so a stock with too little history gets a
    // normal reply with empty fields.
    body = {{"symbol", c.symbol},     {"companyName", c.companyName},
            {"sector", c.sectorName}, {"timeframe", timeframe},
            {"macd", nullptr},        {"signal", nullptr},
            {"histogram", nullptr},   {"signals", json::object()},
            {"divergence", nullptr},  {"date", nullptr}};
    if (r) {
      body["macd"] = r4(r->macd);
      body["signal"] = r4(r->signal);
      body["histogram"] = r4(r->histogram);
      body["signals"] = r->signals;
      body["divergence"] = r->divergence;
      // This is the last session with a trade, even for weekly and monthly bars, which carry the
      // first day of their period.
      body["date"] = dateText(lastDay);
    }
  } else {
    const std::string signal =
        req.has_param("signal") ? param(req, "signal") : std::string("bullish_crossover");
    // "bullish" and "bearish" (MACD above or below its signal line) are scan-only keys.
    const bool sideOnly = signal == "bullish" || signal == "bearish";
    // The two side keys have no entry in Reading::signals, so they are let through here and
    // compared directly in the loop below.
    if (!sideOnly && !knownKey(kSignals, std::size(kSignals), signal)) {
      throw HttpError{400, "invalid_signal"};
    }
    const std::string timeframe =
        req.has_param("timeframe") ? param(req, "timeframe") : std::string("daily");
    const BarPeriod period = barsOf(timeframe);
    const std::string divergence = param(req, "divergence");
    if (!divergence.empty() && !knownKey(kDivergences, std::size(kDivergences), divergence)) {
      throw HttpError{400, "invalid_divergence"};
    }
    const std::string sector = param(req, "sector");
    std::vector<std::pair<const Company*, Reading>> rows;
    int64_t day = 0;
    for (size_t i = 0; i < data.companies.size(); ++i) {
      const Company& c = data.companies[i];
      if (!sector.empty() && c.sectorName != sector) continue;
      int64_t lastDay = 0;
      const auto r = readingOf(tradedBars(view, i, period, &lastDay));
      if (!r) continue;
      // Taken before the signal and divergence filters, so the reply is dated even when no stock
      // passes. Without any reading in the chosen sector it stays 0 and goes out as null.
      day = std::max(day, lastDay);
      const bool passes = signal == "bullish"   ? r->macd > r->signal
                          : signal == "bearish" ? r->macd < r->signal
                                                : r->signals.at(signal);
      if (!passes) continue;
      if (!divergence.empty() && r->divergence != divergence) continue;
      rows.emplace_back(&c, *r);
    }
    // The strongest first: the widest histogram on the signal's side, else the largest MACD.
    const bool byHistogram = signal.find("histogram") != std::string::npos ||
                             signal.find("crossover") != std::string::npos;
    // Sizes are compared without sign, so "below_zero" puts the most negative MACD first.
    // "bullish" and "bearish" contain neither word above and sort by MACD too. Equal values keep
    // the order of data.companies.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
      const double x = byHistogram ? std::fabs(a.second.histogram) : std::fabs(a.second.macd);
      const double y = byHistogram ? std::fabs(b.second.histogram) : std::fabs(b.second.macd);
      return x > y;
    });
    json results = json::array();
    for (const auto& [c, r] : rows) results.push_back(readingJson(*c, r));
    // A braced list is evaluated from left to right, so "total" reads the size before "results" is
    // moved away. Keep them in this order.
    body = {{"date", day > 0 ? json(dateText(day)) : json(nullptr)},
            {"params",
             {{"signal", signal},
              {"timeframe", timeframe},
              {"divergence", divergence.empty() ? json(nullptr) : json(divergence)},
              {"sector", sector.empty() ? json(nullptr) : json(sector)}}},
            {"total", results.size()},
            {"results", std::move(results)}};
  }
  res.status = 200;
  res.set_content(body.dump(), "application/json");
}

}  // namespace veltaro::backend
