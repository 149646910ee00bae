// The sample market's AI watchlist: GET /api/watchlist/list (the presets with their factor
// weights, the sectors and the default filters), /api/watchlist/scan (the best-scored stocks of
// a preset, a sector and the liquidity guard) and /api/watchlist/symbol/<SYMBOL>?preset= (one
// stock's scores). Seven factors are scored 0..100 against the stocks compared (value, quality
// and momentum by rank; RSI, trend, volume and squeeze by their reading); a preset's weights
// make the base score, a fresh structure break and broker accumulation add points.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "indicators.h"
#include "request_parsing.h"
#include "sample_sectors.h"
#include "server.h"
#include "stock_facts.h"

namespace veltaro::backend {

namespace watchlist_scan {

using json = nlohmann::json;

// The order here is a contract: the weights in each preset and the scores and raws arrays in
// rowJson are matched to these names by index alone, so a reordered or added factor has to change
// in all of them together.
constexpr const char* kFactors[] = {"value", "quality", "momentum", "rsi",
                                    "trend", "volume",  "squeeze"};

struct Preset {
  const char* key;
  const char* label;
  double weights[7];
};

// Each row of weights adds up to 1. rowJson still divides by the sum, so a row that doesn't would
// keep its base score on the 0..100 scale.
constexpr Preset kPresets[] = {
    {"swing", "Swing", {0.05, 0.05, 0.15, 0.25, 0.15, 0.2, 0.15}},
    {"invest", "Invest", {0.3, 0.3, 0.1, 0.05, 0.15, 0.05, 0.05}},
    {"hold", "Hold", {0.2, 0.3, 0.1, 0.05, 0.25, 0.05, 0.05}},
    {"momentum", "Momentum", {0.02, 0.03, 0.3, 0.1, 0.25, 0.2, 0.1}},
};

using SectorDef = SampleSector;
constexpr const auto& kSectors = kSampleSectors;

double r2(double v) {
  return std::round(v * 100) / 100;
}

// The readings of one stock, before they are scored against the others.
struct Reading {
  size_t company = 0;
  double ltp = 0, changePct = 0, turnover = 0;
  std::optional<double> pe;  // with positive earnings only
  double profit = 0;         // yearly net profit
  double momentumPct = 0;    // over 60 sessions
  double rsi = 50;
  double trendPct = 0;     // above the 50-session average
  double volumeRatio = 1;  // the session against the 20 before it
  double squeeze = 50;     // 100 = the quietest of its own last year
  double structure = 0, accumulation = 0;
};

// Gives nothing for an instrument that isn't equity or has fewer than 80 usable bars. That minimum
// keeps the fixed lookbacks below in range, the longest being closes[m - 61].
std::optional<Reading> readingOf(const MarketView& view, size_t i) {
  const Company& c = view.data().companies[i];
  if (!c.instrumentType.empty() && c.instrumentType != "Equity") return std::nullopt;
  const int n = view.data().sessions;
  if (n < 80) return std::nullopt;
  std::vector<double> closes, highs, lows, volumes;
  for (int b = 0; b < n; ++b) {
    const DatedBar d = view.stockBar(i, b);
    // A bar without a positive close is dropped from all four series at once, so one index means
    // the same session in each, and the closes can be divided by. From here on a lookback counts
    // kept bars, which may be fewer than calendar sessions.
    if (d.bar.close <= 0) continue;
    closes.push_back(d.bar.close);
    highs.push_back(d.bar.high);
    lows.push_back(d.bar.low);
    volumes.push_back(static_cast<double>(d.bar.volume));
  }
  const size_t m = closes.size();
  if (m < 80) return std::nullopt;
  Reading r;
  r.company = i;
  const Quote& q = view.quote(i);
  // Without a live price the last usable close stands in, so ltp is positive for every reading
  // returned.
  r.ltp = q.ltp > 0 ? q.ltp : closes.back();
  r.changePct = q.previousClose > 0 ? (r.ltp - q.previousClose) / q.previousClose * 100 : 0;
  const DatedBar last = view.stockBar(i, n - 1);
  r.turnover = q.turnover > 0 ? q.turnover : last.turnover;
  const StockValuation v = stockValuation(c, r.ltp);
  if (v.eps > 0) r.pe = r.ltp / v.eps;
  r.profit = v.eps * static_cast<double>(c.listedShares);
  // Measured between closes, not from ltp: a close of 100 sixty kept bars ago and 125 now give 25.
  r.momentumPct = (closes[m - 1] - closes[m - 61]) / closes[m - 61] * 100;
  const Series rs = rsi(closes, 14);
  if (rs.back()) r.rsi = *rs.back();
  const Series s50 = sma(closes, 50);
  if (s50.back() && *s50.back() > 0) r.trendPct = (closes[m - 1] - *s50.back()) / *s50.back() * 100;
  double avg = 0;
  // The 20 bars before the latest one. Including the latest would let a busy day raise the average
  // it is measured against.
  for (size_t k = m - 21; k < m - 1; ++k) avg += volumes[k];
  avg /= 20;
  // While the session runs its volume so far is put at the full day's pace, so the ratio says
  // how busy the day is rather than how much of it has gone.
  double today = volumes[m - 1];
  const Session& session = view.session();
  if (session.open && session.second < kSessionSeconds) {
    // The floor of 60 seconds avoids dividing by zero at the open and keeps the first few trades
    // from being scaled up without limit.
    today *= static_cast<double>(kSessionSeconds) / std::max(session.second, 60);
  }
  r.volumeRatio = avg > 0 ? today / avg : 1;
  // Bandwidth of 20 sessions now against the same over the last 250.
  auto width = [&](size_t end) {
    // The caller must pass an end of at least 20, as end - 20 is unsigned and would wrap. A
    // highest high of 110 over a lowest low of 100 gives 0.1.
    double hi = 0, lo = 1e18;
    for (size_t k = end - 20; k < end; ++k) hi = std::max(hi, highs[k]), lo = std::min(lo, lows[k]);
    return lo > 0 ? (hi - lo) / lo : 0;
  };
  const double now = width(m);
  int wider = 0, seen = 0;
  // Steps through earlier windows five bars apart. With 80 bars the ends run 20, 25 ... 75, which
  // is 12 windows. The outer max matters just above 250 bars: at 260, m - 250 is 10, too early for
  // a full window.
  for (size_t end = std::max<size_t>(20, m > 250 ? m - 250 : 20); end < m; end += 5, ++seen) {
    wider += width(end) > now;
  }
  // The share of earlier windows strictly wider than the current one: 9 of 12 gives 75, which is
  // also where the squeeze tag starts.
  r.squeeze = seen > 0 ? 100.0 * wider / seen : 50;
  // The latest bar is left out of this range on purpose. A close can't exceed its own bar's high,
  // so with it included a break could never register.
  double hi20 = 0, lo20 = 1e18;
  for (size_t k = m - 21; k < m - 1; ++k)
    hi20 = std::max(hi20, highs[k]), lo20 = std::min(lo20, lows[k]);
  if (closes[m - 1] > hi20) r.structure = 4.0;
  if (closes[m - 1] < lo20) r.structure = -2.5;
  // Accumulation comes from a hash of symbol and session day, not from trades, so a stock keeps
  // its bonus for the whole day. A hash of 0.1 gives 3.2 points; 0.18 or more gives none.
  const double a = sampleUnitHash(c.symbol + "/" + std::to_string(view.session().day), 11);
  if (a < 0.18) r.accumulation = r2(2.4 + a * 8);
  return r;
}

// The share of `values` below `x`, as 0..100.
double rankOf(const std::vector<double>& values, double x) {
  if (values.empty()) return 50;
  // Strictly below, and callers include the stock itself in the values, so the best of four
  // distinct values gets 75 rather than 100, the lowest gets 0, and ties share a rank.
  const auto below = std::count_if(values.begin(), values.end(), [&](double v) { return v < x; });
  return 100.0 * static_cast<double>(below) / static_cast<double>(values.size());
}

int clampScore(double v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0, 100.0)));
}

