// The sample market's fundamentals: GET /api/fundamental/{list,scan,symbol/<SYMBOL>} ranks the
// listed companies by one fundamental within metric ranges; GET /api/comparable/<SYMBOL> finds a
// stock's closest peers in its own sub-index; GET /api/movers gives the session's top gainers
// and losers with the traits many of them share. Earnings and book value come from the stock
// screen's own facts (stockValuation and the latest quarterly report), so P/E, P/B and market
// cap agree with the live price.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "request_parsing.h"
#include "server.h"
#include "stock_facts.h"

namespace veltaro::backend {

// Named, not anonymous: the backend is compiled in unity batches beside the other route files.
namespace fundamental_scan {

using json = nlohmann::json;

// Rounds to two decimals, with halves going away from zero: 2.718 becomes 271.8, then 272, then
// 2.72.
double r2(double v) {
  return std::round(v * 100) / 100;
}

// A number in [0, 1) fixed by the symbol and a salt.
double hashUnit(const std::string& symbol, uint64_t salt) {
  // The salt changes the starting state, so one symbol can yield unrelated numbers for different
  // uses, and the same pair gives the same number on every request.
  uint64_t h = 1469598103934665603ull ^ (salt * 0x9E3779B97F4A7C15ull);
  for (unsigned char c : symbol) h = (h ^ c) * 1099511628211ull;
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 32;
  // The shift keeps the top 53 bits, which a double holds exactly, and dividing by 2^53 keeps the
  // result below 1.
  return static_cast<double>(h >> 11) / 9007199254740992.0;
}

// A sector as requests name it (slug), as it is shown, and as the company data spells it. scanJson
// compares metadataSector with Company::sectorName character for character, so the two spellings
// must agree.
struct SectorDef {
  const char* slug;
  const char* displayName;
  const char* metadataSector;
};

constexpr SectorDef kSectors[] = {
    {"banking", "Banking", "Commercial Banks"},
    {"development_bank", "Development Bank", "Development Banks"},
    {"finance", "Finance", "Finance"},
    {"hotel_tourism", "Hotel & Tourism", "Hotels And Tourism"},
    {"hydro_power", "Hydropower", "Hydro Power"},
    {"investment", "Investment", "Investment"},
    {"life_insurance", "Life Insurance", "Life Insurance"},
    {"manufacturing", "Manufacturing", "Manufacturing And Processing"},
    {"microfinance", "Microfinance", "Microfinance"},
    {"mutual_fund", "Mutual Fund", "Mutual Fund"},
    {"non_life_insurance", "Non-Life Insurance", "Non Life Insurance"},
    {"others", "Others", "Others"},
    {"trading", "Trading", "Tradings"},
};

// Ties a metric name to the two query parameters that bound it. The metric must be a name that
// Fundamentals::value knows, otherwise it yields no figure and every scan using it comes back
// empty.
struct RangeDef {
  const char* metric;
  const char* minKey;
  const char* maxKey;
};

// This table drives both the advertised list and the scan's checks: a row added here becomes a
// sort key and a range filter at once.
constexpr RangeDef kRanges[] = {
    {"eps", "epsMin", "epsMax"},
    {"pe", "peMin", "peMax"},
    {"pb", "pbMin", "pbMax"},
    {"bvps", "bvpsMin", "bvpsMax"},
    {"mcap", "mcapMin", "mcapMax"},
    {"netProfitAnnual", "npMin", "npMax"},
    {"listedShares", "listedSharesMin", "listedSharesMax"},
    {"floatedShares", "floatedSharesMin", "floatedSharesMax"},
};

// One company's latest fundamentals at the live price. Companies without a filing carry no
// earnings, book value or profit.
struct Fundamentals {
  size_t index = 0;
  // Points at the company inside the view's market data, so a Fundamentals must not be used after
  // that data is gone.
  const Company* c = nullptr;
  double ltp = 0;
  // While this is false, the zeros in eps, pe, bvps, pb and netProfit mean unknown; read them
  // through value(), which tells the two apart.
  bool filed = false;
  double eps = 0, pe = 0, bvps = 0, pb = 0, mcap = 0, netProfit = 0;
  std::string quarter, fiscalYear;
  int epsAgeDays = 0;