const Preset* presetOf(const std::string& key) {
  for (const Preset& p : kPresets) {
    if (key == p.key) return &p;
  }
  return nullptr;
}

const SectorDef* sectorOf(const std::string& slug) {
  for (const SectorDef& s : kSectors) {
    if (slug == s.slug) return &s;
  }
  return nullptr;
}

std::string slugOfSectorName(const std::string& name) {
  for (const SectorDef& s : kSectors) {
    if (name == s.sectorName) return s.slug;
  }
  return "";
}

// The readings scored against `peers` under `preset`.
json rowJson(const MarketView& view, const Reading& r, const std::vector<Reading>& peers,
             const Preset& preset) {
  std::vector<double> pes, profits, moms;
  for (const Reading& p : peers) {
    // Negated so that a cheaper stock ranks higher: P/Es of 10, 20 and 40 become -10, -20 and -40,
    // and the first has two of three below it, about 67. Peers without a P/E are left out of this
    // ranking only.
    if (p.pe) pes.push_back(-*p.pe);
    profits.push_back(p.profit);
    moms.push_back(p.momentumPct);
  }
  // These may fall outside 0..100 until clampScore is applied in the loop. RSI is best at 45 and
  // loses 2.2 points per point either way, so 70 scores 45. Trend is 50 at the average and full at
  // 10% above it. A volume ratio of 1 scores 45. A stock without a P/E gets a flat 15.
  const double scores[7] = {
      r.pe ? rankOf(pes, -*r.pe) : 15,
      rankOf(profits, r.profit),
      rankOf(moms, r.momentumPct),
      100 - std::fabs(r.rsi - 45) * 2.2,
      50 + r.trendPct * 5,
      std::min(100.0, r.volumeRatio * 45),
      r.squeeze,
  };
  const std::optional<double> raws[7] = {r.pe,       r.profit,      r.momentumPct, r.rsi,
                                         r.trendPct, r.volumeRatio, r.squeeze};
  json breakdown = json::object();
  double base = 0, weightSum = 0;
  for (int f = 0; f < 7; ++f) {
    const int s = clampScore(scores[f]);
    json entry = {{"score", s}};
    entry["raw"] = raws[f] ? json(r2(*raws[f])) : json(nullptr);
    breakdown[kFactors[f]] = entry;
    // Uses the rounded score, the same number the breakdown reports, so the base score can be
    // worked out again from the reply.
    base += s * preset.weights[f];
    weightSum += preset.weights[f];
  }
  const int baseScore = clampScore(weightSum > 0 ? base / weightSum : 0);
  json tags = json::array();
  if (r.rsi > 70) tags.push_back("Overbought on RSI");
  if (r.rsi < 30) tags.push_back("Oversold on RSI");
  if (r.structure > 0) tags.push_back("Bullish BOS");
  if (r.structure < 0) tags.push_back("Bearish BOS");
  if (r.accumulation > 0) tags.push_back("Broker accumulation");
  if (r.volumeRatio >= 2) tags.push_back("Volume spike");
  if (r.trendPct > 5)
    tags.push_back("Strong uptrend");
  else if (r.trendPct > 0)
    tags.push_back("Above 50-day average");
  if (r.squeeze >= 75) tags.push_back("Squeeze building");
  if (r.pe && *r.pe < 15) tags.push_back("Undervalued");
  const Company& c = view.data().companies[r.company];
  // The bonuses are added after weighting and the total is clamped again: a base of 68 with 4 for
  // structure and 3.2 for accumulation gives 75, and nothing passes 100.
  return {{"symbol", c.symbol},
          {"companyName", c.companyName},
          {"sector", c.sectorName},
          {"ltp", r2(r.ltp)},
          {"changePct", r2(r.changePct)},
          {"score", clampScore(baseScore + r.structure + r.accumulation)},
          {"baseScore", baseScore},
          {"preset", preset.key},
          {"breakdown", breakdown},
          {"bonuses", {{"structure", r.structure}, {"accumulation", r.accumulation}}},
          {"tags", tags}};
}

// The defaults listed here are repeated as literals in presetParam and watchlistScan. Change them
// together, or clients will be told settings the scan doesn't use.
json listJson() {
  json presets = json::array();
  for (const Preset& p : kPresets) {
    json weights = json::object();
    for (int f = 0; f < 7; ++f) weights[kFactors[f]] = p.weights[f];
    presets.push_back({{"key", p.key}, {"label", p.label}, {"weights", weights}});
  }
  json sectors = json::array();
  for (const SectorDef& s : kSectors) {
    sectors.push_back({{"slug", s.slug}, {"displayName", s.displayName}});
  }
  return {{"presets", presets},
          {"sectors", sectors},
          {"defaults",
           {{"preset", "swing"}, {"guard", true}, {"minPrice", 20}, {"minTurnover", 500000}}}};
}

double numberParam(const httplib::Request& req, const char* key, double fallback) {
  if (!req.has_param(key)) return fallback;
  const std::string text = req.get_param_value(key);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole text must be one finite, non-negative number: "20abc", "-1", "inf" and an empty
  // value are all refused with 400. Only an absent parameter takes the fallback.
  if (text.empty() || *end != '\0' || !std::isfinite(v) || v < 0) {
    throw HttpError{400, "invalid_filter"};
  }
  return v;
}