  // Looks a figure up by metric name. Market cap and share counts need no filing and come first;
  // the rest are empty for a company that has not filed. P/E is also empty when earnings are zero
  // or negative, so a loss-making company has an EPS but no P/E. An unknown name gives no value.
  std::optional<double> value(const std::string& metric) const {
    if (metric == "mcap") return mcap;
    if (metric == "listedShares") return static_cast<double>(c->listedShares);
    if (metric == "floatedShares") return static_cast<double>(c->publicShares);
    if (!filed) return std::nullopt;
    if (metric == "eps") return eps;
    if (metric == "pe") return eps > 0 ? std::optional(pe) : std::nullopt;
    if (metric == "pb") return pb;
    if (metric == "bvps") return bvps;
    if (metric == "netProfitAnnual") return netProfit;
    return std::nullopt;
  }
};

// "2081-082" gives "2081/82".
std::string slashedYear(const std::string& nepali) {
  // Text without a dash, the empty string included, comes back unchanged.
  const auto dash = nepali.find('-');
  if (dash == std::string::npos) return nepali;
  std::string tail = nepali.substr(dash + 1);
  if (tail.size() > 2) tail = tail.substr(tail.size() - 2);
  return nepali.substr(0, dash) + "/" + tail;
}

// Matches on the first word only, so "Second Quarter" gives "Q2". Text that starts with none of
// the four words passes through as it is.
std::string quarterCode(const std::string& quarter) {
  if (quarter.rfind("First", 0) == 0) return "Q1";
  if (quarter.rfind("Second", 0) == 0) return "Q2";
  if (quarter.rfind("Third", 0) == 0) return "Q3";
  if (quarter.rfind("Fourth", 0) == 0) return "Q4";
  return quarter;
}

// An empty instrument type counts as equity, so companies whose data leaves it out stay in the
// rankings.
bool isEquity(const Company& c) {
  return c.instrumentType.empty() || c.instrumentType == "Equity";
}

// Builds the record that the scan, peer and mover code all work from. The price is read once and
// used for every ratio, so the figures of one record agree with each other.
Fundamentals fundamentalsOf(const MarketView& view, size_t i) {
  const Company& c = view.data().companies[i];
  Fundamentals f{.index = i, .c = &c, .ltp = view.quote(i).ltp};
  f.mcap = r2(f.ltp * static_cast<double>(c.listedShares));
  // About one company in twelve has filed nothing yet.
  f.filed = hashUnit(c.symbol, 7) >= 0.08;
  // Market cap is already set at this point, which lets an unfiled company still answer for it.
  if (!f.filed) return f;
  const StockValuation v = stockValuation(c, f.ltp);
  f.eps = v.eps;
  // The stored 0 is a placeholder for earnings that are not positive; value("pe") turns it into no
  // value.
  f.pe = f.eps > 0 ? r2(f.ltp / f.eps) : 0;
  f.pb = v.pbv;
  // Book value per share is worked back from the price: at a price of 600 and a P/B of 1.5 it is
  // 400. The guard avoids dividing by zero.
  f.bvps = v.pbv > 0 ? r2(f.ltp / v.pbv) : 0;
  // Profit is earnings per share times all listed shares, so an EPS of 20 on 1,000,000 shares
  // gives 20,000,000.
  f.netProfit = r2(f.eps * static_cast<double>(c.listedShares));
  const json reports = financialsJson(view, i);
  // Only the first quarterly entry is used, so the result depends on the order in which
  // financialsJson lists its reports.
  for (const json& e : reports["entries"]) {
    if (e.value("reportType", "") != "Quarterly") continue;
    f.quarter = quarterCode(e.value("quarter", ""));
    f.fiscalYear = slashedYear(e.value("fiscalYearNepali", ""));
    const std::string submitted = e.value("submittedDate", "");
    int y = 0, m = 0, d = 0;
    // A missing or differently written date leaves the age at 0.
    if (std::sscanf(submitted.c_str(), "%d-%d-%d", &y, &m, &d) == 3) {
      const std::chrono::sys_days filed{std::chrono::year{y} / m / d};
      // Both sides are whole days since the Unix epoch, so the difference is the filing's age at
      // the session's day and not at the clock's.
      f.epsAgeDays = static_cast<int>(view.session().day - filed.time_since_epoch().count());
    }
    break;
  }
  return f;
}

// Rounds a figure for output, or writes JSON null so that a reader can tell an unknown figure from
// a real zero.
json orNull(std::optional<double> v) {
  return v ? json(r2(*v)) : json(nullptr);
}

// The full record for the scan and symbol answers. Earnings, book value and profit come from the
// same filing, which is why their year and quarter fields repeat the same two values.
json stockJson(const Fundamentals& f) {
  // Filing details become null for an unfiled company, where the strings would otherwise show up
  // as empty text.
  const auto text = [&](const std::string& s) { return f.filed ? json(s) : json(nullptr); };
  return {{"symbol", f.c->symbol},
          {"companyName", f.c->companyName},
          {"sector", f.c->sectorName},
          {"ltp", r2(f.ltp)},
          {"eps", orNull(f.value("eps"))},
          {"pe", orNull(f.value("pe"))},
          {"bvps", orNull(f.value("bvps"))},
          {"pb", orNull(f.value("pb"))},
          {"mcap", orNull(f.value("mcap"))},
          {"netProfitAnnual", orNull(f.value("netProfitAnnual"))},
          {"listedShares", f.c->listedShares},
          {"floatedShares", f.c->publicShares},
          {"epsFiscalYear", text(f.fiscalYear)},
          {"epsQuarter", text(f.quarter)},
          {"epsAgeDays", f.filed ? json(f.epsAgeDays) : json(nullptr)},
          {"bvpsFiscalYear", text(f.fiscalYear)},
          {"bvpsQuarter", text(f.quarter)},
          {"netProfitFiscalYear", text(f.fiscalYear)},
          {"netProfitQuarter", text(f.quarter)}};
}

// The match is exact and case-sensitive. The pointer refers to the constant table and stays valid
// for the whole run; an unknown slug gives null.
const SectorDef* sectorBySlug(const std::string& slug) {
  for (const SectorDef& s : kSectors) {
    if (slug == s.slug) return &s;
  }
  return nullptr;
}

// An absent parameter means no bound, but one that is present and empty is an error.
std::optional<double> rangeBound(const httplib::Request& req, const char* key) {
  if (!req.has_param(key)) return std::nullopt;
  const std::string text = req.get_param_value(key);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12abc" stops early and is refused. from_chars also accepts
  // "inf" and "nan", which the finite check turns away.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    throw HttpError{400, "invalid_range"};
  }
  return value;
}

// Describes the scan's parameters to a client. The defaults and limits are written out here a
// second time, so they must be changed together with those in scanJson.
json listJson() {
  json metrics = json::array();
  json ranges = json::array();
  for (const RangeDef& r : kRanges) {
    metrics.push_back(r.metric);
    ranges.push_back({{"metric", r.metric}, {"min", r.minKey}, {"max", r.maxKey}});
  }
  json sectors = json::array();
  for (const SectorDef& s : kSectors) {
    sectors.push_back(
        {{"slug", s.slug}, {"displayName", s.displayName}, {"metadataSector", s.metadataSector}});
  }
  return {{"metrics", metrics},
          {"sortKeys", metrics},
          {"sortDirections", {"asc", "desc"}},
          {"defaults", {{"sort", "mcap"}, {"direction", "desc"}, {"limit", 50}}},
          {"bounds", {{"limit", {{"min", 1}, {"max", 500}, {"default", 50}}}}},
          {"sectors", sectors},
          {"rangeParams", ranges},
          {"notes",
           {{"filings", "Companies without a filing are left out of the ranked list."},
            {"units", "Market cap and net profit are in rupees."}}}};
}

// Works in four steps: check every parameter, filter the companies, sort them, then cut out one
// page. All checks come before the market loop, so a bad request costs no valuation work.
json scanJson(const httplib::Request& req, const MarketView& view) {
  const std::string sector = req.has_param("sector") ? req.get_param_value("sector") : "";
  const SectorDef* sectorDef = nullptr;
  // The assignment inside the condition is intended: it looks the slug up and tests for null in
  // one go. An empty sector parameter means all sectors.
  if (!sector.empty() && !(sectorDef = sectorBySlug(sector))) {
    throw HttpError{400, "invalid_sector"};
  }
  std::set<std::string> metrics;
  for (const RangeDef& r : kRanges) metrics.insert(r.metric);
  const std::string sort = req.has_param("sort") ? req.get_param_value("sort") : "mcap";
  if (!metrics.count(sort)) throw HttpError{400, "invalid_sort"};
  const std::string direction =
      req.has_param("direction") ? req.get_param_value("direction") : "desc";
  if (direction != "asc" && direction != "desc") throw HttpError{400, "invalid_direction"};
  int64_t limit = 50, offset = 0;
  try {
    limit = intParam(req, "limit", 50, 1, 500);
  } catch (const HttpError&) {
    // The error from intParam is replaced so that the client learns which parameter was wrong.
    throw HttpError{400, "invalid_limit"};
  }
  try {
    offset = intParam(req, "offset", 0, 0, 100000);
  } catch (const HttpError&) {
    throw HttpError{400, "invalid_offset"};
  }
  struct Bounds {
    std::string metric;
    std::optional<double> min, max;
  };
  std::vector<Bounds> ranges;
  for (const RangeDef& r : kRanges) {
    Bounds b{r.metric, rangeBound(req, r.minKey), rangeBound(req, r.maxKey)};
    // Equal bounds are allowed and select exactly one value.
    if (b.min && b.max && *b.min > *b.max) throw HttpError{400, "invalid_range"};
    // Metrics without a bound are dropped; keeping them would exclude companies that merely lack
    // that figure.
    if (b.min || b.max) ranges.push_back(std::move(b));
  }

  const MarketData& data = view.data();
  std::vector<Fundamentals> matching;
  int hidden = 0;
  // Walking in symbol order matters for the result: the stable sort below keeps this order among
  // equal values, so pages do not shuffle between requests at the same prices.
  for (size_t i : data.bySymbolOrder) {
    const Company& c = data.companies[i];
    if (!isEquity(c)) continue;
    if (sectorDef && c.sectorName != sectorDef->metadataSector) continue;
    Fundamentals f = fundamentalsOf(view, i);
    bool inside = true;
    for (const Bounds& b : ranges) {
      const auto v = f.value(b.metric);
      // A company without the figure matches no range on it.
      if (!v || (b.min && *v < *b.min) || (b.max && *v > *b.max)) inside = false;
    }
    if (!inside) continue;
    // Counts the unfiled companies that passed every filter. With only a market cap range they can
    // get this far and are counted; with an EPS range they have no figure, fail the range, and are
    // not.
    if (!f.filed) {
      ++hidden;
      continue;
    }
    // Sorting by P/E leaves out loss-making companies here. They appear neither in the total nor
    // in the hidden count.
    if (!f.value(sort)) continue;
    matching.push_back(std::move(f));
  }
  std::stable_sort(matching.begin(), matching.end(),
                   [&](const Fundamentals& a, const Fundamentals& b) {
                     // Both values exist because companies without the sort figure were skipped
                     // above; removing that check would make these dereferences undefined.
                     const double x = *a.value(sort), y = *b.value(sort);
                     return direction == "asc" ? x < y : x > y;
                   });
  json results = json::array();
  // With 120 matches, an offset of 50 and a limit of 50, this returns ranks 51 to 100. An offset
  // past the end gives an empty page while the total still reads 120.
  for (size_t k = static_cast<size_t>(offset);
       k < matching.size() && results.size() < static_cast<size_t>(limit); ++k) {
    results.push_back(stockJson(matching[k]));
  }
  // Read before the results are moved into the answer, after which their size could no longer be
  // relied on.
  const auto returned = results.size();
  return {
      {"params",
       {{"sector", sector.empty() ? json(nullptr) : json(sector)},
        {"sort", sort},
        {"direction", direction},
        {"limit", limit},
        {"offset", offset}}},
      {"meta", {{"total", matching.size()}, {"returned", returned}, {"hiddenNoFiling", hidden}}},
      {"results", std::move(results)}};
}

// --- Peers -----------------------------------------------------------------------------------

struct PeerMetric {
  // The name used in the peer answer, which differs from the metric name in two cases: "bv" reads
  // "bvps" and "publicShares" reads "floatedShares".
  const char* key;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  std::optional<double> (*of)(const Fundamentals&);
};

// The number of rows is also the divisor of the similarity score, so adding a metric lowers the
// score of peers that lack it.
const PeerMetric kPeerMetrics[] = {
    {"eps", [](const Fundamentals& f) { return f.value("eps"); }},
    {"pe", [](const Fundamentals& f) { return f.value("pe"); }},
    {"bv", [](const Fundamentals& f) { return f.value("bvps"); }},
    {"pb", [](const Fundamentals& f) { return f.value("pb"); }},
    {"mcap", [](const Fundamentals& f) { return f.value("mcap"); }},
    {"publicShares", [](const Fundamentals& f) { return f.value("floatedShares"); }},
};

// A shorter record than stockJson, using the peer metrics' key names. It serves for the target and
// for each peer, so a client can set them side by side.
json fundamentalsObject(const Fundamentals& f) {
  return {{"symbol", f.c->symbol},           {"companyName", f.c->companyName},
          {"sector", f.c->sectorName},       {"ltp", r2(f.ltp)},
          {"eps", orNull(f.value("eps"))},   {"pe", orNull(f.value("pe"))},
          {"bv", orNull(f.value("bvps"))},   {"pb", orNull(f.value("pb"))},
          {"mcap", orNull(f.value("mcap"))}, {"publicShares", f.c->publicShares}};
}

// The peer against the target, metric by metric: where it lies and how near (the smaller of
// the two values over the larger; both must be positive to compare).
json peerJson(const Fundamentals& target, const Fundamentals& peer) {
  json out = fundamentalsObject(peer);
  json metrics = json::array();
  double sum = 0;
  int compared = 0;
  for (const PeerMetric& m : kPeerMetrics) {
    const auto a = m.of(target), b = m.of(peer);
    // An unfiled company or a loss ends up here: the metric is still listed, so each peer shows
    // the same rows, but it adds nothing to the sum.
    if (!a || !b || *a <= 0 || *b <= 0) {
      metrics.push_back({{"key", m.key}, {"direction", "na"}, {"closeness", 0}});
      continue;
    }
    // The ratio lies above 0 and at most 1, whichever side is larger: P/E values of 20 and 25 give
    // 0.8.
    const double closeness = std::min(*a, *b) / std::max(*a, *b);
    // Values within half a percent count as equal; otherwise the direction describes the peer, so
    // "higher" means the peer's figure is above the target's.
    const char* direction = closeness >= 0.995 ? "equal" : *b > *a ? "higher" : "lower";
    metrics.push_back({{"key", m.key}, {"direction", direction}, {"closeness", r2(closeness)}});
    sum += closeness;
    ++compared;
  }
  // A metric that cannot be compared counts as no likeness: a peer known by two figures is not
  // as alike as one known by all six.
  out["similarity"] = std::round(sum / std::size(kPeerMetrics) * 1000) / 10;
  out["metricsCompared"] = compared;
  out["metrics"] = std::move(metrics);
  return out;
}

// --- Movers ----------------------------------------------------------------------------------

struct Mover {
  Fundamentals f;
  double changePct = 0;
  int64_t volume = 0;
  int64_t listingAgeDays = 0;
};

// Tests each mover on one side for a trait and records who shows it and what share of the side
// that is. An empty side gives a fraction of 0 and no division.
json patternJson(const char* key, const char* label, const std::string& description,
                 const std::vector<Mover*>& side, const std::function<bool(const Mover&)>& test) {
  json symbols = json::array();
  for (const Mover* m : side) {
    if (test(*m)) symbols.push_back(m->f.c->symbol);
  }
  const auto total = side.size();
  // Taken before the symbols are moved into the result below.
  const auto matched = symbols.size();
  return {{"key", key},
          {"label", label},
          {"description", description},
          {"total", total},
          {"matched", matched},
          {"fraction", total > 0 ? r2(static_cast<double>(matched) / total) : 0.0},
          {"symbols", std::move(symbols)}};
}

// Turns one sorted side into its list, the traits found in it and a sentence summing them up. The
// ranks simply number the given order, so the side must be sorted and cut beforehand.
json sideJson(const std::vector<Mover*>& side, bool gainers) {
  json movers = json::array();
  int rank = 0;
  for (const Mover* m : side) {
    movers.push_back({{"rank", ++rank},
                      {"symbol", m->f.c->symbol},
                      {"companyName", m->f.c->companyName},
                      {"sector", m->f.c->sectorName},
                      {"ltp", r2(m->f.ltp)},
                      {"changePct", r2(m->changePct)},
                      {"volume", m->volume},
                      {"mcap", orNull(m->f.value("mcap"))},
                      {"eps", orNull(m->f.value("eps"))},
                      {"pe", orNull(m->f.value("pe"))},
                      {"listingAgeDays", m->listingAgeDays}});
  }
  json patterns = json::array();
  const char* moved = gainers ? "rose" : "fell";
  // Besides skipping pointless tests, this guarantees that the sector map below has an entry,
  // since top is dereferenced without a check.
  if (!side.empty()) {
    patterns.push_back(patternJson(
        "low_price", "Low-priced shares",
        std::string("Movers trading below Rs 500 — cheap shares often ") + moved + " hardest.",
        side, [](const Mover& m) { return m.f.ltp < 500; }));
    patterns.push_back(
        patternJson("small_cap", "Small-cap companies",
                    "Market cap under Rs 800 crore — small companies move on little money.", side,
                    [](const Mover& m) { return m.f.mcap < 8e9; }));
    std::map<std::string, int> bySector;
    for (const Mover* m : side) ++bySector[m->f.c->sectorName];
    // The map is ordered by name and max_element returns the first maximum, so of two equally
    // frequent sectors the alphabetically earlier one wins.
    const auto top =
        std::max_element(bySector.begin(), bySector.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    // A single stock does not make a sector move, so at least two movers must share it.
    if (top->second >= 2) {
      const std::string sector = top->first;
      patterns.push_back(
          patternJson("one_sector", "One sector moving",
                      "Several of them are " + sector + " stocks — the sector moved together.",
                      side, [sector](const Mover& m) { return m.f.c->sectorName == sector; }));
    }
  }
  // A trait no mover shows runs through nothing.
  json shown = json::array();
  for (json& p : patterns) {
    if (p["matched"].get<int>() > 0) shown.push_back(std::move(p));
  }
  patterns = std::move(shown);
  // The read names the strongest trait.
  std::string read;
  double best = 0;
  std::string bestLabel;
  for (const json& p : patterns) {
    // The strict comparison lets the earlier pattern win a tie, so the order in which patterns are
    // added above decides which label is named.
    if (p["fraction"].get<double>() > best) {
      best = p["fraction"].get<double>();
      bestLabel = p["label"].get<std::string>();
    }
  }
  // A trait must cover at least half the list to be named: 6 of 10 gives 0.6 and "60% of the list
  // share it". For an empty side the read stays an empty string.
  if (best >= 0.5) {
    std::string label = bestLabel;
    // The cast to unsigned char is required, because tolower is undefined for negative values.
    for (char& ch : label) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    read = std::string("Today's ") + (gainers ? "gainers" : "losers") + " lean on " + label + ": " +
           std::to_string(static_cast<int>(std::lround(best * 100))) + "% of the list share it.";
  } else if (!side.empty()) {
    read = std::string("Today's ") + (gainers ? "gainers" : "losers") +
           " have no single trait in common; the move is spread across the market.";
  }
  return {{"movers", std::move(movers)}, {"patterns", std::move(patterns)}, {"read", read}};
}

// Days from listing to the session's day. A missing or unreadable date gives 0, and so does a
// listing date after the session.
int64_t listingAgeDaysOf(const MarketView& view, size_t i) {
  const std::string date = stockDetailJson(view, i)["general"].value("listingDate", "");
  int y = 0, m = 0, d = 0;
  if (std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return 0;
  const std::chrono::sys_days listed{std::chrono::year{y} / m / d};
  return std::max<int64_t>(0, view.session().day - listed.time_since_epoch().count());
}

}  // namespace fundamental_scan

// The first match picks the answer. The list is built from constant tables and is sent before any
// market view is taken; any other word than list or scan leads to the symbol lookup, which reads
// the second match.
void Backend::fundamentals(const Request& req, Response& res) const {
  using namespace fundamental_scan;
  const std::string what = req.matches[1];
  if (what == "list") {
    res.set_content(listJson().dump(), "application/json");
    return;
  }
  const MarketView view = viewNow();
  if (what == "scan") {
    res.set_content(scanJson(req, view).dump(), "application/json");
    return;
  }
  const std::string symbol = cleanSymbol(req.matches[2]);
  const auto it = view.data().bySymbol.find(symbol);
  if (it == view.data().bySymbol.end()) throw HttpError{404, "symbol_not_found"};
  res.set_content(stockJson(fundamentalsOf(view, it->second)).dump(), "application/json");
}

// Scores every other equity of the target's sub-index against it and returns the closest ones,
// best first.
void Backend::comparable(const Request& req, Response& res) const {
  using namespace fundamental_scan;
  const std::string symbol = cleanSymbol(req.matches[1]);
  int64_t limit = 10;
  try {
    limit = intParam(req, "limit", 10, 1, 50);
  } catch (const HttpError&) {
    throw HttpError{400, "invalid_limit"};
  }
  const MarketView view = viewNow();
  const MarketData& data = view.data();
  const auto it = data.bySymbol.find(symbol);
  // An unknown symbol and an instrument that is not an equity get the same answer, as neither has
  // peers to offer.
  if (it == data.bySymbol.end() || !isEquity(data.companies[it->second])) {
    throw HttpError{404, "symbol_not_found_or_no_data"};
  }
  const Fundamentals target = fundamentalsOf(view, it->second);
  std::vector<json> peers;
  for (size_t i : data.bySymbolOrder) {
    const Company& c = data.companies[i];
    // The target itself is skipped; it would otherwise head its own list.
    if (i == it->second || !isEquity(c) || c.subIndexId != target.c->subIndexId) continue;
    peers.push_back(peerJson(target, fundamentalsOf(view, i)));
  }
  // Scores are compared as rounded to one decimal, so near-equal peers tie and stay in symbol
  // order.
  std::stable_sort(peers.begin(), peers.end(), [](const json& a, const json& b) {
    return a["similarity"].get<double>() > b["similarity"].get<double>();
  });
  // The cut must follow the sort, or the closest peers could be lost.
  if (peers.size() > static_cast<size_t>(limit)) peers.resize(static_cast<size_t>(limit));
  json body = {
      {"sector", target.c->sectorName}, {"target", fundamentalsObject(target)}, {"peers", peers}};
  res.set_content(body.dump(), "application/json");
}

void Backend::movers(const Request& req, Response& res) const {
  using namespace fundamental_scan;
  int64_t count = 10;
  try {
    count = intParam(req, "count", 10, 1, 50);
  } catch (const HttpError&) {
    throw HttpError{400, "invalid_count"};
  }
  const MarketView view = viewNow();
  const MarketData& data = view.data();
  std::vector<Mover> all;
  for (size_t i = 0; i < data.companies.size(); ++i) {
    const Quote& q = view.quote(i);
    // Shares that did not trade have no move to rank, and a previous close that is not positive
    // cannot serve as the divisor below.
    if (!isEquity(data.companies[i]) || q.trades == 0 || q.previousClose <= 0) continue;
    all.push_back({.f = fundamentalsOf(view, i),
                   .changePct = (q.ltp - q.previousClose) / q.previousClose * 100,
                   .volume = q.volume});
  }
  // These hold pointers into all, so nothing may be added to or removed from that vector from here
  // on.
  std::vector<Mover*> up, down;
  for (Mover& m : all) (m.changePct > 0 ? up : down).push_back(&m);
  std::stable_sort(up.begin(), up.end(),
                   [](const Mover* a, const Mover* b) { return a->changePct > b->changePct; });
  // Losers sort ascending, which puts the deepest fall first.
  std::stable_sort(down.begin(), down.end(),
                   [](const Mover* a, const Mover* b) { return a->changePct < b->changePct; });
  if (up.size() > static_cast<size_t>(count)) up.resize(static_cast<size_t>(count));
  if (down.size() > static_cast<size_t>(count)) down.resize(static_cast<size_t>(count));
  // The listing age needs the stock's whole detail record, so it is looked up only after the cut,
  // for at most twice count companies.
  for (auto* side : {&up, &down}) {
    for (Mover* m : *side) m->listingAgeDays = listingAgeDaysOf(view, m->f.index);
  }
  json body = {{"asOfDate", dateText(view.session().day)},
               {"count", count},
               {"gainers", sideJson(up, true)},
               {"losers", sideJson(down, false)}};
  res.set_content(body.dump(), "application/json");
}

}  // namespace veltaro::backend