// The reference points into the constant preset table, so it stays valid after the call. An empty
// preset parameter matches no key and is refused, unlike an empty sector, which means the whole
// market.
const Preset& presetParam(const httplib::Request& req) {
  const std::string key = req.has_param("preset") ? req.get_param_value("preset") : "swing";
  const Preset* p = presetOf(key);
  if (!p) throw HttpError{400, "invalid_preset"};
  return *p;
}

}  // namespace watchlist_scan

// The first capture of the route picks the branch. "list" is answered before the preset is read,
// so a bad preset can't fail it; whatever is neither "list" nor "scan" is handled as a symbol
// lookup using the second capture.
void Backend::watchlistScan(const Request& req, Response& res) const {
  using namespace watchlist_scan;
  const std::string what = req.matches[1];
  if (what == "list") {
    res.set_content(listJson().dump(), "application/json");
    return;
  }
  const Preset& preset = presetParam(req);
  const MarketView view = viewNow();
  const MarketData& data = view.data();
  if (what == "scan") {
    const SectorDef* sector = nullptr;
    if (req.has_param("sector") && !req.get_param_value("sector").empty()) {
      sector = sectorOf(req.get_param_value("sector"));
      if (!sector) throw HttpError{400, "invalid_sector"};
    }
    // Only the exact text "false" turns the guard off. The two minimums are still parsed and
    // validated then, though they filter nothing.
    const bool guard = req.get_param_value("guard") != "false";
    const double minPrice = numberParam(req, "minPrice", 20);
    const double minTurnover = numberParam(req, "minTurnover", 500000);
    int64_t limit = 5;
    try {
      limit = intParam(req, "limit", 5, 1, 50);
    } catch (const HttpError&) {
      // Replaces whatever error intParam raised, so clients see a limit-specific code like those
      // of the other parameters.
      throw HttpError{400, "invalid_limit"};
    }
    std::vector<Reading> peers;
    for (size_t i : data.bySymbolOrder) {
      const Company& c = data.companies[i];
      if (sector && c.sectorName != sector->sectorName) continue;
      auto r = readingOf(view, i);
      if (!r) continue;
      // The guard runs before any scoring, so it changes the ranks too: a filtered stock is
      // neither returned nor compared against.
      if (guard && (r->ltp < minPrice || r->turnover < minTurnover)) continue;
      peers.push_back(*r);
    }
    std::vector<json> rows;
    for (const Reading& r : peers) rows.push_back(rowJson(view, r, peers, preset));
    // Stable, so stocks with equal scores stay in bySymbolOrder and repeated scans don't shuffle
    // them.
    std::stable_sort(rows.begin(), rows.end(), [](const json& a, const json& b) {
      return a["score"].get<int>() > b["score"].get<int>();
    });
    // Cut only after all peers are scored and sorted; "universe" in the reply still counts every
    // stock compared, while "returned" counts the rows left.
    if (rows.size() > static_cast<size_t>(limit)) rows.resize(static_cast<size_t>(limit));
    const json out = {{"meta",
                       {{"returned", rows.size()},
                        {"universe", peers.size()},
                        {"preset", preset.key},
                        {"asOfDate", dateText(view.session().day)}}},
                      {"results", rows}};
    res.set_content(out.dump(), "application/json");
    return;
  }
  const std::string symbol = cleanSymbol(req.matches[2]);
  const auto it = data.bySymbol.find(symbol);
  if (it == data.bySymbol.end()) throw HttpError{404, "not_found"};
  const auto reading = readingOf(view, it->second);
  // A listed symbol also gets 404 when it has no reading, for instance with too short a history.
  if (!reading) throw HttpError{404, "not_found"};
  // Scored against its own sector, as a sector scan would.
  const std::string sectorName = data.companies[it->second].sectorName;
  std::vector<Reading> peers;
  for (size_t i : data.bySymbolOrder) {
    if (data.companies[i].sectorName != sectorName) continue;
    // No price or turnover guard applies here, so the ranks correspond to a sector scan with
    // guard=false. The requested stock passes the same test and is therefore among its own peers.
    if (auto r = readingOf(view, i)) peers.push_back(*r);
  }
  json row = rowJson(view, *reading, peers, preset);
  row["sectorSlug"] = slugOfSectorName(sectorName);
  res.set_content(json{{"result", row}}.dump(), "application/json");
}

}  // namespace veltaro::backend
